#include "Answerers.h"
#include "DialogFont.h"
#include "FileNameEdit.h"
#include "OffWindowThread.h"
#include "TestDatabases.h"
#include "WindowTesting.h"
#include "XlsFixture.h"
#include "uAktar.h"
#include "uSonuc.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace garvina;
using namespace garvina::test;
using garvina::testing::child;

namespace {

const Rows labour = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"},
                     {"01010", "GRV", "M100", "Yağ değişimi", "450,5", 1},
                     {"01020", "GRV", "M100", "Balata", 900, 2}};

// The import window, its result window, and what a user sees of them as they work.
struct ImportWindow {
    explicit ImportWindow(const QString& settingsPath) : fAktar(settingsPath) {
        fAktar.setResultWindow(fSonuc);
        fAktar.show();
    }
    QProgressBar* bar() { return child<QProgressBar>(fAktar, "pbAktar"); }
    QPushButton* button(const char* name) { return child<QPushButton>(fAktar, name); }
    // What the window says it waits for: the text on its progress bar, where it shows one.
    QString status() {
        return bar()->isVisible() && bar()->isTextVisible() ? bar()->text() : QString();
    }
    bool busyCursor() const {
        return QApplication::overrideCursor() &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    // Calls `look` every 20 ms while `action` runs.
    void watching(const std::function<void()>& look, const std::function<void()>& action) {
        QTimer ticker;
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, look);
        ticker.start();
        action();
    }
    // Connects to the server's listing and picks database, the labour kind and the workbook.
    void prepareLabour(const TestServer& server, const QString& database, const QString& workbook) {
        child<QLineEdit>(fAktar, "EditServer")->setText(server.server);
        button("BitBtn1")->click();
        auto* list = child<QComboBox>(fAktar, "dblcboxFirmalar");
        list->hidePopup();
        list->setCurrentText(database);
        child<QGroupBox>(fAktar, "rgSecenekler")->findChildren<QRadioButton*>().at(2)->click();
        child<FileNameEdit>(fAktar, "rxfeKaynakDosya")->setFileName(workbook);
    }

    TfAktar fAktar;
    TfSonuc fSonuc;
};

// The import window of a program whose logins wait `seconds`, its server one that accepts and
// never answers.
struct SilentServerWindow {
    explicit SilentServerWindow(int seconds)
        : window(testing::writeSettingsFile(
              dir.path(),
              QStringLiteral("[SERVER]\nBaglantiZamanAsimi=%1\n").arg(seconds).toUtf8())) {
        child<QLineEdit>(window.fAktar, "EditServer")
            ->setText(QStringLiteral("postgresql://127.0.0.1:%1").arg(silent.port()));
    }
    QTemporaryDir dir;
    const LocalSocket silent{true};
    ImportWindow window;
};

bool anError(const BoxRecorder& boxes) {
    return std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                       [](const ShownBox& box) { return box.kind == BoxKind::Error; });
}

} // namespace

