/*
 * A line edit and a browse button laid out without a gap, so that they look like one field. The
 * text of the line edit is the sole record of the name: typing, setFileName() and the dialog all
 * change it there.
 */
#include "FileNameEdit.h"

#include "SaveDialog.h"

#include <QDir>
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
    // Tab reaches the button, but a mouse click leaves the focus where it was.
    browse_->setFocusPolicy(Qt::TabFocus);
    browse_->setToolTip(QStringLiteral("Gözat"));
    browse_->setAccessibleName(QStringLiteral("Gözat"));
    connect(browse_, &QToolButton::clicked, this, &FileNameEdit::browse);
}

QString FileNameEdit::fileName() const { return edit_->text(); }

void FileNameEdit::setFileName(const QString& name) { edit_->setText(name); }

void FileNameEdit::browse() {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepareFileDialog(dialog, filter_);
    const QFileInfo typed(fileName());
    // absoluteDir() is the folder holding the name, so a file that does not exist yet still opens
    // its folder.
    if (!fileName().isEmpty() && typed.absoluteDir().exists()) {
        dialog.setDirectory(typed.absolutePath());
        if (typed.isFile())
            dialog.selectFile(typed.absoluteFilePath());
    } else {
        dialog.setDirectory(QDir::homePath());
    }
    // Cancelling leaves the typed text as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        setFileName(dialog.selectedFiles().constFirst());
}

} // namespace garvina
