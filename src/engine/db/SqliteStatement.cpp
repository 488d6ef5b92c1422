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
    if (code != SQLITE_OK)
        fail(code);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

int SqliteStatement::run(const std::vector<const QVariant*>& values) {
    own_.clear();
    for (const QVariant* value : values)
        own_.add(*value);
    return run(own_, 0, own_.size());
}

int SqliteStatement::run(const SqliteValues& values, size_t from, size_t count) {
    if (const int code = values.bind(statement_, from, count); code != SQLITE_OK)
        fail(code);
    const int code = sqlite3_step(statement_);
    if (code != SQLITE_DONE && code != SQLITE_ROW) {
        sqlite3_reset(statement_);
        fail(code);
    }
    sqlite3_reset(statement_);
    return sqlite3_changes(connection_);
}

void SqliteStatement::fail(int code) {
    const int extended = sqlite3_extended_errcode(connection_);
    const QString text = QString::fromUtf8(sqlite3_errmsg(connection_)).simplified();
    throw statementError(database_, QString::number(extended ? extended : code),
                         text.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : text, true);
}

} // namespace garvina::detail
