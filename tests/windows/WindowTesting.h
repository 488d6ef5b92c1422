#pragma once

#include "Answerers.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QFont;

namespace garvina::testing {

// The control of `window` by its documented name; the test stops where there is none.
template <typename Widget = QWidget>
Widget* child(const QWidget& window, const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s", qPrintable(window.objectName()), name);
    return found;
}

// Where a caption of the window does not fit its control, or a label runs into another
// control or out of its parent: one description per problem, empty when all fit.
QStringList captionProblems(const QWidget* window);

// The window in another font, its labels sized to their texts again.
void refit(QWidget& window, const QFont& font);
// The dialog font for an empty family, else that family at the size the substitution would
// choose for it; a font of pixel size -1 where the family is not installed.
QFont fontOfFamily(const QString& family);

// Writes a settings file garvina.ini holding `content` into `folder`; returns its path.
QString writeSettingsFile(const QString& folder, const QByteArray& content);

// Saves window.grab() as NAME.png into $GARVINA_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget& window, const QString& name);

// Runs `action` once the event loop of a modal display has started.
inline void whenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

} // namespace garvina::testing
