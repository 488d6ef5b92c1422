#include "MessageBoxes.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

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

BoxAnswer ask(QWidget* parent, const ShownBox& box) {
    QMessageBox dialog(iconOf(box.kind), box.title, displayed(box.text), QMessageBox::NoButton,
                       parent);
    // Plain text keeps the leading and doubled blanks that rich text would fold.
    dialog.setTextFormat(Qt::PlainText);
    // Room above the first line for the marks over its capitals (the dot of "İ"); selectable
    // text would be drawn line by line, each clipped to its line, dot and all.
    if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setContentsMargins(0, 2, 0, 0);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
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
