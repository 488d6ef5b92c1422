/*
 * Shows the program's windows and dialogs on a real X server and compares what the server and
 * window manager hold for them (titles, size limits, permitted actions, framed position) with what
 * is expected. The server has to be up before the application object exists, because the Qt
 * platform is chosen from its state; without a usable server the tests are skipped. Modal dialogs
 * block their caller, so a check is queued first, runs while the dialog is open, stores its
 * findings and closes it, and the test judges them afterwards. Checks that depend on a window
 * manager run only where one is running.
 */
#include "ApplicationSetup.h"
#include "FileNameEdit.h"
#include "MessageBoxes.h"
#include "PasswordBox.h"
#include "ProgramWindows.h"
#include "WindowTesting.h"
#include "XServer.h"
#include "uSonuc.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

using namespace garvina;
using garvina::testing::whenModal;

// Lets a BoxKind travel through the QVariant behind addColumn and QFETCH; it has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(garvina::BoxKind)

namespace {

// Points at the object on main's stack and is set before any test runs, so the tests use it
// without a null check.
testing::XServer* server = nullptr;

// The values of a window's property as the X server holds it.
class XProperty {
public:
    // Both requests wait for their replies, so the object is a snapshot taken at construction. To
    // see a later change, build a new one, as the QTRY checks do on each attempt.
    XProperty(const QWidget& window, const char* name) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11->connection();
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        // The limit counts 32-bit units, so up to 16384 bytes are read. A property nobody has set
        // comes back with format 0, which leaves both members empty.
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                    atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                   nullptr);
        if (reply && reply->format == 8)
            bytes_ = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
        if (reply && reply->format == 32) {
            const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply));
            // The length is in bytes and xcb packs these values in four bytes each, so 72 bytes
            // give 18 words.
            words_.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        free(atom);
    }
    QString text() const { return QString::fromUtf8(bytes_); }
    const std::vector<quint32>& words() const { return words_; }

private:
    QByteArray bytes_;
    std::vector<quint32> words_;
};

// Atom numbers are handed out by the running server, so only names can be compared with constants.
// The name in the reply has no terminating zero, hence the explicit length; a failed lookup gives
// an empty string.
QString atomName(xcb_atom_t atom) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(
        x11->connection(), xcb_get_atom_name(x11->connection(), atom), nullptr);
    const QString name = reply ? QString::fromLatin1(xcb_get_atom_name_name(reply),
                                                     xcb_get_atom_name_name_length(reply))
                               : QString();
    free(reply);
    return name;
}

// Rows shared by titles and fixedBorder; the latter ignores the title column.
void addWindows() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("fAktar") << "fAktar"
                            << "Veri Aktarımı  ( Excel --> Garvina )";
    QTest::newRow("fSonuc") << "fSonuc"
                            << "Aktarım Sonucu";
    QTest::newRow("fFormat") << "fFormat"
                             << "  İşçilik Tanımları Excel Formatı";
}

// Motif's window-manager hints: flags, functions, decorations.
constexpr quint32 functionsGiven = 1, decorationsGiven = 2;
// These bits belong to the functions word, motif[1]; the two below belong to the decorations word,
// motif[2].
constexpr quint32 minimiseFunction = 0x08, maximiseFunction = 0x10;
constexpr quint32 minimiseBox = 0x20, maximiseBox = 0x40;

// Does nothing unless GARVINA_SCREENSHOT_DIR is set. Grabbing window 0 takes the whole screen,
// frames included. The scale is part of the file name so that runs at different scales keep
// separate pictures: "x-save" at scale 2 becomes x-save-scale2.png.
void saveDesktop(const QString& name) {
    const QString folder = qEnvironmentVariable("GARVINA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(QStringLiteral("%1-scale%2.png").arg(name, scale)));
}

// Where a dialog stands once the window manager has framed it, and the room it had.
struct Placed {
    QRect frame;
    QRect available;
    // Stays false if no modal dialog was found or it was never exposed, so it must be checked
    // before the rectangles are trusted.
    bool seen = false;
};

// The frame the window manager gives every window, as far as one shown tells.
QMargins windowFrame() {
    // A window with null margins has not been framed yet and tells nothing, so it is passed over.
    // With no framed window at all the result is null margins, and the dialog is measured by its
    // bare geometry.
    for (const QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && shown->windowHandle() &&
            !shown->windowHandle()->frameMargins().isNull())
            return shown->windowHandle()->frameMargins();
    return {};
}

// Looks at the modal dialog about to open once it has been framed and placed, then closes it,
// whatever it found. Where the toolkit has not learnt the dialog's own frame in time, as on a
// loaded machine, the frame of the other windows stands for it.
void placeOfNextDialog(Placed& placed, const QString& name) {
    // The callback runs after this function has returned, so name is copied, while placed is a
    // reference and must outlive the dialog.
    whenModal([&placed, name] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        const bool exposed = QTest::qWaitForWindowExposed(dialog);
        // Without a window manager no frame will ever come, so the wait is skipped and
        // frameGeometry is used as it is.
        const bool framed = !server->windowManagerRuns() || QTest::qWaitFor([&] {
            return dialog->frameGeometry() != dialog->geometry();
        });
        QTest::qWait(200); // placed again after its own show, and drawn
        // Margins of 4, 24, 4, 4 (left, top, right, bottom) turn a 400×200 dialog at 100,100 into
        // a 408×228 frame at 96,76.
        const QRect frame =
            framed ? dialog->frameGeometry() : dialog->geometry().marginsAdded(windowFrame());
        placed = {frame, dialog->screen()->availableGeometry(), exposed};
        saveDesktop(QStringLiteral("x-") + name);
        // Closing ends the dialog's own event loop; without it the call that opened the dialog
        // would not return and the test would hang.
        dialog->close();
    });
}

