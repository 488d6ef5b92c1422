#pragma once

#include <QString>

#include <vector>

namespace garvina {

// A settings file read the way the desktop's profile functions read one: section and key
// without regard to case, the value trimmed and stripped of enclosing quotes, the first
// occurrence winning; a missing file, section or key gives the default. Never written.
class IniFile {
public:
    // An unreadable or missing file reads as empty.
    static IniFile read(const QString& path);
    QString value(const QString& section, const QString& key, const QString& fallback) const;

private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    std::vector<Entry> entries_;
};

} // namespace garvina
