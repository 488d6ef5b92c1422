/*
 * Checks the drawn icons of the buttons and of the application by looking at their pixels, sizes
 * and files. The table in pictures_data() gives each picture a signature colour, and pictures()
 * looks for that colour in the normal icon and for none at all in the disabled one. The
 * application icon is checked twice, as an icon in memory and as the PNG files written to a
 * scratch folder. sheetOfPictures() draws the pictures on one sheet for a person to look at, and
 * only when an environment variable names a folder.
 */
#include "ButtonPictures.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;

// Lets a Picture be stored in a test table column and fetched back by its type.
Q_DECLARE_METATYPE(garvina::Picture)

namespace {

// How many pixels of the picture are close to the colour.
int pixelsNear(const QImage& image, const QColor& colour) {
    // Each channel may be off by up to 59. Against 0x22, 0xaa, 0x22 (34, 170, 34) a pixel counts
    // with red and blue up to 93 and green from 111 to 229. The alpha limit leaves out
    // half-transparent edge pixels.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 60 &&
                std::abs(pixel.green() - colour.green()) < 60 &&
                std::abs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    }
    return count;
}

// Fully transparent pixels are passed over, so an image without a visible pixel is grey too.
// pictures() excludes that case by comparing the alpha with that of the coloured icon, which must
// have visible pixels.
bool allGrey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 0 &&
                (pixel.red() != pixel.green() || pixel.green() != pixel.blue()))
                return false;
        }
    }
    return true;
}

// One column of the sheet per entry, in this order; the sheet's width in sheetOfPictures() counts
// on six.
const Picture allPictures[] = {Picture::Door,   Picture::Help,     Picture::Save,
                               Picture::Format, Picture::Transfer, Picture::Application};

} // namespace

class TestButtonPictures : public QObject {
    Q_OBJECT

private slots:
    void pictures_data() {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QColor>("signature");
        QTest::newRow("door") << Picture::Door << QColor(0xc6, 0x86, 0x42);
        QTest::newRow("yellow question mark") << Picture::Help << QColor(0xff, 0xd4, 0x00);
        QTest::newRow("red arrow on a sheet") << Picture::Save << QColor(0xe0, 0x20, 0x20);
        QTest::newRow("worksheet") << Picture::Format << QColor(0xbd, 0xd7, 0xee);
        QTest::newRow("green arrow") << Picture::Transfer << QColor(0x22, 0xaa, 0x22);
        QTest::newRow("application") << Picture::Application << QColor(0x22, 0xaa, 0x22);
    }
    void pictures() {
        QFETCH(Picture, picture);
        QFETCH(QColor, signature);
        const QIcon icon = buttonIcon(picture);
        const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(16, 16));
        // Four of the 256 pixels are enough: the colour has to be present, not to dominate.
        QVERIFY(pixelsNear(normal, signature) >= 4);
        QVERIFY(!allGrey(normal));
        QVERIFY(allGrey(disabled));
        // the same shape, greyed: transparent where the picture is
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(disabled.pixelColor(x, y).alpha(), normal.pixelColor(x, y).alpha());
    }

    void applicationIconSizes() {
        const QList<QSize> sizes = applicationIcon().availableSizes();
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY(sizes.contains(QSize(size, size)));
    }

    void applicationIconFiles() {
        QTemporaryDir folder;
        QString error;
        QVERIFY(writeApplicationIcons(folder.path(), &error));
        for (int size : {16, 48, 256}) {
            const QImage written(QStringLiteral("%1/hicolor/%2x%2/apps/garvina-aktar.png")
                                     .arg(folder.path())
                                     .arg(size));
            // A missing or unreadable file loads as a null image of size 0 x 0, so this also
            // proves that the file was written.
            QCOMPARE(written.size(), QSize(size, size));
        }
    }

    void applicationIconFilesThatCannotBeWritten() {
        QTemporaryDir folder;
        QFile blocker(folder.filePath(QStringLiteral("hicolor")));
        // A file of that name stops the folder from being made whatever rights the user has, which
        // a write-protected folder would not do for root.
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        QString error;
        QVERIFY(!writeApplicationIcons(folder.path(), &error));
        QVERIFY2(error.contains(QStringLiteral("garvina-aktar.png yazılamadı")), qPrintable(error));
    }

    void sheetOfPictures() {
        const QString folder = qEnvironmentVariable("GARVINA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("GARVINA_SCREENSHOT_DIR not set");
        // Six columns of 72 give 432 pixels: the last picture starts at 4 + 5 * 72 = 364 and ends
        // at 428, which leaves the same margin of 4 as on the left.
        QImage sheet(6 * 72, 3 * 72 + 8, QImage::Format_ARGB32);
        sheet.fill(QColor(0xef, 0xef, 0xef));
        QPainter painter(&sheet);
        int x = 4;
        for (Picture picture : allPictures) {
            painter.drawImage(x, 4, drawPicture(picture, 64));
            // The 16 pixel drawing is enlarged four times, so that its single pixels can be seen
            // beside the one drawn at 64.
            painter.drawImage(QRect(x, 76, 64, 64), drawPicture(picture, 16));
            painter.drawImage(QRect(x, 148, 64, 64), greyed(drawPicture(picture, 16)));
            x += 72;
        }
        painter.end();
        QDir().mkpath(folder);
        QVERIFY(sheet.save(QDir(folder).filePath(QStringLiteral("pictures.png"))));
    }
};

QTEST_MAIN(TestButtonPictures)
#include "tst_buttonpictures.moc"
