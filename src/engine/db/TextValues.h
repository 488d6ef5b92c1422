#pragma once

// Statement values in PostgreSQL's text form, as libpq sends them. Not part of the engine
// library's interface.

#include <QStringView>
#include <QVariant>

#include <string>
#include <vector>

namespace garvina::detail {

// Values one after the other in one buffer, so that a row costs no allocation of its own.
class TextValues {
public:
    size_t size() const { return starts_.size(); }
    // A null QVariant is NULL.
    void add(const QVariant& value);
    // Values from..from+count: `count` pointers to their texts, nullptr for NULL.
    void pointers(size_t from, size_t count, std::vector<const char*>& into) const;
    // Values from..from+count as values of their own.
    TextValues slice(size_t from, size_t count) const;
    // Values from..from+count as a line of COPY's text format: tab between, \N for NULL.
    void appendCopyLine(size_t from, size_t count, std::string& line) const;
    void reserve(size_t values, size_t bytes);

private:
    void addText(const char* text, size_t size);
    void addUtf8(QStringView text);

    std::string text_;        // each value's text followed by a NUL
    std::vector<int> starts_; // where each value starts in text_; -1: NULL
};

} // namespace garvina::detail