// A failure list whose lines a save dialog can be asked for.
void fillOneLine(TfSonuc& result) {
    result.clearLines();
    result.addLine(QStringLiteral("1-->GRV--01010"), QStringLiteral("Bu anahtarla bir kayıt var"));
    result.setHeader(QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :"));
    result.setCount(2);
}

const QString longReason = QStringLiteral(
    "Cannot create file \"/home/kullanici/Belgeler/Garvina aktarımları/2024/İzmir şubesi/"
    "aktarılamayan_kayıtlar_ilk_deneme_stok_tanımları.txt\". Sistem belirtilen yolu bulamıyor.");

} // namespace

// The windows on a real X server, as a desktop and its window manager see them.
class TestXWindows : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Run before each data row. It also keeps the tests off the offscreen platform, where the
        // X11 native interface that XProperty relies on is null.
        if (!server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no X server: ") + server->problem()));
    }

    // The title bar shows the caption alone, with nothing of the program's name added.
    void titles_data() { addWindows(); }
    void titles() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        const auto shown = testing::programWindow(name);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QCOMPARE(XProperty(*shown, "_NET_WM_NAME").text(), title);
        // The window manager writes this property in its own time, so the comparison is retried
        // until it matches or times out.
        if (server->windowManagerRuns())
            QTRY_COMPARE(XProperty(*shown, "_NET_WM_VISIBLE_NAME").text(), title);
    }

    void boxTitles_data() {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("error") << BoxKind::Error << "Hata";
        QTest::newRow("warning") << BoxKind::Warning << "Uyarı";
        QTest::newRow("information") << BoxKind::Information << "Bilgi";
        QTest::newRow("confirmation") << BoxKind::Confirmation << "Onay";
        QTest::newRow("plain") << BoxKind::Plain << "Veri Aktarımı";
    }
    void boxTitles() {
        QFETCH(BoxKind, kind);
        QFETCH(QString, title);
        QString shownTitle;
        // Queued before showBox, which blocks until the box closes. The comparison waits until
        // afterwards, because a failing QCOMPARE in here would leave only the lambda and skip the
        // close. If the box was never exposed, shownTitle stays empty and the comparison fails.
        whenModal([&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            if (QTest::qWaitForWindowExposed(box))
                shownTitle = XProperty(*box, "_NET_WM_NAME").text();
            box->close();
        });
        showBox(nullptr, kind, QStringLiteral("Firma seçiniz!"));
        QCOMPARE(shownTitle, title);
    }

    // A fixed dialog border: no window manager is offered a minimise or maximise box, nor a
    // size other than the window's own.
    void fixedBorder_data() { addWindows(); }
    void fixedBorder() {
        QFETCH(QString, name);
        const auto shown = testing::programWindow(name);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const std::vector<quint32> motif = XProperty(*shown, "_MOTIF_WM_HINTS").words();
        QVERIFY(motif.size() >= 3);
        // The flag says that the functions word counts. Without it, cleared bits in motif[1] would
        // forbid nothing; the same holds for the decorations below.
        QVERIFY(motif[0] & functionsGiven);
        QVERIFY(!(motif[1] & (minimiseFunction | maximiseFunction)));
        QVERIFY(motif[0] & decorationsGiven);
        QVERIFY(!(motif[2] & (minimiseBox | maximiseBox)));
        // WM_NORMAL_HINTS: flags, x, y, width, height, minimum width and height, maximum ones
        const std::vector<quint32> sizes = XProperty(*shown, "WM_NORMAL_HINTS").words();
        QVERIFY(sizes.size() >= 9);
        // The hints are in device pixels but the widget's size is not: 400×300 at a ratio of 2
        // must appear as 800×600.
        const QSize client = shown->size() * shown->devicePixelRatio();
        // Minimum and maximum both equal to the present size leave no other size to choose.
        QCOMPARE(QSize(int(sizes[5]), int(sizes[6])), client);
        QCOMPARE(QSize(int(sizes[7]), int(sizes[8])), client);
        if (!server->windowManagerRuns())
            return;
        // The list appears only after the window manager has taken the window on, so wait for it
        // before reading it once.
        QTRY_VERIFY(!XProperty(*shown, "_NET_WM_ALLOWED_ACTIONS").words().empty());
        const XProperty actions(*shown, "_NET_WM_ALLOWED_ACTIONS");
        QStringList allowed;
        for (quint32 atom : actions.words())
            allowed += atomName(atom);
        // Finding an action that must be there proves that the list and its names were really
        // read; otherwise the absences checked next could pass on empty names.
        QVERIFY2(allowed.contains("_NET_WM_ACTION_CLOSE"), qPrintable(allowed.join(u' ')));
        for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                    "_NET_WM_ACTION_RESIZE"})
            QVERIFY2(!allowed.contains(QString::fromLatin1(refused)),
                     qPrintable(allowed.join(u' ')));
        QTest::qWait(200); // the frame drawn
        saveDesktop(QStringLiteral("x-") + name);
    }

    // Every dialog the program opens stands inside the screen's available area, title bar and
    // border too, at any scale (the test runs again at QT_SCALE_FACTOR=2 on its 1024×768).
    void dialogsFitTheScreen_data() {
        QTest::addColumn<QString>("dialog");
        for (const char* dialog :
             {"browse", "save", "password", "error", "plain", "confirmation", "help"})
            QTest::newRow(dialog) << QString::fromLatin1(dialog);
    }
    void dialogsFitTheScreen() {
        QFETCH(QString, dialog);
        const auto importWindow = testing::programWindow(QStringLiteral("fAktar"));
        importWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(importWindow.get()));
        TfSonuc result;
        fillOneLine(result);
        // The default serves the "error" and "plain" rows; the other rows replace it below. The
        // lambdas hold references to locals, so they may be called only within this test.
        std::function<void()> open = [&] {
            showBox(importWindow.get(), dialog == u"error" ? BoxKind::Error : BoxKind::Plain,
                    dialog == u"error" ? longReason : QStringLiteral("Firma seçiniz!"));
        };
        if (dialog == u"browse") {
            open = [&] {
                testing::child<FileNameEdit>(*importWindow, "rxfeKaynakDosya")
                    ->browseButton()
                    ->click();
            };
        } else if (dialog == u"save") {
            result.show();
            QVERIFY(QTest::qWaitForWindowExposed(&result));
            open = [&] { testing::child<QPushButton>(result, "bbtnSakla")->click(); };
        } else if (dialog == u"password") {
            open = [&] {
                askPassword(importWindow.get(),
                            QStringLiteral("\"/home/kullanici/İzmir/İşçilik.xls\" parola ile "
                                           "korunuyor.\nParolayı yazınız:"));
            };
        } else if (dialog == u"help") {
            open = [&] { showInformation(importWindow.get(), resultHelpText()); };
        } else if (dialog == u"confirmation") {
            open = [&] { confirm(importWindow.get(), QStringLiteral("Aktarım durdurulsun mu?")); };
        }
        Placed placed;
        // Must come before open(), which returns only once the queued callback has measured and
        // closed the dialog.
        placeOfNextDialog(placed, dialog);
        open();
        QVERIFY(placed.seen);
        // Both rectangles are in scaled units. On a 1024×768 screen at scale 2 there is at most
        // 512×384 of room, so a frame 600 wide that fits at scale 1 fails here.
        QVERIFY2(placed.available.contains(placed.frame),
                 qPrintable(QStringLiteral("%1,%2 %3×%4 outside %5×%6")
                                .arg(placed.frame.x())
                                .arg(placed.frame.y())
                                .arg(placed.frame.width())
                                .arg(placed.frame.height())
                                .arg(placed.available.width())
                                .arg(placed.available.height())));
    }
};

int main(int argc, char* argv[]) {
    // Declared before the application so that it is destroyed after it, keeping the server there
    // while the application shuts down.
    testing::XServer xServer;
    server = &xServer;
    // Read when QApplication is constructed, so it has to be set first. The offscreen platform
    // lets the program start without a server and report its tests as skipped.
    qputenv("QT_QPA_PLATFORM", xServer.problem().isEmpty() ? "xcb" : "offscreen");
    qputenv("LANG", "tr_TR.UTF-8"); // as a Turkish user sees the toolkit's dialogs
    QApplication application(argc, argv);
    setUpApplication(application);
    TestXWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xwindows.moc"
