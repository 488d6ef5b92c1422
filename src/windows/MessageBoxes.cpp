#include "MessageBoxes.h"

#include "TurkishMarks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace garvina {

namespace {

BoxAnswerer& answerer() {
    static BoxAnswerer installed;
    return installed;
}

const QString plainTitle = QStringLiteral("Veri Aktarımı");
const QString tamam = QStringLiteral("Tamam");
const QString evet = QStringLiteral("&Evet");
const QString hayir = QStringLiteral("&Hayır");

ShownBox describe(BoxKind kind, const QString& text) {
    switch (kind) {
    case BoxKind::Error: return {kind, QStringLiteral("Hata"), text, {tamam}};
    case BoxKind::Warning: return {kind, QStringLiteral("Uyarı"), text, {tamam}};
    case BoxKind::Information: return {kind, QStringLiteral("Bilgi"), text, {tamam}};
    case BoxKind::Confirmation: return {kind, QStringLiteral("Onay"), text, {evet, hayir}};
    case BoxKind::Plain: break;
    }
    return {BoxKind::Plain, plainTitle, text, {tamam}};
}

QMessageBox::Icon iconOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error: return QMessageBox::Critical;
    case BoxKind::Warning: return QMessageBox::Warning;
    case BoxKind::Information: return QMessageBox::Information;
    case BoxKind::Confirmation: return QMessageBox::Question;
    case BoxKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// A lone CR breaks the line in the platform's boxes; a label breaks only at LF.
QString displayed(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The window manager's title bar, its buttons and its bold font, needs room the box does not
// reckon with: a short text would leave too narrow a box for its title. The row of buttons
// spans the box; a minimum width on the text would keep it from wrapping.
void keepTitleWhole(QMessageBox& dialog) {
    auto* buttons = dialog.findChild<QWidget*>(QStringLiteral("qt_msgbox_buttonbox"));
    if (!buttons)
        return;
    QFont bold = dialog.font();
    bold.setBold(true);
    constexpr int titleButtons = 96;
    const int titleBar =
        QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) * 2 + titleButtons;
    const QMargins margins = dialog.layout()->contentsMargins();
    buttons->setMinimumWidth(std::max(0, titleBar - margins.left() - margins.right()));
}

BoxAnswer ask(QWidget* parent, const ShownBox& box) {
    QMessageBox dialog(iconOf(box.kind), box.title, displayed(box.text), QMessageBox::NoButton,
                       parent);
    // Plain text keeps the leading and doubled blanks that rich text would fold.
    dialog.setTextFormat(Qt::PlainText);
    if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        keepMarksInLabel(label);
    keepTitleWhole(dialog);
    if (box.kind != BoxKind::Confirmation) {
        dialog.setEscapeButton(dialog.addButton(tamam, QMessageBox::AcceptRole));
        dialog.exec();
        return BoxAnswer::Ok;
    }
    QAbstractButton* yes = dialog.addButton(evet, QMessageBox::YesRole);
    dialog.setEscapeButton(dialog.addButton(hayir, QMessageBox::NoRole));
    dialog.exec();
    return dialog.clickedButton() == yes ? BoxAnswer::Yes : BoxAnswer::No;
}

} // namespace

BoxAnswerer installBoxAnswerer(BoxAnswerer installed) {
    return std::exchange(answerer(), std::move(installed));
}

BoxAnswer showBox(QWidget* parent, BoxKind kind, const QString& text) {
    const ShownBox box = describe(kind, text);
    if (answerer())
        return answerer()(box);
    return ask(parent, box);
}

void showError(QWidget* parent, const QString& text) { showBox(parent, BoxKind::Error, text); }

void showWarning(QWidget* parent, const QString& text) { showBox(parent, BoxKind::Warning, text); }

void showInformation(QWidget* parent, const QString& text) {
    showBox(parent, BoxKind::Information, text);
}

bool confirm(QWidget* parent, const QString& text) {
    return showBox(parent, BoxKind::Confirmation, text) == BoxAnswer::Yes;
}

void showMessage(QWidget* parent, const QString& text) { showBox(parent, BoxKind::Plain, text); }

} // namespace garvina
