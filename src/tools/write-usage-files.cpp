// write-usage-files MANPAGE COMPLETION: writes the manual page and the bash completion of
// garvina-aktar from the table that also gives its --help.
#include "BashCompletion.h"
#include "ManualPage.h"

#include <QSaveFile>

#include <cstdio>

namespace {

bool write(const char* path, const QString& text) {
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "Hata: '%s' yazılamadı: %s\n", path, qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: write-usage-files MANPAGE COMPLETION\n", stderr);
        return 64;
    }
    return write(argv[1], garvina::manualPage()) && write(argv[2], garvina::bashCompletion()) ? 0
                                                                                              : 2;
}
