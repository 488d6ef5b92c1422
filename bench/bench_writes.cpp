// SQLite's own cost of writing rows into FRT, the floor below any import of them: the rows of a
// CSV (as labour_csv.py --frt writes it) are read into memory first, then written through one
// prepared INSERT, ROWS_PER_STATEMENT rows at a time, committed every 250 ms as the import
// commits. Prints "seconds S" for the writing alone.
//
//     bench_writes DATABASE.sqlite ROWS.csv ROWS_PER_STATEMENT
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// The fields of a line of CSV that quotes a field only where it holds a comma.
Row fieldsOf(const std::string& line) {
    Row fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// FRT_ZAMAN, BIRIM_FIYAT_TL and KDV are numbers, the rest texts.
bool isNumber(size_t field) { return field >= 3 && field <= 5; }

std::string insertFor(int rows) {
    std::string text = "INSERT INTO FRT(FRT_KODU,MODEL_KODU,FRT_ADI,FRT_ZAMAN,BIRIM_FIYAT_TL,KDV,"
                       "KBMY) VALUES";
    for (int row = 0; row < rows; ++row)
        text += row == 0 ? "(?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?)";
    return text;
}

bool exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: bench_writes DATABASE.sqlite ROWS.csv ROWS_PER_STATEMENT\n", stderr);
        return 64;
    }
    const int perStatement = std::atoi(argv[3]);
    std::ifstream csv(argv[2]);
    std::vector<Row> rows;
    for (std::string line; std::getline(csv, line);)
        rows.push_back(fieldsOf(line));
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    if (perStatement < 1 || sqlite3_open(argv[1], &db) != SQLITE_OK ||
        !exec(db, "PRAGMA journal_mode=WAL") ||
        sqlite3_prepare_v2(db, insertFor(perStatement).c_str(), -1, &insert, nullptr) !=
            SQLITE_OK) {
        std::fprintf(stderr, "%s\n", db ? sqlite3_errmsg(db) : "no database");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    auto committed = start;
    exec(db, "BEGIN IMMEDIATE");
    const size_t whole = rows.size() / size_t(perStatement) * size_t(perStatement);
    for (size_t first = 0; first < whole; first += size_t(perStatement)) {
        int position = 1;
        for (size_t r = first; r < first + size_t(perStatement); ++r)
            for (size_t f = 0; f < rows[r].size(); ++f, ++position) {
                const std::string& value = rows[r][f];
                if (isNumber(f))
                    sqlite3_bind_double(insert, position, std::atof(value.c_str()));
                else
                    sqlite3_bind_text(insert, position, value.data(), int(value.size()),
                                      SQLITE_STATIC);
            }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return 2;
        }
        sqlite3_reset(insert);
        if (const auto now = std::chrono::steady_clock::now();
            now - committed >= std::chrono::milliseconds(250)) {
            exec(db, "COMMIT");
            exec(db, "BEGIN IMMEDIATE");
            committed = now;
        }
    }
    if (!exec(db, "COMMIT"))
        return 2;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("rows %zu seconds %.3f\n", whole, took.count());
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return 0;
}
