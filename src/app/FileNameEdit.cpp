#include "FileNameEdit.h"

#include "SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace garvina {

FileNameEdit::FileNameEdit(const QString& filter, QWidget* parent)
    : QWidget(parent), filter_(filter), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(browse_);
    browse_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse_->setFocusPolicy(Qt::NoFocus);
    connect(browse_, &QToolButton::clicked, this, &FileNameEdit::browse);
}

QString FileNameEdit::fileName() const { return edit_->text(); }

void FileNameEdit::setFileName(const QString& name) { edit_->setText(name); }

void FileNameEdit::browse() {
    const QString start = fileName().isEmpty() ? QString() : QFileInfo(fileName()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), start, nameFilters(filter_).join(QStringLiteral(";;")));
    if (!chosen.isEmpty())
        setFileName(chosen);
}

} // namespace garvina
