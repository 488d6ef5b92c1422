/*
 * Keeps values as NUL-terminated texts end to end in text_, with one offset each in starts_, or -1
 * for NULL. New texts pass through addText or addUtf8, which extend both together; the reading
 * methods find a text by its offset and do not check that from + count stays within size().
 */
#include "db/TextValues.h"

#include "db/Utf8.h"

#include <QDate>

#include <charconv>
#include <cstring>

namespace garvina::detail {

void TextValues::add(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        starts_.push_back(-1);
        return;
    }
    // Room for the longest result: a double such as -2.2250738585072014e-308 takes 24 characters,
    // a 64-bit integer at most 20.
    char number[32];
    switch (value.typeId()) {
    case QMetaType::Double: {
        // the shortest text that reads back as the same number
        const auto end = std::to_chars(number, number + sizeof number, value.toDouble()).ptr;
        addText(number, size_t(end - number));
        return;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const auto end = std::to_chars(number, number + sizeof number, value.toLongLong()).ptr;
        addText(number, size_t(end - number));
        return;
    }
    case QMetaType::QDate: {
        const QByteArray date = value.toDate().toString(Qt::ISODate).toLatin1();
        addText(date.constData(), size_t(date.size()));
        return;
    }
    case QMetaType::Bool: value.toBool() ? addText("true", 4) : addText("false", 5); return;
    case QMetaType::QString: addUtf8(*static_cast<const QString*>(value.constData())); return;
    default: addUtf8(value.toString());
    }
}

void TextValues::addUtf8(QStringView text) {
    // Taken before the text is appended: after "ab" and its NUL, the next value starts at 3.
    starts_.push_back(int(text_.size()));
    appendUtf8(text, text_);
    text_.push_back('\0');
}

void TextValues::addText(const char* text, size_t size) {
    starts_.push_back(int(text_.size()));
    text_.append(text, size);
    text_.push_back('\0');
}

// The pointers lead into text_ itself, so a later add or reserve that moves the buffer leaves them
// dangling. What into already holds stays.
void TextValues::pointers(size_t from, size_t count, std::vector<const char*>& into) const {
    for (size_t i = from; i < from + count; ++i)
        into.push_back(starts_[i] < 0 ? nullptr : text_.data() + starts_[i]);
}

// Offsets are made anew, as they count from the start of the slice's own buffer.
TextValues TextValues::slice(size_t from, size_t count) const {
    TextValues part;
    for (size_t i = from; i < from + count; ++i) {
        if (starts_[i] < 0)
            part.starts_.push_back(-1);
        else
            part.addText(text_.data() + starts_[i], std::strlen(text_.data() + starts_[i]));
    }
    return part;
}

void TextValues::appendCopyLine(size_t from, size_t count, std::string& line) const {
    for (size_t i = from; i < from + count; ++i) {
        if (i > from)
            line.push_back('\t');
        if (starts_[i] < 0) {
            line.append("\\N");
            continue;
        }
        // The backslash is escaped too, so that a text reading \N goes out as \\N and is not taken
        // for NULL.
        for (const char* c = text_.data() + starts_[i]; *c; ++c) {
            switch (*c) {
            case '\\': line.append("\\\\"); break;
            case '\t': line.append("\\t"); break;
            case '\n': line.append("\\n"); break;
            case '\r': line.append("\\r"); break;
            default: line.push_back(*c);
            }
        }
    }
    line.push_back('\n');
}

void TextValues::reserve(size_t values, size_t bytes) {
    starts_.reserve(values);
    text_.reserve(bytes);
}

} // namespace garvina::detail
