#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace garvina {

// A file-name field with a browse button beside it, like the desktop's file-name edits.
class FileNameEdit : public QWidget {
    Q_OBJECT

public:
    // filter in the "Caption (*.a *.b)|*.a;*.b" form, as the save dialog takes it.
    explicit FileNameEdit(const QString& filter, QWidget* parent = nullptr);

    QString fileName() const;
    const QString& filter() const { return filter_; }
    void setFileName(const QString& name);
    QLineEdit* edit() const { return edit_; }
    // Reached with Tab after the field; Space or Enter opens the dialog.
    QToolButton* browseButton() const { return browse_; }

private:
    // Opens in the folder of the name typed in, that workbook chosen where it exists; where
    // nothing usable is typed, in the user's home folder.
    void browse();

    QString filter_;
    QLineEdit* edit_;
    QToolButton* browse_;
};

} // namespace garvina
