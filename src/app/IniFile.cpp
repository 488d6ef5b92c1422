/*
 * Reads a whole settings file into a list of section, key and value entries, which value() then
 * searches from the top. Because entries keep the file's order, the first of two equal keys is the
 * one found.
 */
#include "IniFile.h"

#include <QFile>
#include <QStringDecoder>

namespace garvina {

namespace {

// Takes off one matching pair. The length test keeps a lone quote from counting as both ends.
QString unquoted(const QString& value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// UTF-8, or the Turkish 8-bit code page of files written on older desktops.
QString decoded(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder turkish("windows-1254");
    // Latin-1 stands in where the code page is not available, so decoding gives some text either
    // way.
    return turkish.isValid() ? QString(turkish.decode(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

IniFile IniFile::read(const QString& path) {
    IniFile ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    QString section;
    const QStringList lines = decoded(file.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'\uFEFF'))
            line.remove(0, 1);
        // A semicolon further along a line stays part of the value.
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            continue;
        }
        // Splits at the first "=", so a value may contain more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        ini.entries_.push_back(
            {section, line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())});
    }
    return ini;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    for (const Entry& entry : entries_) {
        // A key present with nothing after "=" returns an empty string, not the fallback.
        if (entry.section.compare(section, Qt::CaseInsensitive) == 0 &&
            entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return fallback;
}

} // namespace garvina
