#include "db/SqliteStatement.h"

#include "Error.h"
#include "db/Database.h"
#include "db/Faults.h"

#include <QDateTime>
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
    converted_.resize(size_t(sqlite3_bind_parameter_count(statement_)));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

int SqliteStatement::run(const std::vector<const QVariant*>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        bind(int(i), *values[i]);
    const int code = sqlite3_step(statement_);
    if (code != SQLITE_DONE && code != SQLITE_ROW) {
        sqlite3_reset(statement_);
        fail(code);
    }
    sqlite3_reset(statement_);
    return sqlite3_changes(connection_);
}

void SqliteStatement::bind(int position, const QVariant& value) {
    const int at = position + 1;
    int code = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType: code = sqlite3_bind_null(statement_, at); break;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        code = text.isNull() ? sqlite3_bind_null(statement_, at)
                             : sqlite3_bind_text16(statement_, at, text.utf16(),
                                                   int(text.size() * 2), SQLITE_STATIC);
        break;
    }
    case QMetaType::QDateTime: {
        // the wall-clock time as written, as every engine is given it
        QByteArray& text = converted_[size_t(position)];
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        code = sqlite3_bind_text(statement_, at, text.constData(), int(text.size()),
                                 SQLITE_STATIC);
        break;
    }
    case QMetaType::Double: code = sqlite3_bind_double(statement_, at, value.toDouble()); break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool: code = sqlite3_bind_int64(statement_, at, value.toLongLong()); break;
    default: {
        // dates as the toolkit's driver writes them: their ISO text
        QByteArray& text = converted_[size_t(position)];
        text = value.toString().toUtf8();
        code = sqlite3_bind_text(statement_, at, text.constData(), int(text.size()),
                                 SQLITE_STATIC);
        break;
    }
    }
    if (code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::fail(int code) {
    const int extended = sqlite3_extended_errcode(connection_);
    const QString text = QString::fromUtf8(sqlite3_errmsg(connection_)).simplified();
    throw statementError(database_, QString::number(extended ? extended : code),
                         text.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : text, true);
}

} // namespace garvina::detail
