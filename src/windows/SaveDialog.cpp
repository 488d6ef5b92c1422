/*
 * Asks for the name of a file to write and keeps the answer. execute() takes it from an installed
 * answerer or, without one, from a QFileDialog set up by prepareFileDialog, and stores name and
 * type on a confirmed choice. The overwrite question stands apart in mayOverwrite, for the caller
 * to ask after execute() with the final name.
 */
#include "SaveDialog.h"

#include "MessageBoxes.h"
#include "TurkishMarks.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace garvina {

namespace {

SaveAnswerer& answerer() {
    static SaveAnswerer installed;
    return installed;
}

std::optional<SaveAnswer> askUser(QWidget* parent, const SaveRequest& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepareFileDialog(dialog, request.filter);
    // The caller asks itself, once it knows the name with its extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.offeredName.isEmpty())
        dialog.selectFile(request.offeredName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf gives -1 for a filter that is not in the list; max makes that 0, the first type.
    const qsizetype type = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    return SaveAnswer(dialog.selectedFiles().constFirst(), int(std::max<qsizetype>(0, type)));
}

} // namespace

SaveDialog::SaveDialog(const QString& name, const QString& filter, QObject* parent)
    : QObject(parent), filter_(filter) {
    setObjectName(name);
}

bool SaveDialog::execute(QWidget* parent) {
    const SaveRequest request{filter_, fileName_};
    const std::optional<SaveAnswer> chosen =
        answerer() ? answerer()(request) : askUser(parent, request);
    // A cancel leaves the earlier name and type in place, so the next execute() offers that name
    // again.
    if (!chosen || chosen->fileName.isEmpty())
        return false;
    fileName_ = chosen->fileName;
    fileType_ = chosen->fileType;
    return true;
}

bool mayOverwrite(QWidget* parent, const QString& fileName) {
    const QFileInfo file(fileName);
    return !file.exists() ||
           confirm(parent, QStringLiteral("\"%1\" dosyası zaten var. Üzerine yazılsın mı?")
                               .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
}

SaveAnswerer installSaveAnswerer(SaveAnswerer installed) {
    return std::exchange(answerer(), std::move(installed));
}

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts go in pairs of description and patterns; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        const QString& description = parts.at(i);
        // "Text Dosyası (*.txt)" already ends with its patterns and stays as it is; "Tümü" has
        // them added. The two-argument arg() fills both places in one pass, so a %1 inside a
        // description is left alone.
        filters += description.endsWith(QStringLiteral("(%1)").arg(patterns))
                       ? description
                       : QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

void prepareFileDialog(QFileDialog& dialog, const QString& filter) {
    // The toolkit's own dialog, whose size and texts the program looks after.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters(filter));
    keepMarksInOfferedName(dialog);
}

} // namespace garvina
