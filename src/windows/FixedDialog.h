#pragma once

#include <QDialog>

namespace garvina {

// A window with a fixed dialog border and only a close box, its client area of a fixed size,
// centred on the desktop each time it shows, in the dialog font. It has no default and no
// cancel button: Esc does nothing, and Enter presses only the button that has the focus.
class FixedDialog : public QDialog {
    Q_OBJECT
public:
    FixedDialog(QSize clientSize, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace garvina
