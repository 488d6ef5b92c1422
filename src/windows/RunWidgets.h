#pragma once

#include "run/RunInterfaces.h"

#include <QString>

#include <atomic>
#include <memory>

class QProgressBar;

namespace garvina {

// A run's progress on a progress bar. Called from another thread than the bar's, it changes the
// bar on the bar's thread; positions then coalesce: the bar shows the latest one, and at most
// one update waits there.
class ProgressBarSink : public ProgressSink {
public:
    explicit ProgressBarSink(QProgressBar* bar = nullptr);
    void setBar(QProgressBar* bar) { bar_ = bar; }
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void setVisible(bool visible) override;

private:
    struct LatestPosition {
        std::atomic<int> position{0};
        std::atomic<bool> updateWaiting{false};
    };

    QProgressBar* bar_;
    std::shared_ptr<LatestPosition> latest_;
};

// What the window waits for, written on the progress bar, which shows it ("Sunucuya
// bağlanılıyor…", "Durduruluyor…"); an empty text leaves the bar to the run's progress alone.
void showStatus(QProgressBar* bar, const QString& text);

// The hour-glass over every window of the program while a run works; set from any thread.
class ApplicationCursor : public BusyCursor {
public:
    ~ApplicationCursor() override;
    void setBusy(bool busy) override;

private:
    std::atomic<bool> busy_{false};
};

} // namespace garvina
