// Reads a workbook and every cell text of its first six columns down to the first empty key,
// as an import run does, without a database.
#include "CellText.h"
#include "Error.h"
#include "Regional.h"
#include "workbook/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace garvina;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_read WORKBOOK\n", stderr);
        return 64;
    }
    const Regional regional = Regional::system();
    QElapsedTimer timer;
    timer.start();
    try {
        const Workbook book = Workbook::open(QString::fromLocal8Bit(argv[1]));
        const qint64 openMs = timer.elapsed();
        const Worksheet& sheet = book.firstWorksheet();
        qint64 characters = 0;
        int row = 2;
        for (; !cellText(sheet, row, 1, 15, regional).isEmpty(); ++row)
            for (int column = 1; column <= 6; ++column)
                characters += trimmedCellText(sheet, row, column, regional).size();
        std::printf("rows %d characters %lld open_ms %lld total_ms %lld\n", row - 2,
                    static_cast<long long>(characters), static_cast<long long>(openMs),
                    static_cast<long long>(timer.elapsed()));
    } catch (const Error& e) {
        std::fprintf(stderr, "Hata: %s\n", e.what());
        return 2;
    }
    return 0;
}
