/*
 * Tests the result window of an import run: its fixed look, the list of failed rows with their
 * reasons, the counts with their tooltips, and saving the failures as text or as a workbook. Most
 * tests fill a TfSonuc the way a run does, then reach its controls by object name through child()
 * and click them. A BoxRecorder and a ScopedSaveAnswerer stand in for message boxes and the save
 * dialog, and have to exist before the click that needs them. Two tests go through showModal(),
 * one of them from a second thread.
 */
#include "Answerers.h"
#include "DialogFont.h"
#include "ImportKinds.h"
#include "OpenpyxlBook.h"
#include "WindowTesting.h"
#include "XlsFixture.h"
#include "run/FailedRows.h"
#include "run/FailureList.h"
#include "uSonuc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <thread>

using namespace garvina;
using garvina::testing::child;
using garvina::testing::whenModal;

namespace {

// Fills the window in the order of a run: clear, lines, header, count. Clearing first makes a
// second call replace the first. The reason is derived from the line, so a test can foretell the
// tooltip: "2-->Ş-İ" gets "reason of 2-->Ş-İ".
void fillRun(TfSonuc& form, const QStringList& lines, const QString& header, int count) {
    form.clearLines();
    for (const QString& line : lines)
        form.addLine(line, QStringLiteral("reason of ") + line);
    form.setHeader(header);
    form.setCount(count);
}

QListWidget* failureList(const TfSonuc& form) {
    return child<QListWidget>(form, "lboxAktarilmayanlar");
}

// The texts in display order, read from the widget itself, so the tests compare what the user
// sees.
QStringList listed(const TfSonuc& form) {
    QStringList lines;
    for (int row = 0; row < failureList(form)->count(); ++row)
        lines += failureList(form)->item(row)->text();
    return lines;
}

// Reads without text mode, so "\r\n" stays two bytes and line ends can be compared. The marker
// keeps a missing file distinct from an empty one, which gives an empty array.
QByteArray contentOf(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Qt's focus chain is a ring, so the walk ends when it is back at the first widget; the do-while
// lets that widget be counted too. Widgets that Tab does not stop at, such as labels, are in the
// ring but left out of the result.
QStringList focusChainFrom(QWidget* first) {
    QStringList names;
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            names += widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first);
    return names;
}

// The second line holds letters outside ASCII, so the save tests also see how the file is encoded.
const QStringList threeLines = {QStringLiteral("1-->C0001"), QStringLiteral("2-->Ş-İ"),
                                QStringLiteral("3-->C0003")};

} // namespace

