#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace garvina {

// Every modal box of the program goes through this file, so that tests answer the boxes
// instead of a user.

enum class BoxKind {
    Error,        // "Hata"
    Warning,      // "Uyarı"
    Information,  // "Bilgi"
    Confirmation, // "Onay", "&Evet" and "&Hayır"
    Plain,        // no icon, "Veri Aktarımı" as title
};

enum class BoxAnswer { Ok, Yes, No };

struct ShownBox {
    BoxKind kind = BoxKind::Plain;
    QString title;
    QString text; // as given: a CR alone separates lines
    QStringList buttons;
};

// Returns the answer the user would have given, in place of the real box.
using BoxAnswerer = std::function<BoxAnswer(const ShownBox&)>;
// Makes `answerer` answer every box (an empty one: the real boxes again); returns the one it
// replaces, for the caller to put back.
BoxAnswerer installBoxAnswerer(BoxAnswerer answerer);

// The box of that kind with its title and buttons; waits for the answer.
BoxAnswer showBox(QWidget* parent, BoxKind kind, const QString& text);

void showError(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text);
void showInformation(QWidget* parent, const QString& text);
// True when the user answers "&Evet".
bool confirm(QWidget* parent, const QString& text);
void showMessage(QWidget* parent, const QString& text);

} // namespace garvina
