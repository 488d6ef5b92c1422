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

    // Asks for a name, offering fileName(); false when the user cancels. The dialog itself
    // never asks about overwriting and adds no extension.
    bool execute(QWidget* parent);

private:
    QString filter_;
    QString fileName_;
};

struct SaveRequest {
    QString filter;
    QString offeredName;
};

// Returns the chosen name, or nothing for a cancel, in place of the real dialog.
using SaveAnswerer = std::function<std::optional<QString>(const SaveRequest&)>;
// Makes `answerer` answer every save dialog (an empty one: the real dialog again); returns the
// one it replaces, for the caller to put back.
SaveAnswerer installSaveAnswerer(SaveAnswerer answerer);

// Qt's own file dialog, with the file types of `filter` ("Caption (*.a *.b)|*.a;*.b|…").
void prepareFileDialog(QFileDialog& dialog, const QString& filter);

// "Text Dosyası (*.txt)|*.txt|Tümü|*.a;*.b" as file-dialog name filters:
// {"Text Dosyası (*.txt)", "Tümü (*.a *.b)"}.
QStringList nameFilters(const QString& filter);

} // namespace garvina
