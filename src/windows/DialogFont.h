#pragma once

#include <QFont>

class QApplication;

namespace garvina {

// "MS Sans Serif" 8 pt, 11 pixels, where that font exists. Elsewhere the name is substituted
// (Liberation Sans, then DejaVu Sans) at the largest size at which the windows' captions still
// fit the controls that were sized for the original font. Sized in pixels, as the windows'
// layouts are.
QFont dialogFont();

// `family` at the largest size up to 11 pixels at which the windows' tightest captions fit.
QFont substituteFont(const QString& family);

// The height of a label's line and of a list box item: room for the dialog font's line and
// the marks above its capitals (the dot of "İ").
inline constexpr int dialogLineHeight = 13;

// Makes dialogFont() the font of every window and box; call once at start.
void useDialogFont(QApplication& application);

} // namespace garvina
