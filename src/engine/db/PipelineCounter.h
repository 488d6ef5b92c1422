#pragma once

// The stock counter of a pipelined run. Not part of the engine library's interface.

#include "db/RowWriter.h"

#include <QByteArray>

#include <optional>
#include <vector>

typedef struct pg_result PGresult;

namespace garvina::detail {

// Read once a batch, locked until the batch ends so that no other connection can move it in
// between, and counted on for each unit sent as the database advances it: the number a unit
// takes is the one that stands once every unit before it went in.
class PipelineCounter {
public:
    explicit PipelineCounter(const RowCounter& counter) : counter_(counter) {}

    // The read that opens a batch, sent as a command of the batch.
    QByteArray readText() const;
    void readSent();
    bool readAnswered() const { return answered_; }
    void readArrived(const PGresult* result);
    void readRefused(const DatabaseError& error);
    // Counts on from the number read; throws the read's refusal, or Error where no number
    // stands in the counter.
    void start();

    // The positions of `query` that take the number, and whether `query` advances it.
    std::vector<int> positionsIn(const Query& query) const;
    bool advancedBy(const Query& query) const { return &query == counter_.advance; }

    // The number for the unit sent next; sent() after each unit.
    qint64 next() const { return next_; }
    void sent(bool advances) { next_ += advances ? 1 : 0; }
    // A unit went in.
    void decided(bool advances) { confirmed_ += advances ? 1 : 0; }
    // The units not yet decided are sent again: they count on from the units that went in.
    void sendAgain() { next_ = confirmed_; }

private:
    const RowCounter counter_;
    bool answered_ = false;
    std::optional<DatabaseError> error_;
    std::optional<qint64> read_;
    qint64 confirmed_ = 0; // after the units decided so far
    qint64 next_ = 0;      // after every unit sent
};

} // namespace garvina::detail
