#pragma once

#include <QString>

namespace garvina {

struct FailedRows;
// "Satır 7: …": the workbook row a failure line or a notice is about.
inline QString rowLine(int row, const QString& text) {
    return QStringLiteral("Satır %1: %2").arg(row).arg(text);
}

// A value of a data row that does not reach the database as the workbook holds it: cut to its
// column, not of its column's type, a formula without its stored result.
struct Notice {
    int row = 0;    // the workbook row
    int column = 0; // 1 is A
    QString text;   // what became of the value, as the line says it after "Satır N: "

    QString line() const { return rowLine(row, text); }
    friend bool operator==(const Notice&, const Notice&) = default;
};

// Where a run shows how far it is: the import window's progress bar, or a terminal line.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void setVisible(bool visible) = 0;
};

// Where a run reports: the result window, or standard output.
class ResultList {
public:
    virtual ~ResultList() = default;
    virtual void clearLines() = 0;
    // reason: the database's words for the failed row; shown beside the line, never saved.
    virtual void addLine(const QString& line, const QString& reason) = 0;
    virtual void setHeader(const QString& header) = 0;
    // A row that went through and changed nothing, such as a price update for a code no stock
    // item has: counted, and named apart from the failure lines ("Satır 5: …").
    virtual void addUnchangedRow(const QString& note) = 0;
    // A value changed on its way into the database; the row, the failure lines and the count
    // stay as they are. Shown apart from the failure lines, never saved with them.
    virtual void addNotice(const Notice& notice) = 0;
    virtual void setCount(int count) = 0;
    // How the data rows ended, adding up to the rows read ("Okunan: N satır; aktarılan: A; …").
    virtual void setTally(const QString& tally) = 0;
    // The rows not transferred, as the source holds them: what a failures workbook shows.
    virtual void setFailedRows(const FailedRows& rows) = 0;
    // Returns once the user has closed the report.
    virtual void showModal() = 0;
};

// The application-wide busy cursor.
class BusyCursor {
public:
    virtual ~BusyCursor() = default;
    virtual void setBusy(bool busy) = 0;
};

} // namespace garvina
