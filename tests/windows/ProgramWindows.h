#pragma once

#include "uAktar.h"
#include "uFormat.h"
#include "uSonuc.h"

#include <QTemporaryDir>

#include <memory>

namespace garvina::testing {

// A new window of the program by its instance's name, "fAktar" (with no settings file),
// "fSonuc" or "fFormat" (for the labour kind), as the program opens it.
inline std::unique_ptr<QWidget> programWindow(const QString& name) {
    if (name == u"fAktar") {
        static QTemporaryDir dir;
        return std::make_unique<TfAktar>(dir.filePath(QStringLiteral("yok.ini")));
    }
    if (name == u"fSonuc")
        return std::make_unique<TfSonuc>();
    return std::unique_ptr<QWidget>(openFormatWindow(2));
}

} // namespace garvina::testing
