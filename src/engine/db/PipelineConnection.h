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
#include <optional>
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
    Copy,
    Release,
    Control, // transaction control within a batch: its answer matters only as a refusal
    Commit,
    Rollback,
    Sync
};

// A prepared statement's key: its text's owner and how many rows one execution inserts.
using StatementKey = std::pair<const void*, int>;

// What the next answer belongs to.
struct Expected {
    Command command;
    quint64 unit = 0;           // Savepoint, Prepare, Statement, Copy, Release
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

    // Where the answers go, before the first command.
    void setAnswers(PipelineAnswers& answers) { answers_ = &answers; }

    // A statement without parameters.
    void sendPlain(const char* sql, const Expected& expected);
    // The name `key` is prepared under; nullptr where it is not prepared.
    const std::string* preparedName(const StatementKey& key) const;
    // Prepares `key`'s statement, its answer expected as `preparation`; returns its name.
    // `positionalText` has a "?" for each parameter.
    const std::string& prepare(const StatementKey& key, const QByteArray& positionalText,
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
    bool answersAwaited() const { return !expected_.empty() || copyAwaited_; }
    // Forgets every answer to come, as after a fault.
    void dropAwaited();

    // `copy` (a COPY … FROM STDIN) with `data`, inside the savepoint `savepoint` opens. A COPY
    // runs outside the pipeline: every answer before it is waited for, and its own is handed
    // over (as `expected`) once the pipeline is wanted again, so that the next rows can be
    // made ready while the server takes these. Where the server took them, `release` is sent
    // before the next command; where it refused them, undoing the savepoint is the caller's.
    void sendCopy(const QByteArray& copy, const std::string& data, const Expected& expected,
                  const char* savepoint, const char* release);

    // Reads answers as they come, handing them over, until done() holds.
    void waitUntil(const std::function<bool()>& done);
    // Every answer that has arrived, without waiting.
    void readAvailable();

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
    using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

    [[noreturn]] void sendFailed() const;
    // Before a command of the pipeline: the COPY's answer, and its savepoint released.
    void enterPipeline();
    void awaitSocket(short events, Clock::time_point waitStarts);
    // The next result outside the pipeline; nullptr once the command's results are all in.
    Result awaitResult(Clock::time_point starts);
    void putCopy(const std::string& data, Clock::time_point starts);

    Database& database_;
    PGconn* const connection_;
    PipelineAnswers* answers_ = nullptr;
    const std::chrono::milliseconds silentLimit_;
    Clock::time_point lastSign_ = Clock::now(); // the server's last answer, or bytes from it
    std::string prefix_;
    int statements_ = 0;
    std::map<StatementKey, std::string> prepared_;
    std::deque<Expected> expected_; // the answers to come, in order
    bool flushRequested_ = false;
    std::optional<Expected> copyAwaited_;  // a COPY sent whose answer is not yet read
    Result copyRefused_{nullptr, nullptr}; // its refusal, where it came before the data went
    const char* copyRelease_ = nullptr;    // what releases its savepoint
    const char* release_ = nullptr;        // to be sent before the next command
    bool left_ = false;
};

} // namespace detail

} // namespace garvina
