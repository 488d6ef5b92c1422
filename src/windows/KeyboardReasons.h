#pragma once

class QListWidget;

namespace garvina {

// The reason beside each line of `list`, its tooltip, for the keyboard too: a line reached with
// the arrow keys shows its reason at the line, and the list's accessible description holds the
// current line's reason for a screen reader.
void showReasonsToKeyboard(QListWidget* list);

} // namespace garvina
