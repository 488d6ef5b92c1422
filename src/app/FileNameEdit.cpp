#include "FileNameEdit.h"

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

QString FileNameEdit::qtFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0)
        return filter;
    const QString caption = filter.left(bar);
    const QString patterns = filter.mid(bar + 1).replace(u';', u' ');
    return caption.contains(u'(') ? caption : caption + QStringLiteral(" (") + patterns + u')';
}

void FileNameEdit::browse() {
    const QString start = fileName().isEmpty() ? QString() : QFileInfo(fileName()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, qtFilter(filter_));
    if (!chosen.isEmpty())
        setFileName(chosen);
}

} // namespace garvina
