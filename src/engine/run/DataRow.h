#pragma once

#include "run/ImportKind.h"

#include <optional>
#include <vector>

namespace garvina {

class Query;
class RowWriter;
class Statements;
class Worksheet;

// One data row of a run: reads its cells into the kind's parameters, remembers what it read
// for the failure line.
class DataRow : public Row {
public:
    DataRow(int number, const Worksheet& sheet, Statements& statements, RowWriter& units,
            const Regional& regional);

    int number() const override { return number_; }
    QString shown(int column) const override;
    std::optional<QString> textOf(int column) const override;
    Query& query(const QString& statement) override;
    RowWriter& units() override { return units_; }
    const Regional& regional() const override { return regional_; }

    // One guarded column step: read, convert, bind into target. Throws where it fails.
    void readColumn(const Column& column, Query& target);

private:
    QString cutText(const Column& column, const QString& trimmed) const;
    void bind(const Column& column, const QString& trimmed, const QString& text, Query& target);

    int number_;
    const Worksheet& sheet_;
    Statements& statements_;
    RowWriter& units_;
    const Regional& regional_;
    // By column: this row's texts as read, and its error cells as the spreadsheet shows them.
    std::vector<std::optional<QString>> read_;
    std::vector<QString> errorShown_;
};

} // namespace garvina
