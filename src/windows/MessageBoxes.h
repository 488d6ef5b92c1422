#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace garvina {

// Every modal box of the program goes through this file, so that tests answer the boxes
// instead of a user.

enum class BoxKind {
    Error,        // "Hata"
    Warning,      // "Uyarı"
    Information,  // "Bilgi"
    Confirmation, // "Onay", "&Evet" and "&Hayır"
    Plain,        // no icon, the application's name as title
};

enum class BoxAnswer { Ok, Yes, No };

struct ShownBox {
    BoxKind kind = BoxKind::Plain;
    QString title;
    QString text; // as given: a CR alone separates lines
    QStringList buttons;
};

// Returns the answer the user would have given. An empty answerer restores the real boxes.
using BoxAnswerer = std::function<BoxAnswer(const ShownBox&)>;
void setBoxAnswerer(BoxAnswerer answerer);

// The box of that kind with its title and buttons; waits for the answer.
BoxAnswer showBox(QWidget* parent, BoxKind kind, const QString& text);

void showError(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text);
void showInformation(QWidget* parent, const QString& text);
// True when the user answers "&Evet".
bool confirm(QWidget* parent, const QString& text);
void showMessage(QWidget* parent, const QString& text);

// For tests: while it lives, records every box and answers it without showing anything;
// a confirmation gets `confirmationAnswer`, any other box "Tamam".
class BoxRecorder {
public:
    explicit BoxRecorder(BoxAnswer confirmationAnswer = BoxAnswer::Yes);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    BoxAnswer confirmationAnswer;
    std::vector<ShownBox> boxes;
};

} // namespace garvina
