#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

namespace garvina::testing {

// Where a caption of the window does not fit its control, or a label runs into another
// control or out of its parent: one description per problem, empty when all fit.
QStringList captionProblems(const QWidget* window);

// Saves window.grab() as NAME.png into $GARVINA_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget& window, const QString& name);

// Runs `action` once the event loop of a modal display has started.
inline void whenModal(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

} // namespace garvina::testing
