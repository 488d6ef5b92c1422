#include "TurkishMarks.h"

#include "DialogFont.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

namespace garvina {

namespace {

// The text stands on the item's bottom, where its descent ends; the room the line leaves
// goes above it, to the marks, which the item's clip would cut in the middle.
class MarkKeepingItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), dialogLineHeight};
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment =
            (option->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignBottom;
    }
};

} // namespace

void keepMarksInItems(QAbstractItemView* view) {
    view->setItemDelegate(new MarkKeepingItems(view));
}

void keepMarksInPopup(QComboBox* combo) { combo->setItemDelegate(new MarkKeepingItems(combo)); }

// Selectable text would be drawn line by line, each clipped to its line, marks and all.
void keepMarksInLabel(QLabel* label) {
    label->setContentsMargins(0, 2, 0, 0);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
}

void keepMarksInOfferedName(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return;
    // Once the dialog shows, which selects the name.
    QTimer::singleShot(0, name, [name] {
        name->deselect();
        name->end(false);
    });
}

} // namespace garvina
