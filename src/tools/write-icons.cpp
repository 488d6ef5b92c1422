// Writes the program's icon as an icon theme's files, for installing beside the desktop entry.
#include "ButtonPictures.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: write-icons FOLDER\n", stderr);
        return 64;
    }
    QString error;
    if (!garvina::writeApplicationIcons(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "Hata: %s\n", qPrintable(error));
        return 2;
    }
    return 0;
}
