#pragma once

// Not part of the engine library's interface.

#include <QStringView>

#include <string>

namespace garvina::detail {

// UTF-8 appended straight to `out`, as QString::toUtf8 writes it but for a lone surrogate,
// which becomes U+FFFD, not "?".
void appendUtf8(QStringView text, std::string& out);

} // namespace garvina::detail
