/*
 * Draws the button pictures and the program icon as vector shapes, so each size is rendered afresh
 * instead of being scaled from a bitmap. drawPicture() is the common source: buttonIcon() pairs
 * its images with greyed copies, while applicationIcon() and writeApplicationIcons() use it with
 * one shared list of sizes.
 */
#include "ButtonPictures.h"

#include "PictureDrawing.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace garvina {

namespace {

constexpr int applicationSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Coordinates are in a 16 by 16 grid, whatever the image size. In the combined pictures the arrow
// comes last because its rectangle overlaps the others and must lie on top.
void drawOnGrid(QPainter& painter, Picture picture) {
    switch (picture) {
    case Picture::Door: drawDoor(painter); break;
    case Picture::Help: drawQuestionMark(painter); break;
    case Picture::Save: drawSaveSheet(painter); break;
    case Picture::Format: drawWorksheet(painter, QRectF(0.5, 1.5, 15, 13)); break;
    case Picture::Transfer:
        drawDatabase(painter, QRectF(7, 2.5, 8.5, 13));
        drawGreenArrow(painter, QRectF(0.5, 4.5, 9.5, 8));
        break;
    case Picture::Application:
        drawWorksheet(painter, QRectF(0.5, 0.5, 10.5, 9));
        drawDatabase(painter, QRectF(9, 6, 6.5, 9.5));
        drawGreenArrow(painter, QRectF(3, 8.5, 7.5, 6.5));
        break;
    }
}

} // namespace

QImage drawPicture(Picture picture, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the grid to pixels: at size 32 the factor is 2, and the worksheet at (0.5, 1.5) sized
    // 15 by 13 lands at (1, 3) sized 30 by 26.
    painter.scale(size / 16.0, size / 16.0);
    drawOnGrid(painter, picture);
    return image;
}

QImage greyed(const QImage& image) {
    // Without premultiplied alpha, the colour can be replaced while the alpha stays as it is.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Squeezes brightness into 110 to 235, a pale, low-contrast range: black gives 110, a
            // grey of 128 gives 172 and white gives 235.
            const int level = 110 + qGray(line[x]) * 125 / 255;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

QIcon buttonIcon(Picture picture) {
    QIcon icon;
    for (int size : {16, 32}) {
        const QImage image = drawPicture(picture, size);
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(greyed(image)), QIcon::Disabled);
    }
    return icon;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : applicationSizes)
        icon.addPixmap(QPixmap::fromImage(drawPicture(Picture::Application, size)));
    return icon;
}

bool writeApplicationIcons(const QString& folder, QString* error) {
    for (int size : applicationSizes) {
        const QString apps = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
        QFile file(apps + QStringLiteral("/garvina-aktar.png"));
        // The order matters: the folder must exist before the file opens, and the file must be
        // open before the image is saved into it. The first failure ends the export, and sizes
        // already written stay on disk.
        const bool written = QDir().mkpath(apps) && file.open(QIODevice::WriteOnly) &&
                             drawPicture(Picture::Application, size).save(&file, "PNG");
        if (!written) {
            if (error)
                *error =
                    QStringLiteral("%1 yazılamadı: %2").arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}

} // namespace garvina
