/*
 * Drives the import window and its result window as a user would: it fills the fields, presses the
 * buttons by object name, then checks message boxes, result texts, the saved workbook and the rows
 * in the database. Program holds the two windows and the last result read. Its transfer() presses
 * the import button, and a timer inside that call reads and closes the modal result window,
 * without which the press would not return. Tests that import into a database create a new one
 * first, and message boxes are answered by a recorder or an installed answerer, which must be in
 * place before the press.
 */
#include "Answerers.h"
#include "DialogFont.h"
#include "FileNameEdit.h"
#include "MessageBoxes.h"
#include "OpenpyxlBook.h"
#include "TestDatabases.h"
#include "WindowTesting.h"
#include "XlsFixture.h"
#include "uAktar.h"
#include "uSonuc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace garvina;
using namespace garvina::test;

namespace {

// A control of a window by its documented name.
template <typename Widget>
Widget* child(QWidget& window, const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    // findChild gives null when the name is missing or belongs to a control of another type.
    // qFatal then ends the whole test program, not just the current test, which is why callers use
    // the result without a check.
    if (!found)
        qFatal("%s has no %s", qPrintable(window.objectName()), name);
    return found;
}

// The position in this list is what the tests call the import kind, so it depends on the order in
// which findChildren meets the radio buttons. startValues pins that order by caption: 0 is "Cari
// Tanımları Aktarımı", 2 is "İşçilik Tanımları".
QList<QAbstractButton*> kindEntries(QWidget& window) {
    QList<QAbstractButton*> entries;
    for (auto* entry : child<QGroupBox>(window, "rgSecenekler")->findChildren<QRadioButton*>())
        entries << entry;
    return entries;
}
QAbstractButton* kindEntry(QWidget& window, int index) { return kindEntries(window).at(index); }
// Gives -1 when no entry is checked. tabbedThrough() hands the result straight to kindEntry(),
// whose at() needs a valid index, so a kind must be chosen before it is called.
int chosenKind(QWidget& window) {
    const auto entries = kindEntries(window);
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i)->isChecked())
            return i;
    return -1;
}

// Whether a connection of that name is still registered with the toolkit.
bool connectionOpen(const QString& name) {
    // The toolkit's names are expected to be the program's name, a '#' and a suffix. Including the
    // '#' in the comparison keeps a longer name with the same beginning from matching, and the
    // suffix itself is left unchecked.
    const QStringList names = QSqlDatabase::connectionNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& qtName) { return qtName.startsWith(name + u'#'); });
}

// The import window with its result window, as the program starts them.
struct Program {
    // Both windows are members, so fSonuc already exists when the body hands it to fAktar,
    // although it is declared after it. The link must be made before the first transfer, since
    // transfer() watches this very fSonuc for the result.
    explicit Program(const QString& settingsPath) : fAktar(settingsPath) {
        fAktar.setResultWindow(fSonuc);
        fAktar.show();
    }
    // Fills in the three fields and no more. The connection is made by a later press of BitBtn1,
    // so a test can still change a field in between.
    void connectTo(const TestServer& server) {
        child<QLineEdit>(fAktar, "EditServer")->setText(server.server);
        child<QLineEdit>(fAktar, "EditUser")->setText(server.user);
        child<QLineEdit>(fAktar, "EditPassword")->setText(server.password);
    }
    QStringList listed() {
        auto* list = child<QComboBox>(fAktar, "dblcboxFirmalar");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }
    // As a user would: connects, picks a new company database, the import kind (labour unless
    // told) and the workbook, and transfers. Returns the database's name.
    QString transferLabour(const TestServer& server, const QString& workbook, int kind = 2) {
        // The order follows what the window requires: the database must exist before BitBtn1 lists
        // the databases, and the company, kind and workbook must be set before transfer() presses
        // the import button, which reads them at that moment.
        const QString database = createCompanyDatabase(server, "gui");
        connectTo(server);
        child<QPushButton>(fAktar, "BitBtn1")->click();
        // A successful connection leaves the company list dropped open, as listing() checks. It is
        // closed here so that the popup does not stand in the way of the steps that follow.
        child<QComboBox>(fAktar, "dblcboxFirmalar")->hidePopup();
        child<QComboBox>(fAktar, "dblcboxFirmalar")->setCurrentText(database);
        kindEntry(fAktar, kind)->click();
        child<FileNameEdit>(fAktar, "rxfeKaynakDosya")->setFileName(workbook);
        transfer();
        return database;
    }
    // Presses "&Aktar"; the result window, once it shows, is read and closed.
    void transfer() {
        // The press at the end of this method does not return while the result window is open, so
        // the reading has to happen from a timer that fires in the window's own event loop. The
        // timer is local and stops with the method. When a run ends without showing a result, the
        // result fields keep their earlier values and resultsShown does not grow.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (fSonuc.isVisible()) {
                // Lines are appended, whereas the count, tooltip and header are overwritten. A
                // second transfer with the same Program would therefore find the first one's lines
                // still in front of its own.
                for (int i = 0; i < child<QListWidget>(fSonuc, "lboxAktarilmayanlar")->count(); ++i)
                    resultLines
                        << child<QListWidget>(fSonuc, "lboxAktarilmayanlar")->item(i)->text();
                resultCount = child<QLabel>(fSonuc, "lblAdet")->text();
                countTooltip = child<QLabel>(fSonuc, "lblAdet")->toolTip();
                resultHeader = child<QLabel>(fSonuc, "lblAciklama")->text();
                ++resultsShown;
                // Runs after the texts are read and before the window is closed, so the hook can
                // press buttons of the filled result window, as wholeTransfer does to save the
                // failed rows.
                if (whileShown)
                    whileShown();
                progressAtResult = child<QProgressBar>(fAktar, "pbAktar")->isVisible();
                fAktar.close(); // as the desktop would ask, while the run still holds the window
                // Still visible after close() means that the window refused to close while its run
                // was under way.
                openDuringRun = fAktar.isVisible();
                // Ends the modal result window, which lets the run finish and the press of
                // "bbtnAktar" below return.
                child<QPushButton>(fSonuc, "bbtnKapat")->click();
            }
        });
        watch.start();
        // Returns once the run is over, so the tests can check the closed connection, the hidden
        // progress bar and the stored rows directly after transfer().
        child<QPushButton>(fAktar, "bbtnAktar")->click();
    }

    // Members are built in this order and destroyed in reverse, so the result window goes before
    // the import window that was given it.
    TfAktar fAktar;
    TfSonuc fSonuc;
    QStringList resultLines;
    QString resultCount;
    QString countTooltip;
    QString resultHeader;
    int resultsShown = 0;
    std::function<void()> whileShown; // done in the result window before it is closed
    bool progressAtResult = false;
    bool openDuringRun = false;
};

