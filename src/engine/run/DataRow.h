#pragma once

#include "run/ImportKind.h"
#include "run/RunInterfaces.h"

#include <optional>
#include <vector>

namespace garvina {

class Query;
class RowWriter;
class Statements;
namespace sheet {
class SheetRow;
} // namespace sheet

// One data row of a run: reads its cells into the kind's parameters, remembers what it read
// for the failure line. One object serves every row of a run in turn.
class DataRow : public Row {
public:
    DataRow(Statements& statements, RowWriter& units, const Regional& regional, int columns,
            int keyColumn);

    // Forgets the row before: nothing of this one is read yet. cells: the row's, which must
    // outlive the row's steps.
    void start(int number, const sheet::SheetRow& cells);

    int number() const override { return number_; }
    QString shown(int column) const override;
    std::optional<QString> textOf(int column) const override;
    Query& query(const QString& statement) override;
    RowWriter& units() override { return units_; }
    const Regional& regional() const override { return regional_; }

    // One guarded column step: read, convert, bind into target. Throws where it fails. A value
    // that does not go in as the workbook holds it becomes a notice; a key longer than its
    // column, the row's refusal.
    void readColumn(const Column& column, Query& target);

    // What became of this row's values on their way in, in the order read.
    const std::vector<Notice>& notices() const { return notices_; }
    // Why the run refuses this row before the database sees it; empty: it does not.
    const QString& refusal() const { return refusal_; }

private:
    QString cutText(const Column& column, QString text);
    void bind(const Column& column, const QString& trimmed, const QString& text, Query& target);
    void note(const Column& column, const QString& text);
    void refuseKey(const Column& column, const QString& key);

    int number_;
    const int keyColumn_;
    const sheet::SheetRow* cells_ = nullptr;
    Statements& statements_;
    RowWriter& units_;
    const Regional& regional_;
    // By column: this row's texts as read, and its error cells as the spreadsheet shows them.
    // A number bound as it is, where its text would read back as itself; false: go by its text.
    bool bindNumber(const Column& column, double number, Query& target);

    mutable std::vector<std::optional<QString>> read_;
    mutable std::vector<std::optional<double>> numberOf_; // read, its text not yet laid out
    std::vector<QString> errorShown_;
    std::vector<Notice> notices_;
    QString refusal_;
};

} // namespace garvina
