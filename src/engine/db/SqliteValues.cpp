/*
 * Flattens mixed values into fixed-size entries plus one shared text buffer, then binds a stretch
 * of them to a statement. A text's entry holds its offset in the buffer, which lets truncate()
 * find where the dropped texts begin and bind() point SQLite straight into the buffer.
 */
#include "db/SqliteValues.h"

#include "db/Utf8.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <bit>

namespace garvina::detail {

void SqliteValues::add(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType: values_.push_back({}); return;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        // An empty text that is not null goes on to addText() and stays a text of 0 bytes.
        if (text.isNull())
            values_.push_back({});
        else
            addText(text);
        return;
    }
    case QMetaType::QDateTime:
        addText(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        return;
    case QMetaType::Double:
        values_.push_back({.kind = Kind::Float, .bits = std::bit_cast<qint64>(value.toDouble())});
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        values_.push_back({.kind = Kind::Integer, .bits = value.toLongLong()});
        return;
    default: addText(value.toString());
    }
}

void SqliteValues::truncate(size_t count) {
    // Texts lie in the order of their values, so the first dropped one marks the cut: with "ab",
    // 5, "cde", truncate(1) passes over the 5, finds start 2 and keeps 2 bytes.
    for (size_t i = count; i < values_.size(); ++i) {
        if (values_[i].kind == Kind::Text) {
            text_.resize(size_t(values_[i].bits));
            break;
        }
    }
    // Without the minimum, a count above the size would append NULLs.
    values_.resize(std::min(count, values_.size()));
}

void SqliteValues::addText(QStringView text) {
    // An offset, not a pointer, since appending may move the buffer.
    const size_t start = text_.size();
    appendUtf8(text, text_);
    values_.push_back(
        {.kind = Kind::Text, .size = int(text_.size() - start), .bits = qint64(start)});
}

int SqliteValues::bind(sqlite3_stmt* statement, size_t from, size_t count) const {
    for (size_t i = 0; i < count; ++i) {
        // With from 6 and count 3, entries 6 to 8 go to parameters 1 to 3; the caller keeps from +
        // count within size().
        const Value& value = values_[from + i];
        const int at = int(i) + 1;
        int code = SQLITE_OK;
        switch (value.kind) {
        case Kind::Null: code = sqlite3_bind_null(statement, at); break;
        case Kind::Integer: code = sqlite3_bind_int64(statement, at, value.bits); break;
        case Kind::Float:
            code = sqlite3_bind_double(statement, at, std::bit_cast<double>(value.bits));
            break;
        case Kind::Text:
            code = sqlite3_bind_text(statement, at, text_.data() + value.bits, value.size,
                                     SQLITE_STATIC);
            break;
        }
        if (code != SQLITE_OK)
            return code;
    }
    return SQLITE_OK;
}

} // namespace garvina::detail
