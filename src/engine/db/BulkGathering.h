#pragma once

// The rows of a plain INSERT on their way to a bulk. Not part of the engine library's
// interface.

#include "db/BulkInsert.h"
#include "db/PipelineUnits.h"

#include <string>
#include <vector>

namespace garvina::detail {

// Gathers the rows of one statement, and says how many a bulk takes: a bulk with one refused
// row costs its rows once more, one by one, so a bulk holds about an eighth as many rows as
// went in between refusals, and never more than half the rows that may be on their way, so
// that the next bulk can go while one is answered.
class BulkGathering {
public:
    BulkGathering(BulkInsert insert, Query& statement)
        : insert_(std::move(insert)), statement_(statement) {}

    const BulkInsert& insert() const { return insert_; }
    Query& statement() const { return statement_; }

    bool empty() const { return gathered_.rows.empty(); }
    int firstRow() const { return gathered_.rows.front().number; }
    // The statement's values as bound now, for unit `indexInRow` of row `row`.
    void add(int row, size_t indexInRow);
    // Whether a bulk is due, where `windowRows` rows may be on their way.
    bool full(size_t windowRows) const { return gathered_.rows.size() >= bulkRows(windowRows); }
    // The rows gathered as the units to send, in their order: one COPY from 256 rows on, else
    // INSERTs of many rows, each of a power of two rows so that its statement is prepared
    // once, or rows of their own.
    std::vector<SentUnit> take(size_t windowRows, quint64& nextId);
    void drop() { gathered_ = {}; }

    // Row `index` of a bulk as a unit of its own.
    SentUnit rowUnit(const Bulk& bulk, size_t index, quint64 id) const;
    // A bulk's rows in COPY's text format.
    std::string copyData(const Bulk& bulk) const;

    void rowWentIn() { ++cleanSinceRefusal_; }
    void rowRefused();
    // The server cannot prepare a bulk: rows go one by one from now on.
    void noMoreBulks() { bulks_ = false; }

private:
    size_t bulkRows(size_t windowRows) const;

    const BulkInsert insert_;
    Query& statement_;
    Bulk gathered_;
    bool bulks_ = true;
    size_t cleanSinceRefusal_ = 0;    // rows gone in since the last refused row
    double rowsPerRefusal_ = 1 << 16; // rows gone in between refused rows, on average
};

} // namespace garvina::detail
