#pragma once

#include "run/FailedRows.h"
#include "run/RunInterfaces.h"

#include <QElapsedTimer>
#include <QStringList>

namespace garvina {

// The progress of a run as one line on standard error, only where that is a terminal.
class TerminalProgress : public ProgressSink {
public:
    TerminalProgress();
    void setMaximum(int maximum) override { maximum_ = maximum; }
    void setPosition(int position) override;
    void setVisible(bool visible) override;

private:
    void draw();

    bool terminal_;
    bool visible_ = false;
    int maximum_ = 0;
    int position_ = 0;
    QElapsedTimer sinceDraw_;
};

// What the result window shows, on standard output; each row's reason, each notice and the
// tally on
// standard error.
class StandardOutputReport : public ResultList {
public:
    void clearLines() override { lines_.clear(); }
    void addLine(const QString& line, const QString& reason) override;
    void setHeader(const QString& header) override { header_ = header; }
    void addUnchangedRow(const QString& note) override;
    void addNotice(const Notice& notice) override;
    void setCount(int count) override { count_ = count; }
    void setTally(const QString& tally) override { tally_ = tally; }
    void setFailedRows(const FailedRows& rows) override { failedRows_ = rows; }
    // Standard output's report, then the tally on standard error.
    void showModal() override;
    const QStringList& lines() const { return lines_; }
    const FailedRows& failedRows() const { return failedRows_; }

private:
    void writeError(const QString& text);

    QStringList lines_;
    QElapsedTimer sinceErrorsSent_;
    QString header_;
    int count_ = 0;
    QString tally_;
    FailedRows failedRows_;
};

// Standard error written in pieces of 64 KB, called before anything is written on it: a write
// of its own for each of a million failure lines costs more than their rows. The report sends
// a piece on within 100 ms, and before standard output's report.
void bufferStandardError();

// A line of the report on standard output; where that is gone (a reader that stopped early),
// on standard error, so that the report's end is not lost.
void writeReportLine(const QString& line);

class NoCursor : public BusyCursor {
public:
    void setBusy(bool) override {}
};

} // namespace garvina
