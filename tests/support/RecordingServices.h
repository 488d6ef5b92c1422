#pragma once

#include "run/FailedRows.h"
#include "run/RunInterfaces.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace garvina::test {

// Stands in for the progress bar and records what the run did with it.
class RecordingProgress : public ProgressSink {
public:
    void setMaximum(int value) override {
        maximum = value;
        if (onMaximum)
            onMaximum();
    }
    void setPosition(int value) override { current = value; }
    void setVisible(bool value) override { visible = value; }

    // Called once the sheet is read and its rows counted, before the first row is written.
    std::function<void()> onMaximum;
    int maximum = -1;
    int current = -1;
    bool visible = false;
};

// Stands in for the result window; remembers what stood there when the run showed it.
class RecordingResult : public ResultList {
public:
    explicit RecordingResult(const RecordingProgress* progress = nullptr) : progress_(progress) {}
    void clearLines() override {
        lines.clear(), reasons.clear(), unchanged.clear(), notices.clear(), noticed.clear(),
            tally.clear();
    }
    void addLine(const QString& line, const QString& reason) override {
        lines.append(line);
        reasons.append(reason);
    }
    void setHeader(const QString& value) override { header = value; }
    void addUnchangedRow(const QString& note) override { unchanged.append(note); }
    void addNotice(const Notice& notice) override {
        notices.append(notice.line());
        noticed.push_back(notice);
    }
    void setCount(int value) override { count = value; }
    void setTally(const QString& value) override { tally = value; }
    void setFailedRows(const FailedRows& rows) override { failedRows = rows; }
    void showModal() override {
        ++shown;
        if (progress_) {
            progressVisibleWhenShown = progress_->visible;
            progressWhenShown = progress_->current;
        }
    }

    QStringList lines;
    QStringList reasons;
    QStringList unchanged;
    QStringList notices; // as their lines say them
    std::vector<Notice> noticed;
    QString header;
    int count = -1;
    QString tally;
    FailedRows failedRows;
    int shown = 0;
    bool progressVisibleWhenShown = false;
    int progressWhenShown = -1;

private:
    const RecordingProgress* progress_;
};

class RecordingCursor : public BusyCursor {
public:
    void setBusy(bool value) override {
        busy = value;
        ++changes;
    }
    bool busy = false;
    int changes = 0;
};

} // namespace garvina::test
