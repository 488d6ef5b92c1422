// The same labour rows the benchmark workbook holds, inserted straight into FRT in one
// transaction: the floor an import of that workbook can be compared with.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

// Times prepare, row inserts and commit together; opening the database and setting its journal
// mode fall before the timer starts. The table FRT must exist already, since nothing here creates
// it. The values follow from the row number, so equal runs insert equal rows: row 1 is F0000001
// with M001, 0.75 and 100.25, while row 40 wraps round to M000. ROWS that is not a number reads as
// 0, so the loop inserts nothing. A failed insert returns 2 before the commit, which leaves none
// of the transaction's rows in the table.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: bench_inserts DATABASE.sqlite ROWS\n", stderr);
        return 64;
    }
    const int rows = QString::fromLatin1(argv[2]).toInt();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 2;
    }
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    QElapsedTimer timer;
    timer.start();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO FRT(FRT_KODU,MODEL_KODU,FRT_ADI,FRT_ZAMAN,BIRIM_FIYAT_TL,KDV,KBMY) "
        "VALUES(?,?,?,?,?,?,?)"));
    for (int i = 1; i <= rows; ++i) {
        insert.bindValue(0, QStringLiteral("F%1").arg(i, 7, 10, QLatin1Char('0')));
        insert.bindValue(1, QStringLiteral("M%1").arg(i % 40, 3, 10, QLatin1Char('0')));
        insert.bindValue(2, QStringLiteral("İşçilik tanımı %1").arg(i));
        insert.bindValue(3, 0.5 + (i % 12) * 0.25);
        insert.bindValue(4, 100 + (i % 997) * 0.25);
        insert.bindValue(5, 18.0);
        insert.bindValue(6, QStringLiteral("K"));
        if (!insert.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(insert.lastError().text()));
            return 2;
        }
    }
    db.commit();
    std::printf("rows %d total_ms %lld\n", rows, static_cast<long long>(timer.elapsed()));
    return 0;
}
