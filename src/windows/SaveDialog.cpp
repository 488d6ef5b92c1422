#include "SaveDialog.h"

#include "TurkishMarks.h"

#include <QFileDialog>

#include <utility>

namespace garvina {

namespace {

SaveAnswerer& answerer() {
    static SaveAnswerer installed;
    return installed;
}

std::optional<QString> askUser(QWidget* parent, const SaveRequest& request) {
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
    return dialog.selectedFiles().constFirst();
}

} // namespace

SaveDialog::SaveDialog(const QString& name, const QString& filter, QObject* parent)
    : QObject(parent), filter_(filter) {
    setObjectName(name);
}

bool SaveDialog::execute(QWidget* parent) {
    const SaveRequest request{filter_, fileName_};
    const std::optional<QString> chosen =
        answerer() ? answerer()(request) : askUser(parent, request);
    if (!chosen || chosen->isEmpty())
        return false;
    fileName_ = *chosen;
    return true;
}

SaveAnswerer installSaveAnswerer(SaveAnswerer installed) {
    return std::exchange(answerer(), std::move(installed));
}

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        const QString& description = parts.at(i);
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
