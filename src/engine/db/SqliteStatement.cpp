/*
 * Runs one prepared statement again and again on a raw SQLite handle and turns SQLite's refusals
 * into DatabaseError. Both forms of run() come down to attempt(), which binds, steps once and
 * resets; run() throws what attempt() returns. error() reads code and words from the connection,
 * so it has to come before other work there.
 */
#include "db/SqliteStatement.h"

#include "Error.h"
#include "db/Database.h"
#include "db/Faults.h"

#include <QString>

#include <sqlite3.h>

namespace garvina::detail {

SqliteStatement::SqliteStatement(const Database& database, sqlite3* connection,
                                 const QByteArray& sql)
    : database_(database), connection_(connection) {
    const int code = sqlite3_prepare_v3(connection_, sql.constData(), int(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    // The destructor does not run after this throw, and need not: SQLite leaves the handle null
    // when preparing fails.
    if (code != SQLITE_OK)
        throw error(code);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

int SqliteStatement::run(const std::vector<const QVariant*>& values) {
    own_.clear();
    own_.add(values);
    return run(own_, 0, own_.size());
}

int SqliteStatement::run(const SqliteValues& values, size_t from, size_t count) {
    std::variant<int, DatabaseError> outcome = attempt(values, from, count);
    if (auto* error = std::get_if<DatabaseError>(&outcome))
        throw std::move(*error);
    return std::get<int>(outcome);
}

std::variant<int, DatabaseError> SqliteStatement::attempt(const SqliteValues& values, size_t from,
                                                          size_t count) {
    if (const int code = values.bind(statement_, from, count); code != SQLITE_OK)
        return error(code);
    const int code = sqlite3_step(statement_);
    if (code != SQLITE_DONE && code != SQLITE_ROW) {
        // A statement not reset refuses new values; the reset leaves the step's error on the
        // connection for error() to read.
        sqlite3_reset(statement_);
        return error(code);
    }
    sqlite3_reset(statement_);
    // Counts inserts, updates and deletes only: after a BEGIN or SAVEPOINT it is still an earlier
    // statement's number.
    return sqlite3_changes(connection_);
}

// The same refusal again (a key already there, row after row) is the error made for it before.
DatabaseError SqliteStatement::error(int code) {
    const int extended = sqlite3_extended_errcode(connection_);
    const char* words = sqlite3_errmsg(connection_);
    // The code alone is not enough: two unique keys share 2067, and only the words name the
    // columns.
    if (lastError_ && extended == lastErrorCode_ && lastErrorWords_ == words)
        return *lastError_;
    lastErrorCode_ = extended;
    lastErrorWords_ = words;
    const QString text = QString::fromUtf8(words).simplified();
    lastError_ =
        statementError(database_, QString::number(extended ? extended : code),
                       text.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : text, true);
    return *lastError_;
}

} // namespace garvina::detail
