#pragma once

#include <QString>
#include <QStringList>

namespace garvina::detail {

// A statement whose ":Name" placeholders are turned into "?", so that every driver binds by
// position: Qt's own named binding ignores a name of another case and fails on non-ASCII.
struct PositionalStatement {
    QString text;
    QStringList positions; // the placeholder name at each "?", as written
};

// Placeholders inside quotes and comments, and "::" casts, are left as they are.
PositionalStatement toPositional(const QString& statement);

} // namespace garvina::detail
