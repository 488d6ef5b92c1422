#pragma once

// A statement run straight on the SQLite handle behind a Qt connection: binding each value
// through the toolkit costs more than the insert itself. Not part of the engine library's
// interface.

#include "db/SqliteValues.h"

#include <QByteArray>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace garvina {
class Database;
class DatabaseError;
} // namespace garvina

namespace garvina::detail {

class SqliteStatement {
public:
    // Throws DatabaseError where SQLite refuses to prepare it.
    SqliteStatement(const Database& database, sqlite3* connection, const QByteArray& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds each value in turn, as SqliteValues takes it, and runs it; returns the records it
    // changed. Throws DatabaseError.
    int run(const std::vector<const QVariant*>& values);
    // The same for values from..from+count.
    int run(const SqliteValues& values, size_t from, size_t count);

private:
    [[noreturn]] void fail(int code);

    const Database& database_;
    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
    SqliteValues own_; // the values of a run given as QVariants
};

} // namespace garvina::detail
