#include "ApplicationSetup.h"
#include "MessageBoxes.h"
#include "ProgramWindows.h"
#include "WindowTesting.h"
#include "XServer.h"
#include "uSonuc.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>

using namespace garvina;
using garvina::testing::whenModal;

Q_DECLARE_METATYPE(garvina::BoxKind)

namespace {

testing::XServer* server = nullptr;

// The values of a window's property as the X server holds it.
class XProperty {
public:
    XProperty(const QWidget& window, const char* name) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11->connection();
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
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
constexpr quint32 minimiseFunction = 0x08, maximiseFunction = 0x10;
constexpr quint32 minimiseBox = 0x20, maximiseBox = 0x40;

void saveDesktop(const QString& name) {
    const QString folder = qEnvironmentVariable("GARVINA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + ".png"));
}

} // namespace

// The windows on a real X server, as a desktop and its window manager see them.
class TestXWindows : public QObject {
    Q_OBJECT

private slots:
    void init() {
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
        QVERIFY(motif[0] & functionsGiven);
        QVERIFY(!(motif[1] & (minimiseFunction | maximiseFunction)));
        QVERIFY(motif[0] & decorationsGiven);
        QVERIFY(!(motif[2] & (minimiseBox | maximiseBox)));
        // WM_NORMAL_HINTS: flags, x, y, width, height, minimum width and height, maximum ones
        const std::vector<quint32> sizes = XProperty(*shown, "WM_NORMAL_HINTS").words();
        QVERIFY(sizes.size() >= 9);
        const QSize client = shown->size() * shown->devicePixelRatio();
        QCOMPARE(QSize(int(sizes[5]), int(sizes[6])), client);
        QCOMPARE(QSize(int(sizes[7]), int(sizes[8])), client);
        if (!server->windowManagerRuns())
            return;
        QTRY_VERIFY(!XProperty(*shown, "_NET_WM_ALLOWED_ACTIONS").words().empty());
        const XProperty actions(*shown, "_NET_WM_ALLOWED_ACTIONS");
        QStringList allowed;
        for (quint32 atom : actions.words())
            allowed += atomName(atom);
        QVERIFY2(allowed.contains("_NET_WM_ACTION_CLOSE"), qPrintable(allowed.join(u' ')));
        for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                    "_NET_WM_ACTION_RESIZE"})
            QVERIFY2(!allowed.contains(QString::fromLatin1(refused)),
                     qPrintable(allowed.join(u' ')));
        QTest::qWait(200); // the frame drawn
        saveDesktop(QStringLiteral("x-") + name);
    }
};

int main(int argc, char* argv[]) {
    testing::XServer xServer;
    server = &xServer;
    qputenv("QT_QPA_PLATFORM", xServer.problem().isEmpty() ? "xcb" : "offscreen");
    QApplication application(argc, argv);
    setUpApplication(application);
    TestXWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xwindows.moc"
