#pragma once

// The copying of the write-ahead log into the database file, on a connection and a thread of
// its own while a run writes. Not part of the engine library's interface.

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace garvina::detail {

// SQLite copies the log into the file when a commit has made it long enough, on the thread
// that commits: tens of milliseconds, in which no row is written and the run waits. While this
// object lives, the writing connection leaves that to it: after each commit, what was
// committed is copied on a second connection, without holding up the writer. The log then
// grows until the copying has caught up at a commit; past mostLogBytes, that commit waits for
// it, so that the next transaction starts the log anew. Past half of it, the writer is asked
// to commit as soon as the copying has caught up: that commit waits only for the little
// written since. When it ends, the writing connection copies as before. Where there is no file
// or no second connection, it does nothing.
class SqliteCheckpointer {
public:
    explicit SqliteCheckpointer(sqlite3* writing, int mostLogBytes = 32 << 20);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Whether the writer should commit now, on the writing thread between its statements: that
    // commit then waits for the copying, so that the log starts anew.
    bool restartDue();

private:
    static int onCommit(void* self, sqlite3* connection, const char* database, int logPages);
    void committed(int logPages);
    void work();

    sqlite3* const writing_;
    sqlite3* copying_ = nullptr;
    int autoCheckpoint_ = 0; // the writing connection's, given back at the end
    int mostLogPages_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    int commits_ = 0; // under mutex_: commits seen, and those copied since
    int copiedUpTo_ = 0;
    bool longLog_ = false;      // past half its bound at the last commit
    bool restartAsked_ = false; // the next commit waits for the copying
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace garvina::detail
