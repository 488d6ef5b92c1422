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
    // filter in the "Caption (*.ext)|*.ext" form; shown by the browse dialog as one file type.
    explicit FileNameEdit(const QString& filter, QWidget* parent = nullptr);

    QString fileName() const;
    void setFileName(const QString& name);
    QLineEdit* edit() const { return edit_; }
    QToolButton* browseButton() const { return browse_; }

    // The filter in the form the Qt file dialog takes: "Caption (*.ext)".
    static QString qtFilter(const QString& filter);

private:
    void browse();

    QString filter_;
    QLineEdit* edit_;
    QToolButton* browse_;
};

} // namespace garvina
