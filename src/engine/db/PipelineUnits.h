#pragma once

// What a pipelined run sends: units of a row, and bulks of many rows. Not part of the engine
// library's interface.

#include "db/RowWriter.h"
#include "db/TextValues.h"

#include <chrono>
#include <vector>

namespace garvina::detail {

using Clock = std::chrono::steady_clock;

// One statement of a unit with the values it was given.
struct Execution {
    Query* query = nullptr;
    TextValues values = {};
    std::vector<int> counterAt = {}; // the positions that take the counter's number
    bool advances = false;           // the counter's advance
};

// Rows of one statement each, sent as one statement of many rows, or as a COPY.
struct Bulk {
    struct Row {
        int number;
        size_t indexInRow;
    };
    std::vector<Row> rows;
    TextValues values; // row after row
};

struct SentUnit {
    quint64 id = 0;
    int row = 0;
    size_t indexInRow = 0;
    UnitRole role = UnitRole::Offered;
    std::vector<Execution> executions = {};
    int changed = -1;
    bool advances = false;
    Clock::time_point sentAt = {};
    Bulk bulk = {};    // a bulk where it has rows; then executions is empty
    bool copy = false; // a bulk sent as a COPY

    bool isBulk() const { return !bulk.rows.empty(); }
    size_t rows() const { return isBulk() ? bulk.rows.size() : 1; }
};

} // namespace garvina::detail
