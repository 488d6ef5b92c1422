#pragma once

class QApplication;
class QWidget;

namespace garvina {

// Every dialog the program opens, its own and the toolkit's (the file dialogs, the message
// boxes, the password box), fits the screen's available area, title bar and border included,
// whatever the scale: one larger than the room is made smaller, down to its minimum size, and
// one reaching past an edge is moved inside. Call once at start.
void keepDialogsOnScreen(QApplication& application);

// The same for one window, now.
void fitOnScreen(QWidget& window);

} // namespace garvina
