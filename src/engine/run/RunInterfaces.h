#pragma once

#include <QString>

namespace garvina {

struct FailedRows;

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