// A heading and three data rows, workbook rows 2 to 4. Row 3 repeats the codes of row 2 and is the
// one that fails, so a labour import reads 3, stores 2 and reports 1. The tests rely on these
// numbers, and on the codes being text, which keeps the leading zero of "01010".
const Rows labour = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"},
                     {"01010", "GRV", "M100", "Yağ değişimi", "450,5", 1},
                     {"01010", "GRV", "M100", "tekrar"},
                     {"01020", "GRV", "M100", "Balata", 900, 2}};

// The controls Tab reaches, one press after the other, from the chosen import kind; a part
// of a control by the control's name and its own accessible name.
QStringList tabbedThrough(TfAktar& window) {
    window.activateWindow();
    kindEntry(window, chosenKind(window))->setFocus();
    QStringList names;
    // The focus is noted before each press, so the first name is the starting point itself. Eleven
    // rounds match the eleven stops that tabOrder expects, and the last press leads to a stop that
    // is not noted.
    for (int press = 0; press < 11; ++press) {
        QWidget* focus = window.focusWidget();
        // A focused widget without an object name but with an accessible name is an inner part of
        // a control. The browse button, for example, becomes "rxfeKaynakDosya/Gözat": the part is
        // taken here, and the control's name comes from the climb below.
        const QString part =
            focus && focus->objectName().isEmpty() && !focus->accessibleName().isEmpty()
                ? u'/' + focus->accessibleName()
                : QString();
        // Climbs to the nearest ancestor with a name. A radio button without one is thus reported
        // as its group, "rgSecenekler". If nothing has the focus or no ancestor is named, an empty
        // string is noted.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        names << (focus ? focus->objectName() + part : QString());
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    }
    return names;
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared. A slot ending in _data fills a
// table, and the slot of the same name without that ending runs once per row. Tests create their
// own Program, so fields, lists and results do not carry over from one row to the next.
class TestAktar : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The font has to be set before a window is built, because
    // the checks of sizes and captions depend on it.
    void initTestCase() { useDialogFont(*qApp); }

    void serverFromTheSettingsFile_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("server");
        QTest::newRow("no settings file") << QByteArray() << ".";
        QTest::newRow("no key") << QByteArray("[SERVER]\n") << ".";
        // The default "." stands in for a missing key, not for an empty value: a key that is
        // present with nothing after it leaves the server field empty.
        QTest::newRow("empty value") << QByteArray("[SERVER]\nServerAdi=\n") << "";
        // In the source "\\" is a single backslash, so the file holds SUNUCU\SQLEXPRESS and the
        // field must show the same. The backslash must not be taken as the start of an escape
        // sequence.
        QTest::newRow("a value") << QByteArray("[SERVER]\nServerAdi=SUNUCU\\SQLEXPRESS\n")
                                 << "SUNUCU\\SQLEXPRESS";
        // An INI reader such as QSettings can split an unquoted value at commas into a list. The
        // field must still show the whole "host,1433", with the port.
        QTest::newRow("host and port")
            << QByteArray("[SERVER]\nServerAdi=host,1433\n") << "host,1433";
    }
    void serverFromTheSettingsFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, server);
        QTemporaryDir dir;
        // Empty content stands for the missing file: the path then names a file that was not
        // written. A row that wants an existing file must therefore have some content.
        const QString path = content.isEmpty()
                                 ? dir.filePath("yok.ini")
                                 : garvina::testing::writeSettingsFile(dir.path(), content);
        Program program(path);
        QCOMPARE(child<QLineEdit>(program.fAktar, "EditServer")->text(), server);
        // Opening the program with a missing settings file must not create it.
        QVERIFY(!QFile::exists(dir.filePath("yok.ini")));
    }

    void startValues() {
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        TfAktar& f = program.fAktar;
        QCOMPARE(f.windowTitle(), QStringLiteral("Veri Aktarımı  ( Excel --> Garvina )"));
        QCOMPARE(f.size(), QSize(442, 288));
        QCOMPARE(chosenKind(f), 0);
        QCOMPARE(kindEntry(f, chosenKind(f))->text(), QStringLiteral("Cari Tanımları Aktarımı"));
        QStringList entries;
        // Comparing the captions in sequence also fixes the indexes that other tests pass to
        // kindEntry() and transferLabour(). A new or moved entry changes the meaning of those
        // numbers.
        for (QAbstractButton* b : kindEntries(f))
            entries << b->text();
        QCOMPARE(entries, (QStringList{"Cari Tanımları Aktarımı", "Stok Tanımları Aktarımı",
                                       "İşçilik Tanımları", "Araç Tanımları Aktarımı",
                                       "Satış Fiyatları Aktarımı"}));
        QCOMPARE(child<QGroupBox>(f, "rgSecenekler")->title(),
                 QStringLiteral("Aktarım Seçenekleri"));
        QCOMPARE(child<QLineEdit>(f, "EditUser")->text(), QStringLiteral("GARVINA"));
        QCOMPARE(child<QLineEdit>(f, "EditPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(f, "EditPassword")->text(), QString());
        QCOMPARE(child<QComboBox>(f, "dblcboxFirmalar")->count(), 0);
        QVERIFY(child<QComboBox>(f, "dblcboxFirmalar")->isEditable());
        QVERIFY(!child<QProgressBar>(f, "pbAktar")->isVisible());
        QVERIFY(child<QPushButton>(f, "BitBtn1")->font().bold());
        QCOMPARE(child<QPushButton>(f, "bbtnFormat")->text(),
                 QStringLiteral("Gerekli &Excel Formatı"));
        QCOMPARE(child<QPushButton>(f, "bbtnAktar")->text(), QStringLiteral("&Aktar"));
        QCOMPARE(child<QPushButton>(f, "bbtnKapat")->text(), QStringLiteral("&Kapat"));
        QVERIFY(!program.fSonuc.isVisible());
    }

    void controlsInPlace_data() {
        QTest::addColumn<QString>("name");
        // Rectangles are relative to the control's parent, as QWidget::geometry() gives them, not
        // to the window. A width of 0 marks a label, of which only the top left corner is
        // compared: QRect(8, 14, 0, 0) checks the position (8, 14).
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("rgSecenekler") << "rgSecenekler" << QRect(16, 16, 156, 211);
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(177, 16, 256, 211);
        QTest::newRow("EditServer") << "EditServer" << QRect(80, 11, 161, 21);
        QTest::newRow("EditUser") << "EditUser" << QRect(80, 35, 161, 21);
        QTest::newRow("EditPassword") << "EditPassword" << QRect(80, 59, 161, 21);
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(8, 84, 233, 25);
        QTest::newRow("dblcboxFirmalar") << "dblcboxFirmalar" << QRect(8, 135, 233, 21);
        QTest::newRow("rxfeKaynakDosya") << "rxfeKaynakDosya" << QRect(7, 178, 233, 22);
        QTest::newRow("pbAktar") << "pbAktar" << QRect(16, 229, 409, 13);
        QTest::newRow("bbtnFormat") << "bbtnFormat" << QRect(16, 246, 145, 25);
        QTest::newRow("bbtnAktar") << "bbtnAktar" << QRect(224, 246, 97, 25);
        QTest::newRow("bbtnKapat") << "bbtnKapat" << QRect(328, 246, 97, 25);
        QTest::newRow("Label1") << "Label1" << QRect(8, 14, 0, 0);
        QTest::newRow("Label2") << "Label2" << QRect(8, 38, 0, 0);
        QTest::newRow("Label3") << "Label3" << QRect(8, 62, 0, 0);
        QTest::newRow("lblFirmalar") << "lblFirmalar" << QRect(7, 120, 0, 0);
        QTest::newRow("lblKaynakDosya") << "lblKaynakDosya" << QRect(7, 162, 0, 0);
    }
    void controlsInPlace() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        // Looked up directly and not through child(), so that a missing control fails its own row
        // and the remaining rows still run.
        auto* control = program.fAktar.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        if (geometry.width() == 0) // a label: sized to its text
            QCOMPARE(control->pos(), geometry.topLeft());
        else
            QCOMPARE(control->geometry(), geometry);
    }

    // Each caption fits its control, in the dialog font and in both substitutes; the
    // substitute at the original font's size would not.
    void everyCaptionFits_data() {
        QTest::addColumn<QString>("family"); // empty: the dialog font
        QTest::addColumn<int>("pixels");     // 0: as the substitution chooses
        QTest::addColumn<bool>("fits");
        QTest::newRow("dialog font") << "" << 0 << true;
        QTest::newRow("Liberation Sans") << "Liberation Sans" << 0 << true;
        QTest::newRow("DejaVu Sans") << "DejaVu Sans" << 0 << true;
        // The counter-example: it expects problems to be found, which shows that the caption check
        // does notice text that is too wide. Without it, a check that found nothing would pass the
        // other rows.
        QTest::newRow("Liberation Sans at 14 px is too wide") << "Liberation Sans" << 14 << false;
    }
    void everyCaptionFits() {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, fits);
        QFont font = garvina::testing::fontOfFamily(family);
        // A pixel size of 0 or less is taken as the sign that the family is not there, and the row
        // is skipped, not failed. This must be asked before the row's own size is set, which would
        // hide the sign.
        if (font.pixelSize() <= 0)
            QSKIP("font not installed");
        if (pixels)
            font.setPixelSize(pixels);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        garvina::testing::refit(program.fAktar, font);
        const QStringList problems = garvina::testing::captionProblems(&program.fAktar);
        // The outcome must equal the expectation both ways: a row with fits false fails when no
        // problem is found. The list of problems is printed on failure.
        QVERIFY2(problems.isEmpty() == fits, qPrintable(problems.join(u';')));
        garvina::testing::saveScreenshot(program.fAktar,
                                         "fAktar-" + QString(QTest::currentDataTag()));
    }

    void tabOrder() {
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        QCOMPARE(tabbedThrough(program.fAktar),
                 (QStringList{"rgSecenekler", "rxfeKaynakDosya", "rxfeKaynakDosya/Gözat",
                              "dblcboxFirmalar", "EditServer", "EditUser", "EditPassword",
                              "BitBtn1", "bbtnFormat", "bbtnAktar", "bbtnKapat"}));
        // the arrows choose within the option list
        program.fAktar.activateWindow();
        // Key presses and focus changes take effect reliably only in an active window, and
        // activation is asynchronous, so the test waits for it before using the arrow key.
        QVERIFY(QTest::qWaitForWindowActive(&program.fAktar));
        kindEntry(program.fAktar, 0)->setFocus();
        QTest::keyClick(kindEntry(program.fAktar, 0), Qt::Key_Down);
        QCOMPARE(chosenKind(program.fAktar), 1);
        // After the arrow key, entry 1 is the chosen one. Tab must leave the group from there in
        // one press and not stop at the other radio buttons.
        QCOMPARE(tabbedThrough(program.fAktar).mid(0, 2),
                 (QStringList{"rgSecenekler", "rxfeKaynakDosya"}));
    }

    // The system databases and FIRMA… are never listed; every press starts afresh.
    void listing() {
        QTemporaryDir folder;
        // Ten empty files, since only their names matter for the list. The four system names go,
        // and so do FIRMA01 and firma_eski, which shows that the prefix is compared without regard
        // to case. "FIRM" stays because it lacks the final A. The remaining four are expected
        // sorted without regard to case, so "alfa" comes before "FIRM".
        for (const char* name : {"master", "tempdb", "model", "msdb", "FIRMA01", "firma_eski",
                                 "Zeta", "alfa", "GARVINA_DEMO", "FIRM"})
            QFile(folder.filePath(QString::fromLatin1(name) + ".sqlite"))
                .open(QIODevice::WriteOnly);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        child<QLineEdit>(program.fAktar, "EditServer")->setText("sqlite:" + folder.path());
        BoxRecorder boxes;
        child<QPushButton>(program.fAktar, "BitBtn1")->click();
        QCOMPARE(program.listed(), (QStringList{"alfa", "FIRM", "GARVINA_DEMO", "Zeta"}));
        // Nothing is chosen in advance: the user has to pick a company, although the list is open
        // and has the focus.
        QCOMPARE(child<QComboBox>(program.fAktar, "dblcboxFirmalar")->currentText(), QString());
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].kind, BoxKind::Plain);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Sunucuya Bağlandı!. Firma seçiniz"));
        QVERIFY(child<QComboBox>(program.fAktar, "dblcboxFirmalar")->view()->isVisible());
        child<QComboBox>(program.fAktar, "dblcboxFirmalar")->hidePopup();
        QCOMPARE(program.fAktar.focusWidget(), child<QComboBox>(program.fAktar, "dblcboxFirmalar"));
        // The connection used for listing must be closed once the names are read, not held until
        // the import.
        QVERIFY(!connectionOpen("dbList"));

        // a failed connection leaves an empty list, not the earlier one
        child<QLineEdit>(program.fAktar, "EditServer")->setText("sqlite:" + folder.filePath("yok"));
        child<QPushButton>(program.fAktar, "BitBtn1")->click();
        QCOMPARE(program.listed(), QStringList());
        QCOMPARE(boxes.boxes.back().kind, BoxKind::Error);
        QVERIFY(boxes.boxes.back().text.startsWith("Hata:"));
    }

    void emptyServerStillConnects() {
        QTemporaryDir folder;
        // With master as the sole database the connection succeeds but the filtered list is empty.
        // This separates a server without companies from a failed connection, which reports an
        // error.
        QFile(folder.filePath("master.sqlite")).open(QIODevice::WriteOnly);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        child<QLineEdit>(program.fAktar, "EditServer")->setText("sqlite:" + folder.path());
        BoxRecorder boxes;
        child<QPushButton>(program.fAktar, "BitBtn1")->click();
        QCOMPARE(program.listed(), QStringList());
        QCOMPARE(boxes.boxes.back().text, QStringLiteral("Sunucuya Bağlandı!. Firma seçiniz"));
        // and the import then refuses, even with a typed name
        child<QComboBox>(program.fAktar, "dblcboxFirmalar")->setEditText("master");
        // The typed name does not help: the import is refused because no company was listed, and
        // the focus goes to the server field, not to the company list.
        child<QPushButton>(program.fAktar, "bbtnAktar")->click();
        QCOMPARE(boxes.boxes.back().text,
                 QStringLiteral("Lütfen Sunucu ayarlarını kontrol edip. Sunucuya bağlanın!"));
        QCOMPARE(program.fAktar.focusWidget(), child<QLineEdit>(program.fAktar, "EditServer"));
    }

    // The checks of "&Aktar" in their order, each ending the command with its message.
    void importChecks_data() { addServerRows("checks"); }
    void importChecks() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "gui");
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        TfAktar& f = program.fAktar;
        program.connectTo(server);
        // Message boxes are answered with No, which matters at the last step, where the
        // confirmation must be declined. The earlier steps end before that question is asked.
        BoxRecorder boxes(BoxAnswer::No);
        child<QPushButton>(f, "BitBtn1")->click();
        child<QComboBox>(f, "dblcboxFirmalar")->hidePopup();
        QVERIFY(program.listed().contains(database));

        child<QComboBox>(f, "dblcboxFirmalar")->setEditText("");
        child<QPushButton>(f, "bbtnAktar")->click();
        QCOMPARE(boxes.boxes.back().text, QStringLiteral("Firma seçiniz!"));
        QCOMPARE(f.focusWidget(), child<QComboBox>(f, "dblcboxFirmalar"));

        // the target is connected before the workbook is looked at
        child<QComboBox>(f, "dblcboxFirmalar")->setEditText("YOK_BOYLE_BIR_VERITABANI");
        child<QPushButton>(f, "bbtnAktar")->click();
        QCOMPARE(boxes.boxes.back().kind, BoxKind::Error);
        QVERIFY(boxes.boxes.back().text.startsWith("Hata:"));

        child<QComboBox>(f, "dblcboxFirmalar")->setEditText(database);
        child<QPushButton>(f, "bbtnAktar")->click();
        QCOMPARE(boxes.boxes.back().kind, BoxKind::Warning);
        QCOMPARE(boxes.boxes.back().text, QStringLiteral("Lütfen Kaynak Dosyayı Seçiniz..."));
        // The target was already connected when the missing workbook was noticed, so this way out
        // has to close the connection too.
        QVERIFY(!connectionOpen("DBHEDEF"));

        // "&Hayır" writes nothing and closes the connection
        kindEntry(f, 2)->click();
        child<FileNameEdit>(f, "rxfeKaynakDosya")->setFileName(writeWorkbook(labour, dir.path()));
        child<QPushButton>(f, "bbtnAktar")->click();
        QCOMPARE(boxes.boxes.back().kind, BoxKind::Confirmation);
        QCOMPARE(boxes.boxes.back().title, QStringLiteral("Onay"));
        QCOMPARE(boxes.boxes.back().text,
                 QStringLiteral("Verileri Aktarmak İstediğinizden Emin misiniz?"));
        QVERIFY(!connectionOpen("DBHEDEF"));
        // A separate connection looks at the table, so the count comes from the database and not
        // from what the window reports.
        auto db = openDatabase(server, database);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM FRT").toInt(), 0);
    }

    // A wrong password is reported before a missing workbook; fields changed after the listing
    // are the ones the import uses.
    void fieldsAtThePress_data() {
        QTest::addColumn<TestServer>("server");
        // SQLite has no password that could be wrong, so its rows are left out.
        for (const TestServer& server : testServers())
            if (server.engineName != u"sqlite")
                newServerRow(server, "password");
        if (testServers().size() == 1)
            QSKIP("no server with a password");
    }
    void fieldsAtThePress() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "gui");
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        TfAktar& f = program.fAktar;
        program.connectTo(server);
        BoxRecorder boxes;
        child<QPushButton>(f, "BitBtn1")->click();
        child<QComboBox>(f, "dblcboxFirmalar")->setEditText(database);
        // The listing has already succeeded with the right password, so an error now shows that
        // the import reads the field again at the press. No workbook is chosen either, which shows
        // that the connection is tried first.
        child<QLineEdit>(f, "EditPassword")->setText("yanlis-parola");
        child<QPushButton>(f, "bbtnAktar")->click();
        QCOMPARE(boxes.boxes.back().kind, BoxKind::Error);
        QVERIFY(boxes.boxes.back().text.startsWith("Hata:"));
        // The error text must not repeat the password that was typed.
        QVERIFY(!boxes.boxes.back().text.contains("yanlis-parola"));
    }

    // A whole labour import through the window: the result window shows the failed row and
    // the count while the progress bar still stands; afterwards both are gone.
    void wholeTransfer_data() { addServerRows("transfer"); }
    void wholeTransfer() {
        QFETCH(TestServer, server);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        TfAktar& f = program.fAktar;
        BoxRecorder boxes;
        // "&Sakla" with the second file type writes the failed row as a workbook.
        const QString failures = dir.filePath("hatalar");
        // Answers the save dialog with a name without an ending and with file type index 1, the
        // second. The file is later read as "hatalar.xlsx", so the ending has to come from the
        // chosen type. The answerer must live until the transfer is over.
        ScopedSaveAnswerer answer([&](const SaveRequest&) { return SaveAnswer(failures, 1); });
        program.whileShown = [&] { child<QPushButton>(program.fSonuc, "bbtnSakla")->click(); };
        const QString database = program.transferLabour(server, writeWorkbook(labour, dir.path()));
        QCOMPARE(program.resultLines, QStringList{"1-->GRV--01010"});
        QCOMPARE(program.resultCount, QStringLiteral("2"));
        // the tally is the tooltip's last line, after what the notices say
        QCOMPARE(program.countTooltip.split(u'\n').last(),
                 QStringLiteral("Okunan: 3 satır; aktarılan: 2; aktarılamayan: 1"));
        const auto saved = readWithOpenpyxl(failures + ".xlsx");
        QVERIFY(saved);
        // The heading and the one failed row. Its cells keep the workbook's values, "01010" as
        // text included, and column 7, after the six columns of the source, holds the row's number
        // there: 3, the repeated entry.
        QCOMPARE(saved->front().lastRow(), 2);
        QCOMPARE(saved->front().cell(2, 1).value.toString(), QStringLiteral("01010"));
        QCOMPARE(saved->front().cell(2, 4).value.toString(), QStringLiteral("tekrar"));
        QCOMPARE(saved->front().cell(2, 7).value.toInt(), 3);
        QCOMPARE(program.resultHeader,
                 QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :"));
        // Both values were noted by the timer while the result window was open. The checks after
        // them look at the state once the run has ended, when the bar, the connection and the busy
        // cursor must be gone.
        QVERIFY(program.progressAtResult);
        QVERIFY(program.openDuringRun);
        QVERIFY(!child<QProgressBar>(f, "pbAktar")->isVisible());
        QVERIFY(!program.fSonuc.isVisible());
        QVERIFY(!connectionOpen("DBHEDEF"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        auto db = openDatabase(server, database);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM FRT").toInt(), 2);
    }

    // Row 1 of another kind's layout: the window asks once, after the confirmation; "&Hayır"
    // writes nothing and shows no result, "&Evet" imports as chosen.
    void wrongLayoutAskedOnce_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<bool>("goOn");
        for (const TestServer& server : testServers()) {
            newServerRow(server, "declined") << false;
            newServerRow(server, "accepted") << true;
        }
    }
    void wrongLayoutAskedOnce() {
        QFETCH(TestServer, server);
        QFETCH(bool, goOn);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        QStringList confirmations;
        const BoxAnswerer previous = installBoxAnswerer([&](const ShownBox& box) {
            // the watcher closes the window while the run still holds it: not asked here
            if (box.kind != BoxKind::Confirmation || box.text == "Aktarım durdurulsun mu?")
                return BoxAnswer::Ok;
            confirmations << box.text;
            // The layout question is recognised by its first word and gets No in the declined
            // rows. The general confirmation gets Yes in both, so the run reaches the layout check
            // either way.
            return box.text.startsWith("Başlıklar") && !goOn ? BoxAnswer::No : BoxAnswer::Yes;
        });
        const QString database =
            program.transferLabour(server, writeWorkbook(labour, dir.path()), 0);
        // The installed function refers to local variables of this test, so the earlier answerer
        // must be put back before they go out of scope.
        installBoxAnswerer(previous);
        QCOMPARE(confirmations,
                 QStringList({"Verileri Aktarmak İstediğinizden Emin misiniz?",
                              "Başlıklar İşçilik Tanımları düzenine benziyor; yine de Cari "
                              "Tanımları olarak aktarılsın mı?"}));
        // Declining ends the run without a result window, so the count stays 0. Accepting shows it
        // once, and the three labour rows leave two records in CARI.
        QCOMPARE(program.resultsShown, goOn ? 1 : 0);
        auto db = openDatabase(server, database);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM CARI").toInt(), goOn ? 2 : 0);
        QVERIFY(!connectionOpen("DBHEDEF"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The window names the values changed on their way in, apart from the failure lines.
    void noticesInTheWindow_data() { addServerRows("notices"); }
    void noticesInTheWindow() {
        QFETCH(TestServer, server);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        BoxRecorder boxes;
        Rows rows = labour;
        // An index into rows is one less than the workbook row: rows[1] is row 2 and rows[3] is
        // row 4, as the notices below name them. The 50 characters exceed the 45 that are stored,
        // so the text is cut and the row still goes in.
        rows[1][3] = QString(50, u'y');
        rows[1][4] = 450.5; // whatever the regional settings of the test
        rows[3][4] = "dokuz yüz";
        program.transferLabour(server, writeWorkbook(rows, dir.path()));
        QCOMPARE(program.resultLines, QStringList{"1-->GRV--01010"});
        QCOMPARE(program.resultCount, QStringLiteral("2"));
        // The two changed rows count as imported, so the result is still 2 of 3. The notices
        // appear in the tooltip alone, and the list keeps just the failed row.
        QCOMPARE(program.countTooltip,
                 QStringLiteral("2 satırda bir değer çalışma kitabındaki gibi aktarılmadı:\n"
                                "Satır 2: Açıklama 50 karakter, ilk 45 karakteri yazıldı\n"
                                "Satır 4: Birim Fiyat 'dokuz yüz' bir sayı değil; boş yazıldı\n"
                                "Okunan: 3 satır; aktarılan: 2; aktarılamayan: 1"));
    }

    // "&Kapat" during a run asks whether to stop it; "&Evet" stops it after the row in hand,
    // and the result window tells exactly what was kept and which rows were not attempted.
    void aRunCanBeStopped_data() { addServerRows("stop"); }
    void aRunCanBeStopped() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "gui");
        // Slowed writes and 20000 rows keep the run going long enough for the timer below to see
        // it partway and press the button.
        slowDownWrites(server, database);
        const Rows rows = manyLabourRows(20000);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        program.connectTo(server);
        BoxRecorder boxes;
        auto* connect = child<QPushButton>(program.fAktar, "BitBtn1");
        connect->click();
        child<QComboBox>(program.fAktar, "dblcboxFirmalar")->hidePopup();
        child<QComboBox>(program.fAktar, "dblcboxFirmalar")->setCurrentText(database);
        kindEntry(program.fAktar, 2)->click();
        child<FileNameEdit>(program.fAktar, "rxfeKaynakDosya")
            ->setFileName(writeWorkbook(rows, dir.path()));
        // A second connection, with a name of its own, lets the test count stored rows while the
        // run is using its connection.
        auto watcher = openDatabase(server, database, "watcher");
        bool asked = false;
        bool controlsWaited = false;
        QTimer stopper;
        stopper.setInterval(20);
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            // Waits until at least 300 rows are visible in the table, so that the stop falls in
            // the middle of the run. The flag is tested first, so after the one press there are no
            // more queries and no second question.
            if (!asked && selectValue(*watcher, "SELECT COUNT(*) FROM FRT").toInt() >= 300) {
                asked = true;
                controlsWaited = !connect->isEnabled();
                child<QPushButton>(program.fAktar, "bbtnKapat")->click();
            }
        });
        stopper.start();
        // Two timers work during this call: the one above presses "bbtnKapat" partway, and the one
        // in transfer() reads and closes the result window afterwards.
        program.transfer();
        stopper.stop();
        QVERIFY(asked);
        QVERIFY(controlsWaited);
        QVERIFY(connect->isEnabled());
        QVERIFY(std::any_of(boxes.boxes.begin(), boxes.boxes.end(), [](const ShownBox& box) {
            return box.kind == BoxKind::Confirmation && box.text == "Aktarım durdurulsun mu?";
        }));
        // No row failed, so the one line in the list is the notice of the stop.
        QCOMPARE(program.resultLines.size(), 1);
        const QRegularExpressionMatch stopped =
            QRegularExpression("^Aktarım durduruldu: satır (\\d+) ve sonrası aktarılmadı$")
                .match(program.resultLines.front());
        QVERIFY2(stopped.hasMatch(), qPrintable(program.resultLines.front()));
        // The line names the first row not attempted. Data begins at workbook row 2, so two is
        // subtracted to get the rows kept: "satır 302" would mean that rows 2 to 301, 300 in
        // number, were stored.
        const int kept = stopped.captured(1).toInt() - 2;
        // The lower bound follows from the 300 rows seen before the press; the upper one shows
        // that the run really ended early.
        QVERIFY(kept >= 300 && kept < 20000);
        QCOMPARE(program.resultCount, QString::number(kept));
        // The three numbers must add up with the line in the list. With 300 kept, the tooltip says
        // 300 imported, 19700 left over and row 302 as the first of them.
        QCOMPARE(program.countTooltip,
                 QStringLiteral("Okunan: 20000 satır; aktarılan: %1; aktarılamayan: 0; "
                                "aktarılmadan kalan: %2 (satır %3 ve sonrası)")
                     .arg(kept)
                     .arg(20000 - kept)
                     .arg(kept + 2));
        // The table must hold exactly the number reported: the rows written before the stop stay,
        // and none is added after it.
        QCOMPARE(selectValue(*watcher, "SELECT COUNT(*) FROM FRT").toInt(), kept);
        QVERIFY(program.fAktar.isVisible());
    }

    // A workbook protected by a password: the window asks for it, masked, again after a
    // wrong one.
    void protectedWorkbookAsksForItsPassword_data() {
        QTest::addColumn<QList<QString>>("answers");
        QTest::addColumn<int>("asked");
        QTest::newRow("right at once") << QList<QString>{"gizli"} << 1;
        QTest::newRow("wrong, then right") << QList<QString>{"yanlış", "gizli"} << 2;
    }
    void protectedWorkbookAsksForItsPassword() {
        QFETCH(QList<QString>, answers);
        QFETCH(int, asked);
        // One server is enough, since the password belongs to reading the workbook and not to the
        // database.
        const TestServer server = testServers().first();
        QTemporaryDir dir;
        Book book;
        book.sheets = {{"Sayfa1", labour}};
        book.encryption = Encryption::Rc4;
        book.password = "gizli";
        const QString workbook = writeWorkbook(book, dir.path());
        // The replies are handed out one per question, so the number of questions asked shows
        // whether a wrong password led to exactly one more.
        std::vector<std::optional<QString>> replies(answers.begin(), answers.end());
        PasswordRecorder passwords(replies);
        BoxRecorder boxes;
        Program program(dir.filePath("yok.ini"));
        const QString database = program.transferLabour(server, workbook);
        QCOMPARE(int(passwords.asked.size()), asked);
        QVERIFY2(passwords.asked.front().contains("parola ile korunuyor"),
                 qPrintable(passwords.asked.front()));
        // The second question must say that the password was wrong, so that the user can tell it
        // from the first.
        if (asked > 1)
            QVERIFY2(passwords.asked.back().contains("yanlış"), qPrintable(passwords.asked.back()));
        auto db = openDatabase(server, database);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM FRT").toInt(), 2);
        QCOMPARE(program.resultCount, QStringLiteral("2"));
    }

    // A workbook that cannot be read ends the run: its error in the error box, the
    // connection closed, the previous list kept.
    void runEndedByAnError_data() { addServerRows("error"); }
    void runEndedByAnError() {
        QFETCH(TestServer, server);
        QTemporaryDir dir;
        Program program(dir.filePath("yok.ini"));
        TfAktar& f = program.fAktar;
        BoxRecorder boxes;
        // A successful run comes first, to leave one failed row in the result window for the last
        // check.
        const QString database = program.transferLabour(server, writeWorkbook(labour, dir.path()));
        child<FileNameEdit>(f, "rxfeKaynakDosya")->setFileName(dir.filePath("yok.xls"));
        // Pressed directly and without transfer(): a run that ends with an error shows no result
        // window, so there is nothing to read and close.
        child<QPushButton>(f, "bbtnAktar")->click();
        QCOMPARE(boxes.boxes.back().kind, BoxKind::Error);
        QVERIFY2(boxes.boxes.back().text.contains("yok.xls"), qPrintable(boxes.boxes.back().text));
        QVERIFY(!connectionOpen("DBHEDEF"));
        QVERIFY(!child<QProgressBar>(f, "pbAktar")->isVisible());
        // Still the one line of the first run, so the list must not be cleared before the new
        // workbook has been opened.
        QCOMPARE(child<QListWidget>(program.fSonuc, "lboxAktarilmayanlar")->count(), 1);
    }
};

// Supplies main() with the application object that initTestCase uses. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAktar)
#include "tst_aktar.moc"
