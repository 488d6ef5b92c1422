#pragma once

// libpq's pipeline on a run's connection: commands are sent without waiting for each answer,
// and the answers are read, in the order sent, as they come. Not part of the engine library's
// interface.

#include "Error.h"

#include <QByteArray>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace garvina {

class Database;

namespace detail {

// What a command of the pipeline is, for its answer.
enum class Command {
    Begin,
    CounterRead,
    Savepoint,
    Prepare,
    Statement,
    Release,
    RollbackTo,
    Commit,
    Rollback,
    Sync
};

// A prepared statement's key: its text's owner and how many rows one execution inserts.
using StatementKey = std::pair<const void*, int>;

// What the next answer belongs to.
struct Expected {
    Command command;
    quint64 unit = 0;           // Savepoint, Prepare, Statement, Release
    size_t execution = 0;       // Prepare, Statement
    StatementKey prepared = {}; // Prepare
};

// Where the answers go, each with the command it belongs to; never a sync point's.
class PipelineAnswers {
public:
    virtual ~PipelineAnswers() = default;
    virtual void answered(const Expected& expected, const PGresult* result) = 0;
};

// The connection in pipeline mode. A link that fails, or a server that gives no sign of life
// for the limit, throws a DatabaseError that ends the run (endsRun()).
class PipelineConnection {
public:
    // nullptr where the connection cannot take a pipeline (not libpq's, in a transaction).
    static std::unique_ptr<PipelineConnection> enter(Database& database);
    PipelineConnection(Database& database, PGconn* connection);
    // Leaves the pipeline.
    ~PipelineConnection();
    PipelineConnection(const PipelineConnection&) = delete;
    PipelineConnection& operator=(const PipelineConnection&) = delete;

    // A statement without parameters.
    void sendPlain(const char* sql, const Expected& expected);
    // The name `key` is prepared under: prepared now, with the answer expected as
    // `preparation`, where it is not yet. `positionalText` has a "?" for each parameter.
    const std::string& prepared(const StatementKey& key, const QByteArray& positionalText,
                                const Expected& preparation);
    // A prepared statement with its values in text form, nullptr for NULL.
    void sendPrepared(const std::string& name, const std::vector<const char*>& values,
                      const Expected& expected);
    void sendSync();
    // Whether a sync point is among the answers to come.
    bool syncAhead() const;
    // Whether the server skips everything up to the next sync point.
    bool aborted() const;
    // The server skips whatever stands before the next sync point: statements prepared there
    // are prepared again when next used.
    void forgetSkippedPreparations();
    // A preparation the server refused.
    void forgetPrepared(const StatementKey& key) { prepared_.erase(key); }
    bool answersAwaited() const { return !expected_.empty(); }
    // Forgets every answer to come, as after a fault.
    void dropAwaited() { expected_.clear(); }

    // Reads answers as they come, handing them over, until done() holds.
    void waitUntil(const std::function<bool()>& done, PipelineAnswers& answers);
    // Every answer that has arrived, without waiting.
    void readAvailable(PipelineAnswers& answers);

    // The server's refusal, in the words the Qt driver gives.
    DatabaseError errorOf(const PGresult* result) const;
    // The link failed; a silence as long as a statement may take says why.
    DatabaseError errorOfConnection() const;
    static DatabaseError protocolError();

    // Back to plain statements, so that the connection serves the rest of the program; a
    // connection still in a transaction is rolled back first.
    void leave() noexcept;

private:
    using Clock = std::chrono::steady_clock;

    [[noreturn]] void sendFailed() const;

    Database& database_;
    PGconn* const connection_;
    const std::chrono::milliseconds silentLimit_;
    Clock::time_point lastSign_ = Clock::now(); // the server's last answer, or bytes from it
    std::string prefix_;
    int statements_ = 0;
    std::map<StatementKey, std::string> prepared_;
    std::deque<Expected> expected_; // the answers to come, in order
    bool flushRequested_ = false;
    bool left_ = false;
};

} // namespace detail

} // namespace garvina
