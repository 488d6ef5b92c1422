/*
 * Tests a progress bar sink and a busy cursor that a run may call from a thread of its own. Called
 * on the window's thread they act at once; called from another thread they act when the window's
 * thread next handles its events. The threaded tests therefore join the worker, call processEvents
 * and then look at the widgets.
 */
#include "RunWidgets.h"

#include <QApplication>
#include <QProgressBar>
#include <QTest>

#include <atomic>
#include <thread>

using namespace garvina;

namespace {

// Counts the calls that reach an object through its thread's event queue.
class QueuedCalls : public QObject {
public:
    // Qt delivers an event to the filter before the watched object sees it; queued calls arrive as
    // MetaCall events.
    explicit QueuedCalls(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            ++count;
        // False passes the event on; true would swallow the call, and the bar would not change.
        return false;
    }
};

} // namespace

class TestRunWidgets : public QObject {
    Q_OBJECT

private slots:
    void progressOnTheWindowsThread() {
        QProgressBar bar;
        ProgressBarSink sink(&bar);
        sink.setMaximum(10);
        sink.setPosition(4);
        sink.setVisible(true);
        QCOMPARE(bar.maximum(), 10);
        QCOMPARE(bar.value(), 4);
        QVERIFY(bar.isVisible());
        sink.setVisible(false);
        QVERIFY(!bar.isVisible());
    }

    // A run on a thread of its own: the bar changes on its own thread, and a position per row
    // does not flood its queue.
    void progressFromAnotherThread() {
        QProgressBar bar;
        ProgressBarSink sink(&bar);
        QueuedCalls calls(&bar);
        const int before = bar.value();
        constexpr int rows = 65535;
        // The run makes 3 + 65535 = 65538 calls while this thread handles no events. At most four
        // of them may end up as queued events, so waiting positions have to be merged, with the
        // newest one winning.
        std::thread run([&] {
            sink.setMaximum(rows);
            sink.setPosition(0);
            sink.setVisible(true);
            for (int row = 1; row <= rows; ++row)
                sink.setPosition(row);
        });
        run.join();
        QCOMPARE(bar.value(), before); // nothing happened here yet
        QVERIFY(!bar.isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(bar.maximum(), rows);
        QCOMPARE(bar.value(), rows);
        QVERIFY(bar.isVisible());
        QVERIFY2(calls.count <= 4, qPrintable(QString::number(calls.count)));

        // A second round after the queue was emptied: a sink that still took its earlier update
        // for pending would not send these.
        std::thread end([&] {
            sink.setPosition(7);
            sink.setVisible(false);
        });
        end.join();
        QCoreApplication::processEvents();
        QCOMPARE(bar.value(), 7);
        QVERIFY(!bar.isVisible());
    }

    void cursorFromAnotherThread() {
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            // The inner scope ends the cursor's life while it is busy, so the check after it sees
            // what the destructor does.
            ApplicationCursor cursor;
            std::thread([&] { cursor.setBusy(true); }).join();
            QCoreApplication::processEvents();
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            // Qt keeps override cursors on a stack. If the second setBusy(true) pushed another,
            // the single setBusy(false) would leave one behind.
            std::thread([&] {
                cursor.setBusy(true); // already busy: nothing to undo twice
                cursor.setBusy(false);
            }).join();
            QCoreApplication::processEvents();
            QVERIFY(!QGuiApplication::overrideCursor());
            cursor.setBusy(true);
            QVERIFY(QGuiApplication::overrideCursor());
        }
        QVERIFY(!QGuiApplication::overrideCursor()); // the destructor restores it
    }
};

QTEST_MAIN(TestRunWidgets)
#include "tst_runwidgets.moc"