class TestSonuc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDialogFont(*qApp); }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // width -1: sized to its text
        QTest::newRow("lblAciklama") << "lblAciklama" << QRect(16, 8, -1, -1);
        QTest::newRow("lboxAktarilmayanlar") << "lboxAktarilmayanlar" << QRect(16, 24, 281, 105);
        QTest::newRow("Label2") << "Label2" << QRect(17, 136, -1, -1);
        QTest::newRow("lblAdet") << "lblAdet" << QRect(205, 138, -1, -1);
        QTest::newRow("bbtnYardim") << "bbtnYardim" << QRect(64, 160, 75, 25);
        QTest::newRow("bbtnSakla") << "bbtnSakla" << QRect(144, 160, 75, 25);
        QTest::newRow("bbtnKapat") << "bbtnKapat" << QRect(224, 160, 75, 25);
    }
    // Positions are relative to the form and exact. A row with width -1 leaves the width open, as
    // it follows the text and font, but the height still has to be 13.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TfSonuc form;
        auto* control = form.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->pos(), geometry.topLeft());
        if (geometry.width() >= 0)
            QCOMPARE(control->size(), geometry.size());
        else
            QCOMPARE(control->height(), 13);
    }

    void saveDialogComponent() {
        TfSonuc form;
        auto* dialog = form.findChild<SaveDialog*>("sdSonuc");
        QVERIFY(dialog);
        // The order of the two types matters: saving tells them apart by index, 0 for text and 1
        // for the workbook, as saveAsWorkbook shows.
        QCOMPARE(dialog->filter(), QStringLiteral("Text Dosyası (*.txt)|*.txt|"
                                                  "Excel Çalışma Kitabı (*.xlsx)|*.xlsx"));
    }

    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("lblAciklama")
            << "lblAciklama"
            << "Aktarılamayan Kayıtların CARI KOD ' ları :" << QColor(Qt::red);
        QTest::newRow("Label2") << "Label2"
                                << "Başarıyla Aktarılan Kayıt Sayısı :" << QColor(0, 0x80, 0);
        QTest::newRow("lblAdet") << "lblAdet"
                                 << "0" << QColor(0, 0x80, 0);
    }
    void labels() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        TfSonuc form;
        auto* label = form.findChild<QLabel*>(name);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        // The labels differ from the form's font in weight alone; family and pixel size have to
        // stay the same.
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().family(), form.font().family());
        QCOMPARE(label->font().pixelSize(), form.font().pixelSize());
    }

    void buttons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("bbtnYardim") << "bbtnYardim"
                                    << "&Yardım";
        QTest::newRow("bbtnSakla") << "bbtnSakla"
                                   << "&Sakla";
        QTest::newRow("bbtnKapat") << "bbtnKapat"
                                   << "&Kapat";
    }
    void buttons() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        TfSonuc form;
        auto* button = form.findChild<QPushButton*>(name);
        QCOMPARE(button->text(), caption);
        // Neither default nor autoDefault: otherwise Return pressed in the list could set off a
        // button. modalDisplay tries that key.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        // The button needs a picture, and the disabled state needs one that looks different.
        const QImage normal = button->icon().pixmap(16, QIcon::Normal).toImage();
        const QImage disabled = button->icon().pixmap(16, QIcon::Disabled).toImage();
        QVERIFY(!normal.isNull());
        QVERIFY(disabled != normal);
    }

    void window() {
        TfSonuc form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Aktarım Sonucu"));
        QCOMPARE(form.size(), QSize(313, 200));
        // Minimum and maximum equal to the size are what keep the window from being resized.
        QCOMPARE(form.minimumSize(), QSize(313, 200));
        QCOMPARE(form.maximumSize(), QSize(313, 200));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowContextHelpButtonHint)));
        QVERIFY(form.font().family() == QStringLiteral("MS Sans Serif"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The available area leaves out the task bar, so this is the centre of what is left of the
        // screen, not of the whole screen.
        const QPoint centre = form.screen()->availableGeometry().center();
        // One pixel of difference is allowed, because the centre of an even width or height falls
        // between two pixels and is rounded.
        QVERIFY((form.frameGeometry().center() - centre).manhattanLength() <= 1);
    }

    void focusOrder() {
        TfSonuc form;
        // The Tab order is not the order on screen: bbtnKapat stands rightmost, at x 224, yet
        // comes directly after the list, before bbtnYardim at 64 and bbtnSakla at 144.
        QCOMPARE(focusChainFrom(failureList(form)),
                 QStringList({"lboxAktarilmayanlar", "bbtnKapat", "bbtnYardim", "bbtnSakla"}));
        form.show();
        form.activateWindow();
        // Focus is given only to an active window, so the check has to wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), failureList(form));
    }

    // The header the window starts with and one for each import kind; they differ in length, and
    // each has to fit.
    void captionsFit_data() {
        QTest::addColumn<QString>("header");
        QTest::newRow("initial") << "Aktarılamayan Kayıtların CARI KOD ' ları :";
        QTest::newRow("cari") << "Aktarılamayan Kayıtların CARİ KOD ları :";
        QTest::newRow("stok") << "Aktarılamayan Kayıtların STOK_KOD_NO ları :";
        QTest::newRow("iscilik") << "Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :";
        QTest::newRow("arac") << "Aktarılamayan Kayıtların PLAKA ve ŞASİ NO ları :";
        QTest::newRow("fiyat") << "Aktarılamayan Kayıtların MARKA,STOK_KOD_NO ları :";
    }
    void captionsFit() {
        QFETCH(QString, header);
        TfSonuc form;
        // A count of five digits makes lblAdet wide, so that label is tried with a long text as
        // well.
        fillRun(form, threeLines, header, 65535);
        {
            const QStringList problems = testing::captionProblems(&form);
            // The problems go into the failure message, so a failing run names them.
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u';')));
        }
    }

    // The second run is shorter than the first, so a line left over from the first would show up
    // in the list.
    void twoRunsShowOnlyTheSecond() {
        TfSonuc form;
        fillRun(form, threeLines, QStringLiteral("Aktarılamayan Kayıtların CARİ KOD ları :"), 12);
        fillRun(form, {QStringLiteral("1-->GRV--01010")},
                QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :"), 7);
        QCOMPARE(listed(form), QStringList{QStringLiteral("1-->GRV--01010")});
        QCOMPARE(child<QLabel>(form, "lblAciklama")->text(),
                 QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :"));
        QCOMPARE(child<QLabel>(form, "lblAdet")->text(), QStringLiteral("7"));
    }

    void reasonIsTheLinesTooltip() {
        TfSonuc form;
        form.addLine(QStringLiteral("1-->C0001"), QStringLiteral("UNIQUE constraint failed"));
        // A line without a reason is allowed; its tooltip stays empty.
        form.addLine(QStringLiteral("2-->C0002"), QString());
        QCOMPARE(failureList(form)->item(0)->toolTip(), QStringLiteral("UNIQUE constraint failed"));
        QCOMPARE(failureList(form)->item(1)->toolTip(), QString());
        // The height of a line is fixed too: 13 pixels, the same as the labels have.
        QCOMPARE(failureList(form)->sizeHintForRow(0), 13);
    }

    // The arrow keys show the reason of the line they reach at the line, and make it the
    // list's accessible description.
    void reasonByKeyboard() {
        TfSonuc form;
        fillRun(form, threeLines, QStringLiteral("Aktarılamayan Kayıtların CARİ KOD ları :"), 0);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QListWidget* list = failureList(form);
        list->setFocus();
        // Home gives a known starting line, so that Down has to land on index 1.
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        // The tooltip may appear a little after the key press, so the check repeats until it
        // matches or times out.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("reason of 2-->Ş-İ"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(list->accessibleDescription(), QStringLiteral("reason of 2-->Ş-İ"));
        QTest::keyClick(list, Qt::Key_End);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("reason of 3-->C0003"));
        QCOMPARE(list->accessibleDescription(), QStringLiteral("reason of 3-->C0003"));
        // A line without a reason has to take the old tooltip away and empty the description;
        // otherwise the reason of the third line would seem to belong to the fourth.
        form.addLine(QStringLiteral("4-->C0004"), QString());
        QTest::keyClick(list, Qt::Key_End);
        QTRY_VERIFY(!QToolTip::isVisible());
        QCOMPARE(list->accessibleDescription(), QString());
    }

    // Rows of a price update that matched no stock item count, and the count says how many.
    void unchangedRowsInTheCountsTooltip() {
        TfSonuc form;
        form.clearLines();
        form.addUnchangedRow(QStringLiteral("Satır 3: YOK-1 kodunda stok kartı yok"));
        form.addUnchangedRow(QStringLiteral("Satır 5: YOK-2 kodunda stok kartı yok"));
        // The count covers the rows that matched nothing: 4 in all, 2 of which changed no stock
        // item.
        form.setCount(4);
        QCOMPARE(
            child<QLabel>(form, "lblAdet")->toolTip(),
            QStringLiteral("Bunların 2 tanesi hiçbir stok kartına uymadı; hiçbir şey değişmedi."));
        // Clearing has to forget the unchanged rows as well. The same count of 4 then gives no
        // tooltip.
        form.clearLines();
        form.setCount(4);
        QCOMPARE(child<QLabel>(form, "lblAdet")->toolTip(), QString());
    }

    // The tally is a line of its own in the count's tooltip, after what the rows that changed
    // nothing say.
    void tallyInTheCountsTooltip() {
        TfSonuc form;
        const QString tally = QStringLiteral("Okunan: 5 satır; aktarılan: 4; aktarılamayan: 1; "
                                             "eşleşmeyen: 2");
        form.clearLines();
        form.addUnchangedRow(QStringLiteral("Satır 3: YOK-1 kodunda stok kartı yok"));
        form.addUnchangedRow(QStringLiteral("Satır 5: YOK-2 kodunda stok kartı yok"));
        form.setCount(4);
        form.setTally(tally);
        QCOMPARE(child<QLabel>(form, "lblAdet")->toolTip().split(u'\n'),
                 QStringList({"Bunların 2 tanesi hiçbir stok kartına uymadı; hiçbir şey "
                              "değişmedi.",
                              tally}));
        // After clearing, the tooltip consists of the new tally alone, with no empty line where
        // the text about unchanged rows stood.
        form.clearLines();
        form.setCount(0);
        form.setTally(QStringLiteral("Okunan: 0 satır; aktarılan: 0; aktarılamayan: 0"));
        QCOMPARE(child<QLabel>(form, "lblAdet")->toolTip(),
                 QStringLiteral("Okunan: 0 satır; aktarılan: 0; aktarılamayan: 0"));
    }

    // The second file type, or a name ending in ".xlsx", writes the failed rows as a workbook
    // in the kind's layout; the text type still writes the list.
    void saveAsWorkbook_data() {
        // Either sign is enough for a workbook: the file type, or the extension of the name typed.
        // An extension is added when missing and kept as typed when present, whatever its case, so
        // "hatalar.XLSX" does not become "hatalar.XLSX.xlsx".
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("written");
        QTest::newRow("workbook type") << "hatalar" << 1 << "hatalar.xlsx";
        QTest::newRow("workbook type, extension given") << "hatalar.XLSX" << 1 << "hatalar.XLSX";
        QTest::newRow("text type, workbook name") << "hatalar.xlsx" << 0 << "hatalar.xlsx";
        QTest::newRow("text type") << "hatalar" << 0 << "hatalar.txt";
    }
    void saveAsWorkbook() {
        QFETCH(QString, chosen);
        QFETCH(int, fileType);
        QFETCH(QString, written);
        QTemporaryDir folder;
        // The source workbook gets a folder of its own, so that the listing of the target folder
        // shows just what the save wrote.
        QTemporaryDir sources;
        const QDir dir(folder.path());
        // The heading is row 1, so the record "00042" is row 3, the number given to setFailedRows
        // below. Its leading zeros show whether the code is carried over as text.
        const Workbook source = Workbook::open(test::writeWorkbook(
            {{"CariKod", "Firma/Müşteri Adı"}, {"C0001", "Bir"}, {"00042", "İki"}, {"C0003"}},
            sources.path()));
        TfSonuc form;
        fillRun(form, {"1-->00042"}, QStringLiteral("Aktarılamayan Kayıtların CARİ KOD ları :"), 2);
        // The workbook is built from these rows and the source sheet, not from the list lines; the
        // text file is built from the lines.
        form.setFailedRows({importKind(0),
                            source.firstWorksheet(),
                            {{3, "Bu anahtarla bir kayıt "
                                 "zaten var: UNIQUE"}}});
        // SaveAnswer carries the chosen file type along with the name, which a plain name would
        // not.
        ScopedSaveAnswerer answer(
            [&](const SaveRequest&) { return SaveAnswer(dir.filePath(chosen), fileType); });
        BoxRecorder boxes;
        child<QPushButton>(form, "bbtnSakla")->click();
        // A successful save is silent: neither a question nor a message.
        QVERIFY(boxes.boxes.empty());
        QCOMPARE(dir.entryList(QDir::Files), QStringList{written});
        if (written.endsWith(".txt")) {
            QCOMPARE(contentOf(dir.filePath(written)), QByteArray("1-->00042\r\n"));
            return;
        }
        // The file is read back through openpyxl, so a different library has to understand what
        // was written.
        const auto book = test::readWithOpenpyxl(dir.filePath(written));
        QVERIFY(book);
        // Twelve cells for the twelve columns of this kind, of which the source row fills two,
        // then the row number in the source, 3, and the reason.
        QCOMPARE(book->front().rowValues(2),
                 QVariantList({"00042",
                               "İki",
                               {},
                               {},
                               {},
                               {},
                               {},
                               {},
                               {},
                               {},
                               {},
                               {},
                               3,
                               "Bu anahtarla bir kayıt zaten var: UNIQUE"}));
    }

    // The count's tooltip says in how many rows a value changed and shows the first notices;
    // the list, and what "&Sakla" saves, stay the failure lines.
    void noticesInTheCountsTooltip() {
        TfSonuc form;
        form.clearLines();
        form.addLine(QStringLiteral("1-->C0001"), QStringLiteral("Satır 2: UNIQUE"));
        // Twelve notices spread over three rows by integer division: i 0 to 4 gives row 3, 5 to 9
        // row 4, and 10 and 11 row 5. The tooltip counts rows, 3, and not notices.
        for (int i = 0; i < 12; ++i)
            form.addNotice({3 + i / 5, 2,
                            QStringLiteral("Ad %1 karakter, ilk 45 karakteri "
                                           "yazıldı")
                                .arg(50 + i)});
        form.addUnchangedRow(QStringLiteral("Satır 9: YOK kodunda stok kartı yok"));
        form.setCount(4);
        // The text about unchanged rows comes first, although that row was added after the
        // notices.
        QStringList expected{
            QStringLiteral("Bunların 1 tanesi hiçbir stok kartına uymadı; hiçbir şey değişmedi."),
            QStringLiteral("3 satırda bir değer çalışma kitabındaki gibi aktarılmadı:")};
        // Ten notices are spelled out, the five of row 3 and the five of row 4; the other 12 - 10
        // = 2 are summed up in the last line.
        for (int i = 0; i < 10; ++i)
            expected << QStringLiteral("Satır %1: Ad %2 karakter, ilk 45 karakteri yazıldı")
                            .arg(3 + i / 5)
                            .arg(50 + i);
        expected << QStringLiteral("… ve 2 uyarı daha");
        QCOMPARE(child<QLabel>(form, "lblAdet")->toolTip(), expected.join(u'\n'));
        // The caption beside the count carries the same tooltip, so pointing at either one shows
        // it.
        QCOMPARE(child<QLabel>(form, "Label2")->toolTip(), expected.join(u'\n'));
        QCOMPARE(listed(form), QStringList{"1-->C0001"});
        // Clearing drops the notices too; otherwise they would be shown with the next run.
        form.clearLines();
        form.setCount(0);
        QCOMPARE(child<QLabel>(form, "lblAdet")->toolTip(), QString());
    }

    void helpBox() {
        TfSonuc form;
        BoxRecorder boxes;
        child<QPushButton>(form, "bbtnYardim")->click();
        QCOMPARE(boxes.boxes.size(), 1u);
        const ShownBox& box = boxes.boxes.front();
        QCOMPARE(box.kind, BoxKind::Information);
        QCOMPARE(box.title, QStringLiteral("Bilgi"));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("Tamam")});
        // The text handed to the box separates its lines with CR alone; turning them into line
        // breaks is left to the real box.
        QVERIFY(!box.text.contains(u'\n'));
        QCOMPARE(
            box.text.split(u'\r'),
            QStringList({"Aynı Kodlu kayıtların Garvina ta mevcut olması sorun oluşturmaktadır.",
                         "", "  Aktarılmayan kayıtlar varsa bu kayıtlar yeni bir excel", "",
                         "     dosyasında düzenlenip yeniden  aktarılmalıdır!"}));
    }

    // The name rule for text: ".txt" is added unless the name already ends in it in any case, so
    // "rapor.csv" becomes "rapor.csv.txt" and "RAPOR.TXT" stays. Whether a file exists is asked
    // about the finished name: with only "rapor" there, choosing "rapor" writes "rapor.txt"
    // without a question.
    void save_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("existing"); // a file there before, holding "eski"
        QTest::addColumn<bool>("overwrite");   // the answer to the question
        // After "&Hayır" the dialog again, where this is chosen; empty: cancelled.
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("written"); // empty: nothing written
        QTest::addColumn<bool>("asked");
        QTest::newRow("no extension") << "rapor"
                                      << "" << true << ""
                                      << "rapor.txt" << false;
        QTest::newRow("with extension") << "rapor.txt"
                                        << "" << true << ""
                                        << "rapor.txt" << false;
        QTest::newRow("upper case not doubled") << "RAPOR.TXT"
                                                << "" << true << ""
                                                << "RAPOR.TXT" << false;
        QTest::newRow("mixed case") << "rapor.TxT"
                                    << "" << true << ""
                                    << "rapor.TxT" << false;
        QTest::newRow("other extension") << "rapor.csv"
                                         << "" << true << ""
                                         << "rapor.csv.txt" << false;
        QTest::newRow("existing, overwritten") << "rapor.txt"
                                               << "rapor.txt" << true << ""
                                               << "rapor.txt" << true;
        QTest::newRow("existing, kept, cancelled") << "rapor.txt"
                                                   << "rapor.txt" << false << ""
                                                   << "" << true;
        QTest::newRow("existing, kept, another name") << "rapor.txt"
                                                      << "rapor.txt" << false << "yeni"
                                                      << "yeni.txt" << true;
        QTest::newRow("existing after the extension") << "rapor"
                                                      << "rapor.txt" << true << ""
                                                      << "rapor.txt" << true;
        QTest::newRow("only the chosen name exists") << "rapor"
                                                     << "rapor" << true << ""
                                                     << "rapor.txt" << false;
    }
    void save() {
        QFETCH(QString, chosen);
        QFETCH(QString, existing);
        QFETCH(bool, overwrite);
        QFETCH(QString, then);
        QFETCH(QString, written);
        QFETCH(bool, asked);
        QTemporaryDir folder;
        const QDir dir(folder.path());
        // The old file has known contents, so the end of the test can tell whether it was touched.
        if (!existing.isEmpty()) {
            QFile old(dir.filePath(existing));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("eski");
        }
        TfSonuc form;
        const QString header = QStringLiteral("Aktarılamayan Kayıtların CARİ KOD ları :");
        fillRun(form, threeLines, header, 4);
        form.show();
        // The recorder's answer serves the overwrite question. It is the same each time, so a row
        // that says no has to cancel or choose a free name the second time, or the dialog would
        // keep coming back.
        BoxRecorder boxes(overwrite ? BoxAnswer::Yes : BoxAnswer::No);
        QStringList offered;
        // Plays the user at the dialog: the first call gives the chosen name, a later one the
        // second name or a cancel. The return type is spelled out because the branches return
        // different types.
        ScopedSaveAnswerer answer([&](const SaveRequest& request) -> std::optional<QString> {
            offered += request.offeredName;
            if (offered.size() == 1)
                return dir.filePath(chosen);
            if (then.isEmpty())
                return std::nullopt;
            return dir.filePath(then);
        });

        child<QPushButton>(form, "bbtnSakla")->click();

        // "&Hayır" goes back to the dialog, offering the name chosen.
        QCOMPARE(offered, asked && !overwrite ? QStringList({QString(), dir.filePath(chosen)})
                                              : QStringList{QString()});
        QCOMPARE(boxes.boxes.size(), asked ? 1u : 0u);
        if (asked) {
            QCOMPARE(boxes.boxes.front().kind, BoxKind::Confirmation);
            // The question has to name the file that would be overwritten, with its extension and
            // in the system's path style, not the name as typed.
            QVERIFY(boxes.boxes.front().text.contains(
                QDir::toNativeSeparators(dir.filePath(failureListFileName(chosen)))));
        }
        QStringList expectedFiles;
        if (!existing.isEmpty())
            expectedFiles += existing;
        // When an existing file was overwritten both names are the same, and the folder holds it
        // once.
        if (!written.isEmpty() && !expectedFiles.contains(written))
            expectedFiles += written;
        // Sorted because the folder listing it is compared with is ordered by name.
        expectedFiles.sort();
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name), expectedFiles);
        // Each line ends in CR LF, the last one too. The text is UTF-8 without a byte order mark:
        // Ş is c5 9e and İ is c4 b0.
        if (!written.isEmpty())
            QCOMPARE(contentOf(dir.filePath(written)),
                     QByteArray("1-->C0001\r\n2-->\xc5\x9e-\xc4\xb0\r\n3-->C0003\r\n"));
        // Needs a name in existing, so each table row that answers no has to put a file there.
        if (!overwrite)
            QCOMPARE(contentOf(dir.filePath(existing)), QByteArray("eski"));
        // Saving leaves the window as it was: same lines, header and count, and still open.
        QCOMPARE(listed(form), threeLines);
        QCOMPARE(child<QLabel>(form, "lblAciklama")->text(), header);
        QCOMPARE(child<QLabel>(form, "lblAdet")->text(), QStringLiteral("4"));
        QVERIFY(form.isVisible());
    }

    void saveOffersThePreviousName() {
        QTemporaryDir folder;
        TfSonuc form;
        fillRun(form, threeLines, QString(), 0);
        QStringList offered;
        QStringList filters;
        ScopedSaveAnswerer answer([&](const SaveRequest& request) {
            offered += request.offeredName;
            filters += request.filter;
            return std::optional<QString>(QDir(folder.path()).filePath(QStringLiteral("rapor")));
        });
        // The second click finds the "rapor.txt" of the first and asks about it; the recorder's
        // default yes lets that save go through.
        BoxRecorder boxes;
        child<QPushButton>(form, "bbtnSakla")->click();
        child<QPushButton>(form, "bbtnSakla")->click();
        // The name offered again is the one the user chose, without the ".txt" that the written
        // file has.
        QCOMPARE(offered, QStringList({QString(), QDir(folder.path()).filePath("rapor")}));
        // Builds a list of two equal entries, one for each click.
        QCOMPARE(filters, QStringList(2, QStringLiteral("Text Dosyası (*.txt)|*.txt|"
                                                        "Excel Çalışma Kitabı (*.xlsx)|*.xlsx")));
    }

    void cancelledSaveWritesNothing() {
        QTemporaryDir folder;
        TfSonuc form;
        fillRun(form, threeLines, QString(), 0);
        BoxRecorder boxes;
        // An empty optional stands for the user cancelling the dialog.
        ScopedSaveAnswerer answer([](const SaveRequest&) { return std::nullopt; });
        child<QPushButton>(form, "bbtnSakla")->click();
        QVERIFY(boxes.boxes.empty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void emptyListSavesNothing() {
        TfSonuc form;
        // The count is 3 but the list is empty: it is the lines that decide whether there is
        // something to save, and without them not even the dialog opens.
        fillRun(form, {}, QString(), 3);
        BoxRecorder boxes;
        int dialogs = 0;
        ScopedSaveAnswerer answer([&](const SaveRequest&) {
            ++dialogs;
            return std::optional<QString>(QStringLiteral("rapor"));
        });
        child<QPushButton>(form, "bbtnSakla")->click();
        QCOMPARE(dialogs, 0);
        QVERIFY(boxes.boxes.empty());
        QVERIFY(!QFile::exists(QStringLiteral("rapor.txt")));
    }

    void missingFolderGivesTheErrorBox() {
        QTemporaryDir folder;
        // The subfolder "yok" does not exist, so creating the file has to fail.
        const QString chosen = QDir(folder.path()).filePath(QStringLiteral("yok/rapor"));
        TfSonuc form;
        fillRun(form, threeLines, QString(), 0);
        form.show();
        BoxRecorder boxes;
        ScopedSaveAnswerer answer([&](const SaveRequest&) { return chosen; });
        child<QPushButton>(form, "bbtnSakla")->click();
        QCOMPARE(boxes.boxes.size(), 1u);
        const ShownBox& box = boxes.boxes.front();
        QCOMPARE(box.kind, BoxKind::Error);
        QCOMPARE(box.title, QStringLiteral("Hata"));
        // The message names the finished file, with the extension added, in the system's path
        // style.
        const QString start = QStringLiteral("Cannot create file \"%1\". ")
                                  .arg(QDir::toNativeSeparators(chosen + ".txt"));
        // the system's reason, in a Turkish system's words whatever the C library speaks
        QCOMPARE(box.text, start + QStringLiteral("Sistem belirtilen yolu bulamıyor."));
        // The missing folder is not created on the way, and the window stays open with its lines,
        // so the user can try another place.
        QVERIFY(QDir(folder.path()).isEmpty());
        QVERIFY(form.isVisible());
        QCOMPARE(listed(form), threeLines);
    }

    void modalDisplay_data() {
        QTest::addColumn<bool>("byButton"); // else the title bar's close box
        QTest::newRow("&Kapat") << true;
        QTest::newRow("close box") << false;
    }
    void modalDisplay() {
        QFETCH(bool, byButton);
        TfSonuc form;
        fillRun(form, threeLines, QString(), 3);
        BoxRecorder boxes;
        // Puts up the wait cursor, as a run would, so that the window has something to replace
        // while it is shown and to bring back afterwards.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        bool checked = false;
        // Has to be arranged before showModal(), which returns only after the window is closed
        // from in here.
        whenModal([&] {
            QVERIFY(form.isVisible());
            QCOMPARE(QApplication::activeModalWidget(), &form);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            failureList(form)->setFocus();
            // Neither Escape nor Return may close the window or press a button, whether the key
            // goes to the list or, for Escape, to the form itself.
            QTest::keyClick(failureList(form), Qt::Key_Escape);
            QTest::keyClick(failureList(form), Qt::Key_Return);
            QTest::keyClick(&form, Qt::Key_Escape);
            QVERIFY(form.isVisible());
            QVERIFY(boxes.boxes.empty());
            child<QPushButton>(form, "bbtnYardim")->setFocus();
            // Return does work on a button that has the focus, though none of the buttons is a
            // default button.
            QTest::keyClick(child<QPushButton>(form, "bbtnYardim"), Qt::Key_Return);
            QCOMPARE(boxes.boxes.size(), 1u);
            QCOMPARE(boxes.boxes.front().title, QStringLiteral("Bilgi"));
            // A failed check leaves just the lambda, not the test, so this flag tells the test
            // that the checks above were passed.
            checked = true;
            if (byButton)
                child<QPushButton>(form, "bbtnKapat")->click();
            else
                form.close();
        });
        form.showModal();
        QVERIFY(checked);
        QVERIFY(form.isHidden());
        // The arrow was put on top of the wait cursor, so closing the window has to bring the wait
        // cursor back.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Undoes the cursor set by this test, so that later tests start without one.
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(listed(form), threeLines);
    }

    // A run on a thread of its own fills the window and shows it: each call is carried out on
    // the window's thread, and the run waits until the user has closed the window.
    void filledAndShownFromAnotherThread() {
        TfSonuc form;
        // A leftover line from an earlier run, which the fill from the other thread has to
        // replace.
        fillRun(form, {QStringLiteral("eski")}, QString(), 1);
        // Written by the run's thread and read on this one, hence atomic.
        std::atomic<bool> returned = false;
        QStringList linesShown;
        QString countShown;
        bool returnedWhileShown = true;
        // Runs on the window's thread and looks every 10 milliseconds whether the run has brought
        // the window up.
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            if (!form.isVisible())
                return;
            // Stopped before the click, so the window is examined and closed once.
            watch.stop();
            linesShown = listed(form);
            countShown = child<QLabel>(form, "lblAdet")->text();
            // Read before the close button is pressed: if showModal() did not block the run, this
            // would already be true.
            returnedWhileShown = returned;
            child<QPushButton>(form, "bbtnKapat")->click();
        });
        watch.start();
        bool otherThread = false;
        std::thread run([&] {
            otherThread = QThread::currentThread() != form.thread();
            fillRun(form, threeLines, QStringLiteral("Aktarılamayan Kayıtların CARİ KOD ları :"),
                    2);
            form.showModal();
            returned = true;
        });
        // Has to keep handling events while it waits, because the run's calls are carried out on
        // this thread. Joining straight away would block both threads, each waiting for the other.
        QTRY_VERIFY(returned);
        run.join();
        QVERIFY(otherThread);
        QCOMPARE(linesShown, threeLines);
        QCOMPARE(countShown, QStringLiteral("2"));
        QVERIFY(!returnedWhileShown);
        QVERIFY(form.isHidden());
        // The reasons crossed the threads together with their lines.
        QCOMPARE(failureList(form)->item(0)->toolTip(), QStringLiteral("reason of 1-->C0001"));
    }

    void screenshot() {
        TfSonuc form;
        // Takes lines from the vehicle import, whose failures show two keys joined by "--"; in the
        // third both keys are empty, which leaves "3-->--".
        fillRun(form,
                {QStringLiteral("1-->34 ABC 123--VF1BB0A0H12345678"),
                 QStringLiteral("2-->06 DEF 45--VF1LM1B0H23456789"), QStringLiteral("3-->--")},
                QStringLiteral("Aktarılamayan Kayıtların PLAKA ve ŞASİ NO ları :"), 1250);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        testing::saveScreenshot(form, QStringLiteral("sonuc"));
        // The second picture shows the save button disabled, with its other icon.
        child<QPushButton>(form, "bbtnSakla")->setEnabled(false);
        testing::saveScreenshot(form, QStringLiteral("sonuc-disabled"));
    }
};

QTEST_MAIN(TestSonuc)
#include "tst_sonuc.moc"
