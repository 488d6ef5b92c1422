#include "db/SqliteStatement.h"

#include "Error.h"
#include "db/Database.h"
#include "db/Faults.h"

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

namespace garvina::detail {

namespace {

// UTF-8 into a buffer kept from row to row: SQLite would convert UTF-16 into memory of its own
// for every value.
void toUtf8(const QString& text, QByteArray& out) {
    out.resize(text.size() * 3);
    char* o = out.data();
    const char16_t* c = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = c + text.size();
    while (c < end) {
        const char32_t u = *c++;
        if (u < 0x80) {
            *o++ = char(u);
        } else if (u < 0x800) {
            *o++ = char(0xC0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && c < end && QChar::isLowSurrogate(*c)) {
            const char32_t full = QChar::surrogateToUcs4(char16_t(u), *c++);
            *o++ = char(0xF0 | (full >> 18));
            *o++ = char(0x80 | ((full >> 12) & 0x3F));
            *o++ = char(0x80 | ((full >> 6) & 0x3F));
            *o++ = char(0x80 | (full & 0x3F));
        } else {
            const char32_t v = QChar::isSurrogate(u) ? 0xFFFD : u;
            *o++ = char(0xE0 | (v >> 12));
            *o++ = char(0x80 | ((v >> 6) & 0x3F));
            *o++ = char(0x80 | (v & 0x3F));
        }
    }
    out.truncate(o - out.data());
}

} // namespace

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
    return step();
}

int SqliteStatement::run(const QVariant* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        bind(int(i), values[i]);
    return step();
}

int SqliteStatement::step() {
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
        if (text.isNull()) {
            code = sqlite3_bind_null(statement_, at);
            break;
        }
        QByteArray& utf8 = converted_[size_t(position)];
        toUtf8(text, utf8);
        code = sqlite3_bind_text(statement_, at, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        break;
    }
    case QMetaType::QDateTime: {
        // the wall-clock time as written, as every engine is given it
        QByteArray& text = converted_[size_t(position)];
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        code = sqlite3_bind_text(statement_, at, text.constData(), int(text.size()), SQLITE_STATIC);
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
        code = sqlite3_bind_text(statement_, at, text.constData(), int(text.size()), SQLITE_STATIC);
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
