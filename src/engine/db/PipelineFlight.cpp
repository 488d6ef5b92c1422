/*
 * Sends the statements of rows down a libpq pipeline as units, each in a savepoint, and matches
 * the answers to them. Units wait in inFlight_ in the order sent, so the one at the front is the
 * next to be decided; its outcome goes into its row, and finished rows are settled in row order.
 * Rows of a plain INSERT may first be gathered into a bulk or a COPY. After a refusal the server
 * skips what follows up to a sync point, so every unit still in flight is sent again. The window
 * limits how many rows await answers.
 */
#include "db/PipelineFlight.h"

#include "db/Query.h"

#include <libpq-fe.h>

#include <algorithm>

namespace garvina::detail {

namespace {

// One name serves every unit, because a unit's savepoint is released before the next one is
// opened.
const char* const savepointSql = "SAVEPOINT garvina_satir";
const char* const releaseSql = "RELEASE SAVEPOINT garvina_satir";
const char* const rollbackToSql = "ROLLBACK TO SAVEPOINT garvina_satir";

int changedBy(const PGresult* result) {
    const char* tuples = PQcmdTuples(const_cast<PGresult*>(result));
    // libpq gives an empty string for a command that counts no rows; -1 then stands for a number
    // not told.
    return *tuples ? std::atoi(tuples) : -1;
}

} // namespace

void PipelineFlight::addUnit(const std::vector<Query*>& statements, UnitRole role) {
    // Needs a row already opened. It has not ended yet, so answers read while sending below cannot
    // settle and remove it.
    OpenRow& row = rows_.back();
    row.results.push_back({.role = role});
    // Compares the address: only the very Query the bulk was made for is gathered. A gathered row
    // is not in flight until sendGathered.
    if (bulk_ && statements.size() == 1 && statements.front() == &bulk_->statement()) {
        bulk_->add(row.number, row.results.size() - 1);
        if (bulk_->full(window_.rows()) && !stopRequested())
            sendGathered();
        return;
    }
    SentUnit unit{
        .id = nextUnit_++, .row = row.number, .indexInRow = row.results.size() - 1, .role = role};
    for (Query* statement : statements)
        unit.executions.push_back(executionOf(*statement));
    unit.advances = std::any_of(unit.executions.begin(), unit.executions.end(),
                                [](const Execution& e) { return e.advances; });
    // Rows gathered earlier go out first, so that the database sees the rows in their order.
    sendGathered();
    sendUnit(std::move(unit));
}

void PipelineFlight::endRow() {
    // The last answer may have come before the row ended, or the row may have no units at all; no
    // later answer would then settle it, so it is tried here.
    rows_.back().ended = true;
    settleDecidedRows();
}

// A COPY goes once every unit before it is decided: one refused sends rows again, which go
// before these.
void PipelineFlight::sendGathered() {
    if (!bulk_ || bulk_->empty())
        return;
    for (SentUnit& unit : bulk_->take(window_.rows(), nextUnit_)) {
        if (unit.copy)
            connection_.waitUntil([&] { return inFlight_.empty(); });
        sendUnit(std::move(unit));
    }
}

int PipelineFlight::dropNotSent(int nextRow) {
    // Read before the gathered rows are dropped. With rows 41 to 45 gathered and 46 next, rows
    // from 41 on are removed and 41 is returned; with nothing gathered, nextRow itself is.
    const int first = bulk_ && !bulk_->empty() ? bulk_->firstRow() : nextRow;
    dropGathered();
    while (!rows_.empty() && rows_.back().number >= first)
        rows_.pop_back();
    return first;
}

void PipelineFlight::dropGathered() {
    if (bulk_)
        bulk_->drop();
}

void PipelineFlight::clear() {
    inFlight_.clear();
    // Goes to zero together with inFlight_, whose rows it counts.
    rowsInFlight_ = 0;
    dropGathered();
}

Execution PipelineFlight::executionOf(Query& query) const {
    Execution execution{.query = &query};
    // The values are taken down now, since the Query may be bound for another row while this unit
    // can still be sent again. Of the counter only the positions are kept, because its number may
    // differ by then.
    for (int position = 0; position < query.positionCount(); ++position)
        execution.values.add(query.boundValue(position));
    if (counter_) {
        execution.counterAt = counter_->positionsIn(query);
        execution.advances = counter_->advancedBy(query);
    }
    return execution;
}

void PipelineFlight::sendUnit(SentUnit unit) {
    rowsInFlight_ += unit.rows();
    // Queued before it is sent, so that an answer read meanwhile finds its unit.
    inFlight_.push_back(std::move(unit));
    send(inFlight_.back());
    // A full window waits for answers until there is room again or a stop is requested. Below
    // that, every 64th unit picks up the answers that have arrived, without waiting.
    if (rowsInFlight_ >= window_.rows()) {
        connection_.waitUntil([&] { return rowsInFlight_ < window_.rows() || stopRequested(); });
    } else if (++sinceRead_ >= 64) {
        sinceRead_ = 0;
        connection_.readAvailable();
    }
}

// A unit in its savepoint, the counter's number as it stands once the units before it went in.
void PipelineFlight::send(SentUnit& unit) {
    // A unit may be sent more than once, so the count and the time of an earlier attempt must not
    // carry over.
    unit.changed = NotYetTold;
    unit.sentAt = Clock::now();
    if (unit.copy) {
        sendCopy(unit);
        return;
    }
    connection_.sendPlain(savepointSql, {Command::Savepoint, unit.id});
    if (unit.isBulk())
        sendBulk(unit);
    std::vector<const char*> values;
    for (size_t i = 0; i < unit.executions.size(); ++i) {
        const Execution& execution = unit.executions[i];
        values.clear();
        execution.values.pointers(0, execution.values.size(), values);
        // Must outlive sendPrepared, as the values point into it. Each statement of a unit gets
        // the same number; next() moves on only after the unit, and only if the unit advances the
        // counter.
        const std::string number = counter_ ? std::to_string(counter_->next()) : std::string();
        for (int position : execution.counterAt)
            values[size_t(position)] = number.c_str();
        // Prepared once, inside the first unit that runs it: a statement the server refuses to
        // prepare is that unit's refusal.
        const StatementKey key{execution.query, 1};
        const std::string* name = connection_.preparedName(key);
        if (!name)
            name = &connection_.prepare(key, execution.query->positionalText().toUtf8(),
                                        {Command::Prepare, unit.id, i, key});
        connection_.sendPrepared(*name, values, {Command::Statement, unit.id, i});
    }
    // The answer to this release is what decides the unit: it comes only if every statement before
    // it went through.
    connection_.sendPlain(releaseSql, {Command::Release, unit.id});
    if (counter_)
        counter_->sent(unit.advances);
}

void PipelineFlight::sendBulk(const SentUnit& unit) {
    std::vector<const char*> values;
    values.reserve(unit.bulk.values.size());
    unit.bulk.values.pointers(0, unit.bulk.values.size(), values);
    const int rows = int(unit.bulk.rows.size());
    // The row count is part of the key, so bulks of 50 and of 20 rows are prepared as two
    // statements. Three rows of two columns send six values, row after row, as forRows lays out
    // the placeholders.
    const StatementKey key{&bulk_->statement(), rows};
    const std::string* name = connection_.preparedName(key);
    if (!name)
        name = &connection_.prepare(key, bulk_->insert().forRows(rows),
                                    {Command::Prepare, unit.id, 0, key});
    connection_.sendPrepared(*name, values, {Command::Statement, unit.id, 0});
}

// Its answer is read once the pipeline is next used: the next rows are made ready while the
// server takes these.
void PipelineFlight::sendCopy(const SentUnit& unit) {
    connection_.sendCopy(bulk_->insert().copy, bulk_->copyData(unit.bulk), {Command::Copy, unit.id},
                         savepointSql, releaseSql);
}

bool PipelineFlight::answered(const Expected& expected, const PGresult* result) {
    switch (expected.command) {
    case Command::Prepare:
    case Command::Savepoint: return true;
    case Command::Statement: {
        int& changed = unitOf(expected).changed;
        // A unit can run several statements, so each count is merged with what the unit holds so
        // far.
        changed = fewestChanged(changed, changedBy(result));
        return true;
    }
    case Command::Copy:
        unitOf(expected).changed = changedBy(result);
        // A COPY is decided by its own answer, as its savepoint is released only before the next
        // command.
        frontDecided(false, QString());
        return true;
    case Command::Release: frontDecided(false, QString()); return true;
    // Answers that belong to no unit, such as those to a commit, are left to the caller.
    default: return false;
    }
}

// A statement of a unit (or its preparation) costs that unit only; a bulk's rows go again one
// by one.
bool PipelineFlight::refused(const Expected& expected, const DatabaseError& error) {
    if (expected.command != Command::Prepare && expected.command != Command::Statement &&
        expected.command != Command::Copy)
        return false;
    if (expected.command == Command::Prepare)
        connection_.forgetPrepared(expected.prepared);
    // Everything before the refused command is decided and everything after it is skipped, so the
    // refusal must belong to the front unit. Otherwise the queue and the answers are out of step.
    if (inFlight_.empty() || inFlight_.front().id != expected.unit)
        throw PipelineConnection::protocolError();
    // A bulk of 50 whose 30th row is a duplicate becomes 50 units: 29 go in, the 30th is refused,
    // and the 20 behind it are sent once more.
    if (inFlight_.front().isBulk()) {
        // no news of its own: the row that made it fail is refused next
        if (expected.command == Command::Prepare)
            noMoreBulks(); // a server that cannot prepare a bulk would refuse every one
        else
            unbundle(inFlight_.begin());
    } else {
        if (bulk_)
            bulk_->rowRefused();
        window_.refused();
        // Takes the refused unit out of the queue before the rest is sent again, so that it does
        // not go a second time.
        frontDecided(true, error.message());
    }
    sendAgainBehindRefusal();
    return true;
}

// The bulk's rows take its place, each a unit of its own. Returns the unit after them.
std::deque<SentUnit>::iterator PipelineFlight::unbundle(std::deque<SentUnit>::iterator bulk) {
    // Moved out first, as the erase destroys the unit. Erasing and inserting invalidate iterators
    // into the deque, so a caller must go on from the one returned.
    const Bulk rows = std::move(bulk->bulk);
    std::vector<SentUnit> units;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        units.push_back(bulk_->rowUnit(rows, i, nextUnit_++));
    const auto at = inFlight_.erase(bulk);
    const auto first = inFlight_.insert(at, std::make_move_iterator(units.begin()),
                                        std::make_move_iterator(units.end()));
    return first + qsizetype(units.size());
}

void PipelineFlight::noMoreBulks() {
    bulk_->noMoreBulks();
    // Splits bulks already in flight too, which is right only because the caller then sends the
    // whole queue again.
    for (auto unit = inFlight_.begin(); unit != inFlight_.end();)
        unit = unit->isBulk() ? unbundle(unit) : unit + 1;
}

void PipelineFlight::sendAgainBehindRefusal() {
    // Comes before anything is sent again; otherwise a unit could use a statement name the server
    // skipped and never prepared.
    connection_.forgetSkippedPreparations();
    if (!connection_.syncAhead())
        connection_.sendSync();
    // Runs after the sync point, where the server listens again. It undoes only the refused unit,
    // and since ROLLBACK TO leaves the savepoint standing, the release must follow.
    connection_.sendPlain(rollbackToSql, {Command::Control});
    connection_.sendPlain(releaseSql, {Command::Control});
    if (counter_)
        counter_->sendAgain();
    // a COPY goes only where every answer before it is in
    for (auto unit = inFlight_.begin(); unit != inFlight_.end();)
        unit = unit->copy ? unbundle(unit) : unit + 1;
    // Uses send, not sendUnit: these units are already queued and counted in rowsInFlight_.
    for (SentUnit& unit : inFlight_)
        send(unit);
}

// The unit at the front of those in flight is decided.
void PipelineFlight::frontDecided(bool refused, const QString& reason) {
    SentUnit unit = std::move(inFlight_.front());
    inFlight_.pop_front();
    rowsInFlight_ -= unit.rows();
    if (!refused)
        window_.wentIn(unit.rows(), unit.sentAt, Clock::now());
    if (unit.isBulk()) {
        // each of its rows inserted one record, where the server counted them all
        const int rows = int(unit.bulk.rows.size());
        // For 50 rows, a count of 50 tells 1 for each; 47 tells -1 for each with a shortfall of 50
        // and 47; an unknown count tells -1 and no shortfall.
        const int each = unit.changed == rows ? 1 : -1;
        std::optional<BulkShortfall> shortfall;
        if (unit.changed >= 0 && unit.changed < rows) {
            // a trigger or rule left rows out without a word: the next rows go one by one, so
            // that each is told of
            shortfall = BulkShortfall{rows, unit.changed};
            // Only stops further bulks. Those in flight stay whole, as nothing is sent again here.
            bulk_->noMoreBulks();
        }
        for (const Bulk::Row& row : unit.bulk.rows) {
            decided(row.number, row.indexInRow, false, QString(), each, false);
            // The row is still there after decided(), because settling waits until the loop is
            // done.
            openRow(row.number).results[row.indexInRow].shortfall = shortfall;
        }
    } else {
        decided(unit.row, unit.indexInRow, refused, reason, unit.changed, unit.advances);
    }
    settleDecidedRows();
}

void PipelineFlight::decided(int number, size_t indexInRow, bool refused, const QString& reason,
                             int changed, bool advances) {
    OpenRow& row = openRow(number);
    UnitResult& result = row.results[indexInRow];
    result.refused = refused;
    result.reason = reason;
    result.changed = refused ? -1 : changedAsTold(changed);
    ++row.decided;
    // A refused unit does not move the counter's confirmed number, so the next unit can take the
    // number it had.
    if (refused)
        return;
    if (bulk_)
        bulk_->rowWentIn();
    if (counter_)
        counter_->decided(advances);
}

PipelineFlight::OpenRow& PipelineFlight::openRow(int number) {
    // Row numbers run without gaps, so the distance from the front is the index: with 41 in front,
    // row 44 is at 3. The check below catches any other number.
    const qsizetype index = rows_.empty() ? -1 : number - rows_.front().number;
    if (index < 0 || index >= qsizetype(rows_.size()) || rows_[size_t(index)].number != number)
        throw PipelineConnection::protocolError();
    return rows_[size_t(index)];
}

void PipelineFlight::settleDecidedRows() {
    // Stops at the first row still open or undecided, even if later ones are finished, so rows are
    // settled strictly in order.
    while (!rows_.empty() && rows_.front().ended &&
           rows_.front().decided == rows_.front().results.size()) {
        const OpenRow& row = rows_.front();
        const bool counted =
            std::any_of(row.results.begin(), row.results.end(), [](const UnitResult& unit) {
                return unit.role == UnitRole::StatementStep && !unit.refused;
            });
        // Counts the row once, however many of its statement steps went in.
        if (counted)
            ++counted_;
        // Called before the pop, since row refers to the front element.
        settlement_.rowSettled(row.number, row.results);
        rows_.pop_front();
    }
}

SentUnit& PipelineFlight::unitOf(const Expected& expected) {
    const auto unit = std::find_if(inFlight_.begin(), inFlight_.end(),
                                   [&](const SentUnit& u) { return u.id == expected.unit; });
    if (unit == inFlight_.end())
        throw PipelineConnection::protocolError();
    return *unit;
}

} // namespace garvina::detail
