#include "db/SqliteCheckpointer.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace garvina::detail {

namespace {

// The first field a PRAGMA answers, as text; empty where it answers none.
std::string pragmaAnswer(sqlite3* connection, const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    std::string answer;
    if (sqlite3_prepare_v2(connection, pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        if (const auto* text = sqlite3_column_text(statement, 0))
            answer = reinterpret_cast<const char*>(text);
    sqlite3_finalize(statement);
    return answer;
}

int pragmaNumber(sqlite3* connection, const char* pragma, int otherwise) {
    const std::string answer = pragmaAnswer(connection, pragma);
    return answer.empty() ? otherwise : std::atoi(answer.c_str());
}

bool inWalMode(sqlite3* connection) {
    return sqlite3_stricmp(pragmaAnswer(connection, "PRAGMA journal_mode").c_str(), "wal") == 0;
}

} // namespace

SqliteCheckpointer::SqliteCheckpointer(sqlite3* writing, int mostLogBytes) : writing_(writing) {
    const char* file = sqlite3_db_filename(writing, "main");
    // the second connection reads the file's header, and so finds the log, only when asked
    if (!file || !*file || !inWalMode(writing) ||
        sqlite3_open_v2(file, &copying_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !inWalMode(copying_)) {
        sqlite3_close(copying_);
        copying_ = nullptr;
        return;
    }
    autoCheckpoint_ = pragmaNumber(writing, "PRAGMA wal_autocheckpoint", 1000);
    mostLogPages_ = int(mostLogBytes / pragmaNumber(writing, "PRAGMA page_size", 4096));
    thread_ = std::thread([this] { work(); });
    // in place of SQLite's own copying on commit
    sqlite3_wal_hook(writing, &SqliteCheckpointer::onCommit, this);
}

SqliteCheckpointer::~SqliteCheckpointer() {
    if (!copying_)
        return;
    sqlite3_wal_autocheckpoint(writing_, autoCheckpoint_);
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    sqlite3_close(copying_);
}

int SqliteCheckpointer::onCommit(void* self, sqlite3*, const char*, int logPages) {
    static_cast<SqliteCheckpointer*>(self)->committed(logPages);
    return SQLITE_OK;
}

// On the writing thread, once a commit has let go of its locks.
void SqliteCheckpointer::committed(int logPages) {
    std::unique_lock lock(mutex_);
    const int commit = ++commits_;
    changed_.notify_all();
    longLog_ = logPages > mostLogPages_ / 2;
    if (restartAsked_ || logPages > mostLogPages_) {
        restartAsked_ = false;
        longLog_ = false;
        changed_.wait(lock, [&] { return copiedUpTo_ >= commit || stopping_; });
    }
}

bool SqliteCheckpointer::restartDue() {
    const std::lock_guard lock(mutex_);
    if (!longLog_ || copiedUpTo_ < commits_)
        return false;
    restartAsked_ = true;
    return true;
}

void SqliteCheckpointer::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return commits_ > copiedUpTo_ || stopping_; });
        if (stopping_)
            return;
        const int commit = commits_;
        lock.unlock();
        // what is committed, without waiting for the writer or any reader; a full disk or a
        // busy file leaves the rest in the log, as safe there, for the next time
        sqlite3_wal_checkpoint_v2(copying_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        // a commit waiting for the log to start anew waits no longer than one try: a reader
        // of the log's older pages keeps it, whatever the wait
        copiedUpTo_ = commit;
        changed_.notify_all();
    }
}

} // namespace garvina::detail