// The import window as a user meets it: what it says while it waits, what the keyboard
// reaches, and what a cancel or a stop does.
class TestImportWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDialogFont(*qApp); }

    // A server that accepts and never answers: the window says that it connects, under the
    // busy cursor, with "&Kapat" still to hand, then says in Turkish how long it waited.
    void aSilentServer() {
        SilentServerWindow silent(2);
        ImportWindow& window = silent.window;
        BoxRecorder boxes;
        int ticks = 0;
        bool toldAlways = true;
        window.watching(
            [&] {
                ++ticks;
                toldAlways = toldAlways && window.status() == u"Sunucuya bağlanılıyor…" &&
                             window.busyCursor() && !window.button("BitBtn1")->isEnabled() &&
                             window.button("bbtnKapat")->isEnabled();
            },
            [&] { window.button("BitBtn1")->click(); });
        QVERIFY2(ticks >= 10, "the window did not go on while it waited");
        QVERIFY(toldAlways);
        QCOMPARE(window.status(), QString());
        QVERIFY(!window.bar()->isVisible());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(window.button("BitBtn1")->isEnabled());
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QVERIFY2(boxes.boxes[0].text.startsWith("Hata:Sunucu 2 saniye içinde yanıt vermedi: "),
                 qPrintable(boxes.boxes[0].text));
    }

    // "&Kapat" while the window waits gives up the wait at once, quietly; the window stays
    // for another try, and a second "&Kapat" closes it.
    void kapatGivesUpTheWait() {
        SilentServerWindow silent(4);
        ImportWindow& window = silent.window;
        BoxRecorder boxes;
        QElapsedTimer waited;
        window.watching(
            [&] {
                if (window.status() == u"Sunucuya bağlanılıyor…")
                    window.button("bbtnKapat")->click();
            },
            [&] {
                waited.start();
                window.button("BitBtn1")->click();
            });
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(boxes.boxes.empty());
        QVERIFY(window.fAktar.isVisible());
        QCOMPARE(window.status(), QString());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(window.button("BitBtn1")->isEnabled());
        QCOMPARE(child<QComboBox>(window.fAktar, "dblcboxFirmalar")->count(), 0);
        QVERIFY(givenUpWorkRuns());
        window.button("bbtnKapat")->click();
        QVERIFY(!window.fAktar.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!givenUpWorkRuns(), 10000);
    }

    // Enter in the password field presses "Sunucuya Bağlan".
    void enterInThePasswordConnects() {
        const TestServer server = testServers().first();
        const QString database = createCompanyDatabase(server, "gui");
        QTemporaryDir dir;
        ImportWindow window(dir.filePath("yok.ini"));
        child<QLineEdit>(window.fAktar, "EditServer")->setText(server.server);
        BoxRecorder boxes;
        auto* password = child<QLineEdit>(window.fAktar, "EditPassword");
        password->setFocus();
        QTest::keyClicks(password, "gizli");
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Sunucuya Bağlandı!. Firma seçiniz"));
        QVERIFY(child<QComboBox>(window.fAktar, "dblcboxFirmalar")->findText(database) >= 0);
    }

    // Cancelling the password box of a protected workbook ends the run without a word: the
    // user chose it. Nothing is written, no result shows.
    void cancelledPasswordEndsQuietly() {
        const TestServer server = testServers().first();
        const QString database = createCompanyDatabase(server, "gui");
        QTemporaryDir dir;
        Book book;
        book.sheets = {{"Sayfa1", labour}};
        book.encryption = Encryption::Rc4;
        book.password = "gizli";
        const QString workbook = writeWorkbook(book, dir.path(), "İşçilik İzmir.xls");
        ImportWindow window(dir.filePath("yok.ini"));
        BoxRecorder boxes;
        window.prepareLabour(server, database, workbook);
        PasswordRecorder passwords({std::nullopt});
        bool resultShown = false;
        window.watching([&] { resultShown = resultShown || window.fSonuc.isVisible(); },
                        [&] { window.button("bbtnAktar")->click(); });
        QCOMPARE(passwords.asked.size(), size_t(1));
        QVERIFY2(!anError(boxes), qPrintable(boxes.boxes.back().text));
        QVERIFY(!resultShown);
        QVERIFY(window.button("bbtnAktar")->isEnabled());
        auto db = openDatabase(server, database);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM FRT").toInt(), 0);
    }

    // "&Evet" to stopping a run: the window says at once that it stops, and says no more
    // once the run has ended.
    void aStopSaysSoAtOnce() {
        const TestServer server = testServers().first();
        const QString database = createCompanyDatabase(server, "gui");
        slowDownWrites(server, database);
        QTemporaryDir dir;
        ImportWindow window(dir.filePath("yok.ini"));
        BoxRecorder boxes;
        window.prepareLabour(server, database, writeWorkbook(manyLabourRows(20000), dir.path()));
        bool asked = false;
        QString statusBefore;
        QString statusAfter;
        window.watching(
            [&] {
                if (window.fSonuc.isVisible()) {
                    window.fSonuc.close();
                } else if (!asked && window.bar()->isVisible() && window.bar()->value() > 50) {
                    asked = true;
                    statusBefore = window.status();
                    window.button("bbtnKapat")->click();
                    statusAfter = window.status();
                    testing::saveScreenshot(window.fAktar, QStringLiteral("fAktar-stopping"));
                }
            },
            [&] { window.button("bbtnAktar")->click(); });
        QVERIFY(asked);
        QCOMPARE(boxes.boxes.back().text, QStringLiteral("Aktarım durdurulsun mu?"));
        QCOMPARE(statusBefore, QString());
        QCOMPARE(statusAfter, QStringLiteral("Durduruluyor…"));
        QCOMPARE(window.status(), QString());
        QVERIFY(!window.bar()->isVisible());
        QVERIFY(window.fAktar.isVisible());
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
