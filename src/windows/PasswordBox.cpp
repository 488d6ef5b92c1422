/*
 * Asks for a password through a Qt input dialog, or through the installed answerer, in which case
 * no dialog is built. Both public functions share the one answerer kept here.
 */
#include "PasswordBox.h"

#include "TurkishMarks.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace garvina {

namespace {

PasswordAnswerer& answerer() {
    static PasswordAnswerer installed;
    return installed;
}

} // namespace

PasswordAnswerer installPasswordAnswerer(PasswordAnswerer installed) {
    return std::exchange(answerer(), std::move(installed));
}

std::optional<QString> askPassword(QWidget* parent, const QString& text) {
    if (answerer())
        return answerer()(text);
    QInputDialog box(parent);
    box.setWindowTitle(QStringLiteral("Parola"));
    box.setLabelText(text);
    box.setTextEchoMode(QLineEdit::Password);
    box.setOkButtonText(QStringLiteral("Tamam"));
    box.setCancelButtonText(QStringLiteral("İptal"));
    if (auto* label = box.findChild<QLabel*>())
        keepMarksInLabel(label);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty password comes back as an empty string, distinct from the nothing of a
    // cancel.
    return box.textValue();
}

} // namespace garvina
