#pragma once

#include "run/RunInterfaces.h"

class QProgressBar;

namespace garvina {

// A run's progress on a progress bar.
class ProgressBarSink : public ProgressSink {
public:
    explicit ProgressBarSink(QProgressBar* bar = nullptr) : bar_(bar) {}
    void setBar(QProgressBar* bar) { bar_ = bar; }
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    int position() const override;
    void setVisible(bool visible) override;

private:
    QProgressBar* bar_;
};

// The hour-glass over every window of the program while a run works.
class ApplicationCursor : public BusyCursor {
public:
    ~ApplicationCursor() override;
    void setBusy(bool busy) override;

private:
    bool busy_ = false;
};

} // namespace garvina
