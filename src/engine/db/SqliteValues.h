#pragma once

// Statement values as SQLite binds them. Not part of the engine library's interface.

#include <QVariant>

#include <string>
#include <vector>

struct sqlite3_stmt;

namespace garvina::detail {

// Values one after the other, their texts in one buffer of UTF-8, so that binding them
// converts and allocates nothing: SQLite would convert UTF-16 into memory of its own for every
// value.
class SqliteValues {
public:
    size_t size() const { return values_.size(); }
    size_t textBytes() const { return text_.size(); }
    void clear() {
        values_.clear();
        text_.clear();
    }
    void reserve(size_t values, size_t bytes) {
        values_.reserve(values);
        text_.reserve(bytes);
    }
    // The first `count` values only.
    void truncate(size_t count);
    // A null QVariant, or a null text, is NULL; a date and time its wall-clock text, as every
    // engine is given it; a date its ISO text, as the toolkit's driver writes it.
    void add(const QVariant& value);
    void add(const std::vector<const QVariant*>& values) {
        for (const QVariant* value : values)
            add(*value);
    }
    // Values from..from+count to the statement's parameters 1..count, the texts bound where
    // they are: the values must stay unchanged until the statement has run. Returns SQLite's
    // code.
    int bind(sqlite3_stmt* statement, size_t from, size_t count) const;

private:
    enum class Kind : unsigned char { Null, Integer, Float, Text };
    struct Value {
        Kind kind = Kind::Null;
        int size = 0;    // a text's bytes
        qint64 bits = 0; // an integer, a float's bits, a text's start in text_
    };

    void addText(QStringView text);

    std::vector<Value> values_;
    std::string text_;
};

} // namespace garvina::detail
