#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace garvina {

// The save-file dialog component: a filter in the form "Text Dosyası (*.txt)|*.txt", the
// name it offers, and after a confirmed execute() the name chosen.
class SaveDialog : public QObject {
    Q_OBJECT
public:
    SaveDialog(const QString& name, const QString& filter, QObject* parent);

    QString filter() const { return filter_; }
    QString fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    // The file type chosen with the name, by its place in the filter: 0 for the first.
    int fileType() const { return fileType_; }

    // Asks for a name, offering fileName(); false when the user cancels. The dialog itself
    // never asks about overwriting and adds no extension.
    bool execute(QWidget* parent);

private:
    QString filter_;
    QString fileName_;
    int fileType_ = 0;
};

struct SaveRequest {
    QString filter;
    QString offeredName;
};

// A name chosen in the dialog, with the file type chosen: its place in the filter.
struct SaveAnswer {
    SaveAnswer(QString name, int type = 0) : fileName(std::move(name)), fileType(type) {} // NOLINT
    QString fileName;
    int fileType = 0;
};

// Returns the chosen name (and file type), or nothing for a cancel, in place of the real
// dialog.
using SaveAnswerer = std::function<std::optional<SaveAnswer>(const SaveRequest&)>;
// Makes `answerer` answer every save dialog (an empty one: the real dialog again); returns the
// one it replaces, for the caller to put back.
SaveAnswerer installSaveAnswerer(SaveAnswerer answerer);

// Qt's own file dialog, with the file types of `filter` ("Caption (*.a *.b)|*.a;*.b|…").
void prepareFileDialog(QFileDialog& dialog, const QString& filter);

// Whether fileName may be written: no such file exists, or the user agrees to replace it.
bool mayOverwrite(QWidget* parent, const QString& fileName);

// "Text Dosyası (*.txt)|*.txt|Tümü|*.a;*.b" as file-dialog name filters:
// {"Text Dosyası (*.txt)", "Tümü (*.a *.b)"}.
QStringList nameFilters(const QString& filter);

} // namespace garvina
