#pragma once

// A statement run straight on the SQLite handle behind a Qt connection: binding each value
// through the toolkit costs more than the insert itself. Not part of the engine library's
// interface.

#include "Error.h"
#include "db/SqliteValues.h"

#include <QByteArray>
#include <QVariant>

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace garvina {
class Database;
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
    // As run(), but an error comes back rather than thrown: the rows of a run may be refused
    // a million times over.
    std::variant<int, DatabaseError> attempt(const SqliteValues& values, size_t from, size_t count);

private:
    DatabaseError error(int code);

    const Database& database_;
    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
    SqliteValues own_; // the values of a run given as QVariants
    std::optional<DatabaseError> lastError_;
    int lastErrorCode_ = 0;
    std::string lastErrorWords_; // SQLite's words for lastError_
};

} // namespace garvina::detail
