/*
 * Reads and edits workbooks through a Python script run as a separate process. The readers pass a
 * command and a path to runScript and turn the JSON it prints into sheets or plain rows; the
 * editor passes its changes in a temporary JSON file. A script failure is reported to QTest in
 * runScript, so callers only pass the missing result on.
 */
#include "OpenpyxlBook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace garvina::test {

namespace {

const QString script = QStringLiteral(GARVINA_SOURCE_DIR "/tests/fixtures/xlsxbook.py");

std::optional<QByteArray> runScript(const QStringList& arguments) {
    QProcess python;
    python.start(QStringLiteral(GARVINA_PYTHON), QStringList{script} + arguments);
    // The wait, at most 60 seconds, also fails where Python could not be started. The exit code
    // means something only after a normal exit, so that is checked first.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("xlsxbook.py %1: %2")
                                    .arg(arguments.join(u' '),
                                         QString::fromUtf8(python.readAllStandardError()))),
                     __FILE__, __LINE__);
        // qFail records the failure but does not leave the function, so the caller needs an empty
        // result to stop on.
        return std::nullopt;
    }
    return python.readAllStandardOutput();
}

// A key the script leaves out gives an empty text, an invalid value or false.
BookCell cellOf(const QJsonObject& json) {
    return {json.value("type").toString(), json.value("value").toVariant(),
            json.value("bold").toBool(), json.value("format").toString(),
            json.value("comment").toString()};
}

} // namespace

// The cells are in row order.
int BookSheet::lastRow() const { return cells.isEmpty() ? 0 : cells.lastKey().first; }

// Keys sort by row first, so the last key does not tell the widest column: with cells (1, 5) and
// (2, 3) the last key has column 3, while the answer is 5.
int BookSheet::lastColumn() const {
    int last = 0;
    for (auto it = cells.keyBegin(); it != cells.keyEnd(); ++it)
        last = std::max(last, it->second);
    return last;
}

QVariantList BookSheet::rowValues(int row) const {
    QVariantList values;
    // A column without a cell adds an invalid value, so every row of a sheet has the same length
    // and index 0 is column 1.
    for (int column = 1; column <= lastColumn(); ++column)
        values.append(cell(row, column).value);
    return values;
}

std::optional<QList<BookSheet>> readWithOpenpyxl(const QString& path) {
    const auto out = runScript({QStringLiteral("dump"), path});
    if (!out)
        return std::nullopt;
    QList<BookSheet> sheets;
    for (const QJsonValue sheetJson : QJsonDocument::fromJson(*out)["sheets"].toArray()) {
        BookSheet sheet;
        sheet.name = sheetJson["name"].toString();
        for (const QJsonValue cell : sheetJson["cells"].toArray())
            sheet.cells.insert({cell["row"].toInt(), cell["column"].toInt()},
                               cellOf(cell.toObject()));
        const QJsonObject columns = sheetJson["columns"].toObject();
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            const QJsonObject column = it.value().toObject();
            // JSON object keys are texts, so the column number is converted back from one.
            sheet.columns.insert(it.key().toInt(), {column.value("width").toDouble(),
                                                    column.value("format").toString()});
        }
        sheets.append(sheet);
    }
    return sheets;
}

std::optional<QList<QVariantList>> readValuesWithOpenpyxl(const QString& path) {
    const auto out = runScript({QStringLiteral("values"), path});
    if (!out)
        return std::nullopt;
    QList<QVariantList> rows;
    for (const QJsonValue row : QJsonDocument::fromJson(*out).array())
        rows.append(row.toArray().toVariantList());
    return rows;
}

bool editWithOpenpyxl(const QString& path, const QList<CellEdit>& cells,
                      const QList<int>& deletedRows) {
    QJsonArray edits;
    // Each edit is an array of row, column and value, in that order.
    for (const CellEdit& edit : cells)
        edits.append(QJsonArray{edit.row, edit.column, edit.value});
    QJsonArray deleted;
    for (int row : deletedRows)
        deleted.append(row);
    QTemporaryFile description;
    if (!description.open())
        return false;
    description.write(
        QJsonDocument(QJsonObject{{"cells", edits}, {"delete_rows", deleted}}).toJson());
    // Closing flushes the description to disk before the script opens it. The file itself lasts
    // until this function returns, after the script has ended.
    description.close();
    return runScript({QStringLiteral("edit"), path, description.fileName()}).has_value();
}

} // namespace garvina::test
