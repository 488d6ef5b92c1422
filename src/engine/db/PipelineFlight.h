#pragma once

// The units of a pipelined run on their way to the server. Not part of the engine library's
// interface.

#include "db/BulkGathering.h"
#include "db/PipelineConnection.h"
#include "db/PipelineCounter.h"
#include "db/PipelineUnits.h"
#include "db/PipelineWindow.h"
#include "db/RowWriter.h"

#include <atomic>
#include <deque>
#include <optional>
#include <vector>

namespace garvina::detail {

// Units sent in their savepoints and answered in the order sent; a row is settled once the
// server has decided on all its units. A refused statement makes the server skip everything
// after it up to the next sync point, so a refusal ends that stretch with a sync, rolls back
// to the savepoint (the refused unit goes, the units before it stay) and sends again every
// unit that followed it; a refused bulk goes again row by row, so that each refused row is
// named with the server's own reason. A fault of the link or of the order of the answers
// throws a DatabaseError that ends the run.
class PipelineFlight {
public:
    PipelineFlight(PipelineConnection& connection, RowSettlement& settlement,
                   std::optional<PipelineCounter>& counter, std::optional<BulkGathering>& bulk,
                   const std::atomic_bool* stopRequested)
        : connection_(connection), settlement_(settlement), counter_(counter), bulk_(bulk),
          stop_(stopRequested) {}

    // Rows come in the order of their numbers, one after the other.
    void beginRow(int number) { rows_.push_back({.number = number}); }
    // A unit of the current row, its statements' values as bound now. Waits, where the window
    // is full, until there is room again or the user asks to stop.
    void addUnit(const std::vector<Query*>& statements, UnitRole role);
    void endRow();
    // The rows gathered for a bulk, sent now.
    void sendGathered();
    // Drops the rows gathered and not yet sent; returns the first of them, or nextRow.
    int dropNotSent(int nextRow);
    // The same where the batch they belong to goes back.
    void dropGathered();
    // Forgets every unit, as once the batch has gone back.
    void clear();

    // Every unit sent is decided.
    bool settled() const { return inFlight_.empty(); }
    // The row begun last, or `none`.
    int currentRow(int none) const { return rows_.empty() ? none : rows_.back().number; }
    // Settled rows whose statement step went in, since resetCounted().
    int counted() const { return counted_; }
    void resetCounted() { counted_ = 0; }

    // An answer to a unit's command; false for one of another command.
    bool answered(const Expected& expected, const PGresult* result);
    bool refused(const Expected& expected, const DatabaseError& error);

private:
    // A row whose units the database has not all decided on.
    struct OpenRow {
        int number = 0;
        std::vector<UnitResult> results = {};
        size_t decided = 0;
        bool ended = false;
    };

    bool stopRequested() const { return stop_ && stop_->load(); }
    Execution executionOf(Query& query) const;
    void sendUnit(SentUnit unit);
    void send(SentUnit& unit);
    void sendBulk(const SentUnit& unit);
    void sendCopy(const SentUnit& unit);
    std::deque<SentUnit>::iterator unbundle(std::deque<SentUnit>::iterator bulk);
    void noMoreBulks();
    void sendAgainBehindRefusal();
    void frontDecided(bool refused, const QString& reason);
    void decided(int number, size_t indexInRow, bool refused, const QString& reason, int changed,
                 bool advances);
    OpenRow& openRow(int number);
    void settleDecidedRows();
    SentUnit& unitOf(const Expected& expected);

    PipelineConnection& connection_;
    RowSettlement& settlement_;
    std::optional<PipelineCounter>& counter_;
    std::optional<BulkGathering>& bulk_;
    const std::atomic_bool* const stop_;

    std::deque<OpenRow> rows_;
    std::deque<SentUnit> inFlight_; // sent, not yet decided, in the order sent
    size_t rowsInFlight_ = 0;
    PipelineWindow window_;
    quint64 nextUnit_ = 1;
    int sinceRead_ = 0;
    int counted_ = 0;
};

} // namespace garvina::detail
