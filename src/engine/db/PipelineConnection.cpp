/*
 * Runs a PostgreSQL connection in libpq's pipeline mode, sending commands ahead and matching the
 * answers to them afterwards. Each accepted command adds an entry to expected_, and
 * readAvailable() takes entries off the front as results arrive and hands them to the
 * PipelineAnswers object, which must be set before the first command. A COPY has to leave the
 * pipeline, so its answer and the release of its savepoint are held over until enterPipeline()
 * runs before the next command. Waiting goes through awaitSocket(), which measures the server's
 * silence. leave() returns the connection to blocking, plain use.
 */
#include "db/PipelineConnection.h"

#include "db/Database.h"
#include "db/EngineParts.h"
#include "db/Faults.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace garvina::detail {

namespace {

// "?" becomes "$n"; the statement's own quotes were kept by the placeholder pass.
QByteArray numbered(const QByteArray& positionalText) {
    // A "?" inside single or double quotes is text, so "VALUES (?, '?', ?)" becomes "VALUES ($1,
    // '?', $2)". A doubled quote closes and reopens at once, which leaves the state right without
    // a case of its own.
    QByteArray text;
    int position = 0;
    char quote = 0;
    for (const char c : positionalText) {
        if (quote) {
            text += c;
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            text += c;
        } else if (c == '?') {
            text += '$' + QByteArray::number(++position);
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

std::unique_ptr<PipelineConnection> PipelineConnection::enter(Database& database) {
    PGconn* connection = driverHandle<PGconn>(database.connection(), "pg_conn*");
    // An open transaction is refused as well, since the run begins and ends its own over the
    // pipeline.
    if (!connection || PQstatus(connection) != CONNECTION_OK ||
        PQtransactionStatus(connection) != PQTRANS_IDLE)
        return nullptr;
    if (PQsetnonblocking(connection, 1) != 0)
        return nullptr;
    if (PQenterPipelineMode(connection) != 1) {
        // The connection goes back to its caller for plain use, so blocking mode is restored
        // before giving up.
        PQsetnonblocking(connection, 0);
        return nullptr;
    }
    return std::make_unique<PipelineConnection>(database, connection);
}

PipelineConnection::PipelineConnection(Database& database, PGconn* connection)
    : database_(database), connection_(connection),
      silentLimit_(std::chrono::seconds(silentServerLimit(database.settings()))) {
    // Prepared statements live on in the server's session after leave(), so a later object on the
    // same connection needs other names: the first uses "garvina_1_1", the second "garvina_2_1".
    static int connections = 0;
    prefix_ = "garvina_" + std::to_string(++connections) + "_";
}

PipelineConnection::~PipelineConnection() { leave(); }

void PipelineConnection::sendPlain(const char* sql, const Expected& expected) {
    enterPipeline();
    if (PQsendQueryParams(connection_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        sendFailed();
    // The entry is added only once libpq has accepted the command, so that expected_ mirrors what
    // was sent. An earlier flush request does not cover this command, hence the reset.
    expected_.push_back(expected);
    flushRequested_ = false;
}

const std::string* PipelineConnection::preparedName(const StatementKey& key) const {
    const auto known = prepared_.find(key);
    return known == prepared_.end() ? nullptr : &known->second;
}

const std::string& PipelineConnection::prepare(const StatementKey& key,
                                               const QByteArray& positionalText,
                                               const Expected& preparation) {
    enterPipeline();
    const std::string name = prefix_ + std::to_string(++statements_);
    if (PQsendPrepare(connection_, name.c_str(), numbered(positionalText).constData(), 0,
                      nullptr) != 1)
        sendFailed();
    expected_.push_back(preparation);
    flushRequested_ = false;
    // The name is recorded before the server has answered, so executions can follow at once in the
    // same pipeline. If the preparation is refused or skipped, the key must be forgotten again.
    // The returned reference holds until the key is erased.
    return prepared_.insert_or_assign(key, name).first->second;
}

void PipelineConnection::sendPrepared(const std::string& name,
                                      const std::vector<const char*>& values,
                                      const Expected& expected) {
    enterPipeline();
    if (PQsendQueryPrepared(connection_, name.c_str(), int(values.size()), values.data(), nullptr,
                            nullptr, 0) != 1)
        sendFailed();
    expected_.push_back(expected);
    flushRequested_ = false;
}

void PipelineConnection::sendSync() {
    enterPipeline();
    if (PQpipelineSync(connection_) != 1)
        sendFailed();
    expected_.push_back({Command::Sync});
    flushRequested_ = false;
}

bool PipelineConnection::syncAhead() const {
    return std::any_of(expected_.begin(), expected_.end(),
                       [](const Expected& e) { return e.command == Command::Sync; });
}

bool PipelineConnection::aborted() const {
    return PQpipelineStatus(connection_) == PQ_PIPELINE_ABORTED;
}

void PipelineConnection::forgetSkippedPreparations() {
    for (const Expected& e : expected_) {
        // With Prepare A, Statement, Sync, Prepare B still expected, A is erased and B stays,
        // because the server works again after the sync point.
        if (e.command == Command::Sync)
            break;
        if (e.command == Command::Prepare)
            prepared_.erase(e.prepared);
    }
}

void PipelineConnection::dropAwaited() {
    expected_.clear();
    copyAwaited_.reset();
    copyRefused_.reset();
    release_ = nullptr;
}

void PipelineConnection::sendCopy(const QByteArray& copy, const std::string& data,
                                  const Expected& expected, const char* savepoint,
                                  const char* release) {
    // libpq does not leave pipeline mode while results are outstanding, and an earlier COPY's
    // savepoint must be released before a new one opens.
    waitUntil([&] { return !answersAwaited() && !release_; });
    if (PQexitPipelineMode(connection_) != 1)
        throw protocolError();
    const auto starts = Clock::now();
    // Both statements go in one plain query, so a single round trip brings the savepoint's answer
    // and then PGRES_COPY_IN.
    if (PQsendQuery(connection_, (QByteArray(savepoint) + "; " + copy).constData()) != 1)
        sendFailed();
    copyAwaited_ = expected;
    copyRelease_ = release;
    // the savepoint's answer, then the server's readiness for the rows
    while (Result result = awaitResult(starts)) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COPY_IN) {
            putCopy(data, starts);
            return;
        }
        // The first refusal is kept and no rows are sent. copyAwaited_ stays set, so the next
        // enterPipeline() delivers the refusal like an ordinary answer.
        if (status != PGRES_COMMAND_OK && !copyRefused_)
            copyRefused_ = std::move(result);
    }
}

void PipelineConnection::enterPipeline() {
    if (copyAwaited_) {
        const Expected expected = *copyAwaited_;
        Result answer = std::move(copyRefused_);
        const auto starts = Clock::now();
        while (Result result = awaitResult(starts))
            if (!answer || PQresultStatus(answer.get()) == PGRES_COMMAND_OK)
                answer = std::move(result);
        copyAwaited_.reset();
        if (PQenterPipelineMode(connection_) != 1)
            throw errorOfConnection();
        if (!answer)
            throw protocolError();
        // Both fields are settled before answered() runs: a command sent from inside that callback
        // finds no COPY pending and goes out after the release. A refused COPY leaves release_
        // unset, as its savepoint is to be undone.
        if (PQresultStatus(answer.get()) == PGRES_COMMAND_OK)
            release_ = copyRelease_;
        answers_->answered(expected, answer.get());
    }
    if (release_) {
        const char* release = release_;
        release_ = nullptr;
        if (PQsendQueryParams(connection_, release, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
            sendFailed();
        expected_.push_back({Command::Control});
        flushRequested_ = false;
    }
}

void PipelineConnection::waitUntil(const std::function<bool()>& done) {
    const auto waitStarts = Clock::now();
    for (;;) {
        readAvailable();
        if (done())
            return;
        // In a pipeline the server may hold its answers back until a sync point or a flush
        // request; without one this loop could wait for answers that were never sent out. One
        // request is enough until another command follows.
        if (!flushRequested_ && !expected_.empty() && !copyAwaited_) {
            if (PQsendFlushRequest(connection_) != 1)
                sendFailed();
            flushRequested_ = true;
        }
        const int unsent = PQflush(connection_);
        if (unsent < 0)
            sendFailed();
        // Reading stays on while data is unsent, because a server blocked on its own output would
        // not take more of ours.
        awaitSocket(unsent ? POLLIN | POLLOUT : POLLIN, waitStarts);
    }
}

// A server that gives no sign of life for the limit is cut off. Returns now and then, for a
// caller to see a request from another thread.
void PipelineConnection::awaitSocket(short events, Clock::time_point waitStarts) {
    // Time before the wait began is not held against the server: with a limit of 30 s, a last sign
    // at second 10 and a wait from second 60, the cut comes at second 90, not 40.
    const auto left = std::max(lastSign_, waitStarts) + silentLimit_ - Clock::now();
    if (left <= Clock::duration::zero()) {
        ::shutdown(PQsocket(connection_), SHUT_RDWR);
        throw silentServerError(database_);
    }
    pollfd socket{PQsocket(connection_), events, 0};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    // The extra millisecond rounds up, so a remainder of 0.4 ms polls for 1 ms instead of spinning
    // on 0. Any readiness counts as a sign, including room to write.
    if (::poll(&socket, 1, int(std::min<qint64>(ms + 1, 100))) > 0)
        lastSign_ = Clock::now();
}

void PipelineConnection::readAvailable() {
    if (PQconsumeInput(connection_) != 1)
        throw errorOfConnection();
    // Going on would make enterPipeline() wait for the COPY's answer, and a caller polling between
    // rows must not be held up.
    if (copyAwaited_ && PQisBusy(connection_))
        return;
    enterPipeline();
    // Each command of ours has one answer; the empty results between them only mark where
    // one ends, and two in a row mean that nothing more has arrived.
    int ends = 0;
    while (!PQisBusy(connection_) && ends < 2) {
        Result result(PQgetResult(connection_), PQclear);
        if (!result) {
            ++ends;
            continue;
        }
        ends = 0;
        lastSign_ = Clock::now();
        const bool sync = PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC;
        // Sync results and Sync entries have to meet exactly; a mismatch means answers can no
        // longer be told apart.
        if (expected_.empty() || sync != (expected_.front().command == Command::Sync))
            throw protocolError();
        // The entry is copied and removed before the callback, which may then send commands or
        // drop the awaited answers without disturbing this loop.
        const Expected expected = expected_.front();
        expected_.pop_front();
        if (!sync)
            answers_->answered(expected, result.get());
    }
    // Checked after the loop, so that answers which arrived before the link broke are still handed
    // over.
    if (PQstatus(connection_) != CONNECTION_OK)
        throw errorOfConnection();
}

PipelineConnection::Result PipelineConnection::awaitResult(Clock::time_point starts) {
    for (;;) {
        if (PQconsumeInput(connection_) != 1)
            throw errorOfConnection();
        if (!PQisBusy(connection_)) {
            lastSign_ = Clock::now();
            // PQgetResult() would block on a busy connection, so it is called only once PQisBusy()
            // says otherwise.
            return Result(PQgetResult(connection_), PQclear);
        }
        const int unsent = PQflush(connection_);
        if (unsent < 0)
            sendFailed();
        awaitSocket(unsent ? POLLIN | POLLOUT : POLLIN, starts);
    }
}

void PipelineConnection::putCopy(const std::string& data, Clock::time_point starts) {
    int put = 0;
    // Zero means nothing was queued, so the whole buffer is offered again once the socket can be
    // written. The loop ends with 1 or -1, and -1 skips the end marker below.
    while ((put = PQputCopyData(connection_, data.data(), int(data.size()))) == 0)
        awaitSocket(POLLOUT, starts);
    while (put > 0 && (put = PQputCopyEnd(connection_, nullptr)) == 0)
        awaitSocket(POLLOUT, starts);
    if (put < 0)
        sendFailed();
}

DatabaseError PipelineConnection::errorOf(const PGresult* result) const {
    const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    QString text = QString::fromUtf8(PQresultErrorMessage(result)).simplified();
    // in the words the Qt driver gives, so that a reason reads the same on either path
    text += QStringLiteral("(%1)").arg(QString::fromLatin1(code ? code : ""));
    // Without an SQLSTATE the suffix would be an empty "()", which is cut off again; with one the
    // text ends in, say, "(23505)".
    if (text.endsWith(QLatin1StringView("()")))
        text.chop(2);
    return statementError(database_, QString::fromLatin1(code ? code : ""), text,
                          PQstatus(connection_) == CONNECTION_OK);
}

// A link that went down after a silence as long as a statement may take was given up for
// the silence, by the system's own time limit on unanswered data.
// The system's limit fires on its own timer: a little early, as the run counts, is the same.
DatabaseError PipelineConnection::errorOfConnection() const {
    const auto silent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastSign_);
    const auto limit = std::chrono::seconds(statementTimeout(database_.settings()));
    QString text = QString::fromUtf8(PQerrorMessage(connection_)).simplified();
    // With a limit of 60 s, a silence of 59.6 s passes thanks to the added half second and is
    // reported as 60, the larger of the two figures.
    if (silent + std::chrono::milliseconds(500) >= limit ||
        text.contains(QLatin1StringView("timed out")))
        return silentServerError(
            int(std::max<qint64>(std::chrono::duration_cast<std::chrono::seconds>(silent).count(),
                                 std::chrono::duration_cast<std::chrono::seconds>(limit).count())));
    return DatabaseError(faultText(FaultKind::ConnectionLost, text), FaultKind::ConnectionLost);
}

DatabaseError PipelineConnection::protocolError() {
    // Treated as a lost connection because, once the order is broken, no later answer can be
    // assigned to its command.
    return DatabaseError(faultText(FaultKind::ConnectionLost,
                                   QStringLiteral("sunucunun yanıtı beklenen sırada değil")),
                         FaultKind::ConnectionLost);
}

void PipelineConnection::sendFailed() const { throw errorOfConnection(); }

void PipelineConnection::leave() noexcept {
    // The destructor calls this too, so a second call after an explicit one must do nothing.
    if (left_)
        return;
    left_ = true;
    if (PQstatus(connection_) == CONNECTION_OK)
        PQputCopyEnd(connection_, "iptal"); // a COPY cut short, where one is under way
    if (PQstatus(connection_) == CONNECTION_OK) {
        // whatever is left unanswered is read and dropped, within a short wait
        PQpipelineSync(connection_);
        PQflush(connection_);
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until && PQstatus(connection_) == CONNECTION_OK) {
            PQconsumeInput(connection_);
            bool idle = false;
            int ends = 0;
            while (!PQisBusy(connection_)) {
                if (PGresult* result = PQgetResult(connection_)) {
                    PQclear(result);
                    ends = 0;
                    continue;
                }
                // Leaving succeeds only when no result is outstanding, so success doubles as the
                // sign that everything was read. Two empty results in a row mean waiting for more
                // input, within the five seconds.
                if (PQexitPipelineMode(connection_) == 1) {
                    idle = true;
                    break;
                }
                if (++ends >= 2)
                    break;
            }
            if (idle)
                break;
            pollfd socket{PQsocket(connection_), POLLIN, 0};
            ::poll(&socket, 1, 100);
        }
    }
    // Blocking mode comes back before the rollback, and also for a broken link. A transaction left
    // open would make a later enter() refuse this connection.
    PQsetnonblocking(connection_, 0);
    if (PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) != PQTRANS_IDLE)
        PQclear(PQexec(connection_, "ROLLBACK"));
}

} // namespace garvina::detail
