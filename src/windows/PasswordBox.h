#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace garvina {

// A box titled "Parola" that asks for a password, its characters not shown, with "Tamam" and
// "İptal"; nothing where the user cancels.
std::optional<QString> askPassword(QWidget* parent, const QString& text);

// Answers every password box in place of the user (an empty one: the real box again); returns
// the one it replaces, for the caller to put back.
using PasswordAnswerer = std::function<std::optional<QString>(const QString& text)>;
PasswordAnswerer installPasswordAnswerer(PasswordAnswerer answerer);

} // namespace garvina
