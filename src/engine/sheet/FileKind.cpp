/*
 * Judges a file's kind by its first bytes: an archive signature, then markup, then plain text,
 * with Unknown for the rest. The order matters, as markup would pass the text test too.
 */
#include "FileKind.h"

#include <QByteArray>

#include <algorithm>

namespace garvina::sheet {

namespace {

constexpr qsizetype SniffSize = 4096;

QByteArrayView withoutLeadingSpace(QByteArrayView head) {
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    while (!head.isEmpty() && (head.front() == ' ' || head.front() == '\t' ||
                               head.front() == '\r' || head.front() == '\n'))
        head = head.sliced(1);
    return head;
}

FileKind markupKind(QByteArrayView head) {
    const QByteArray lower = head.toByteArray().toLower();
    // Html needs one of these marks within the bytes sniffed; other markup counts as Xml.
    if (lower.contains("<html") || lower.contains("<table") || lower.contains("<!doctype html"))
        return FileKind::Html;
    return FileKind::Xml;
}

// Text: no NUL and no control characters besides tab, CR, LF and form feed.
bool isText(QByteArrayView head) {
    // Bytes from 0x80 up pass, so UTF-8 and single-byte encodings count as text, while Latin text
    // in UTF-16 fails on its NUL bytes.
    return std::none_of(head.begin(), head.end(), [](char c) {
        const uchar u = uchar(c);
        return u < 0x20 && u != '\t' && u != '\r' && u != '\n' && u != '\f';
    });
}

} // namespace

FileKind fileKind(QByteArrayView file) {
    if (file.startsWith("PK\x03\x04") || file.startsWith("PK\x05\x06"))
        return FileKind::Zip;
    const QByteArrayView head = withoutLeadingSpace(file.first(std::min(file.size(), SniffSize)));
    if (head.startsWith("<"))
        return markupKind(head);
    // A file that is empty, or only white space as far as sniffed, ends up Unknown.
    if (!head.isEmpty() && isText(head))
        return FileKind::Text;
    return FileKind::Unknown;
}

} // namespace garvina::sheet
