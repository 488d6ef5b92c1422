/*
 * Collects the rows of one plain INSERT with their bound values and cuts them into units to send:
 * one COPY, INSERTs of many rows, or single rows. add fills gathered_ and take empties it, while
 * rowWentIn and rowRefused keep the counts from which the size of the next bulk follows. The
 * values lie row after row, so a row's values start at its index times insert_.values.
 */
#include "db/BulkGathering.h"

#include "db/Query.h"

#include <algorithm>
#include <bit>

namespace garvina::detail {

namespace {

// Rows an INSERT of many rows, at most: a larger one is no faster. The server takes at most
// 65,535 values a statement.
constexpr size_t mostInsertRows = 256;
constexpr size_t mostValues = 65535;
// From this many rows on a bulk goes as a COPY, which the server takes in less time but
// outside the pipeline, after every answer before it.
constexpr size_t fewestCopyRows = 256;
constexpr size_t mostCopyRows = 4096;

} // namespace

void BulkGathering::add(int row, size_t indexInRow) {
    gathered_.rows.push_back({row, indexInRow});
    for (int position = 0; position < statement_.positionCount(); ++position)
        gathered_.values.add(statement_.boundValue(position));
}

size_t BulkGathering::bulkRows(size_t windowRows) const {
    if (!bulks_)
        return 1;
    // The larger of the average and the current run counts, so a long clean run raises the size
    // without waiting for the next refusal. With between at 800 and a window of 1000 rows, the
    // least of the three is 100, rounded down to 64.
    const double between = std::max(rowsPerRefusal_, double(cleanSinceRefusal_));
    const size_t most = std::min({mostCopyRows, windowRows / 2, size_t(between / 8)});
    return std::bit_floor(std::max<size_t>(1, most));
}

std::vector<SentUnit> BulkGathering::take(size_t windowRows, quint64& nextId) {
    std::vector<SentUnit> units;
    const size_t gathered = gathered_.rows.size();
    if (gathered >= fewestCopyRows && bulks_) {
        // firstRow reads gathered_, so it is called before the rows are moved away.
        units.push_back({.id = nextId++, .row = firstRow(), .copy = true});
        units.back().bulk = std::move(gathered_);
        gathered_ = {};
        return units;
    }
    const size_t values = size_t(insert_.values);
    const size_t most =
        std::min({mostInsertRows, mostValues / std::max<size_t>(1, values), bulkRows(windowRows)});
    // With 13 rows gathered and most at 16, the units take 8, 4 and 1 rows.
    for (size_t from = 0; from < gathered;) {
        const size_t rows = std::min(std::bit_floor(gathered - from), most);
        if (rows == 1) {
            units.push_back(rowUnit(gathered_, from, nextId++));
        } else {
            units.push_back({.id = nextId++, .row = gathered_.rows[from].number});
            Bulk& bulk = units.back().bulk;
            bulk.rows.assign(gathered_.rows.begin() + qsizetype(from),
                             gathered_.rows.begin() + qsizetype(from + rows));
            bulk.values = gathered_.values.slice(from * values, rows * values);
        }
        from += rows;
    }
    gathered_ = {};
    return units;
}

SentUnit BulkGathering::rowUnit(const Bulk& bulk, size_t index, quint64 id) const {
    const size_t values = size_t(insert_.values);
    return {.id = id,
            .row = bulk.rows[index].number,
            .indexInRow = bulk.rows[index].indexInRow,
            .role = UnitRole::StatementStep,
            .executions = {
                {.query = &statement_, .values = bulk.values.slice(index * values, values)}}};
}

std::string BulkGathering::copyData(const Bulk& bulk) const {
    const size_t values = size_t(insert_.values);
    std::string data;
    data.reserve(bulk.rows.size() * (values * 12 + 16));
    for (size_t i = 0; i < bulk.rows.size(); ++i)
        bulk.values.appendCopyLine(i * values, values, data);
    return data;
}

void BulkGathering::rowRefused() {
    // The latest run weighs a quarter: an average of 800 and a run of 400 give 700.
    rowsPerRefusal_ = 0.75 * rowsPerRefusal_ + 0.25 * double(cleanSinceRefusal_);
    cleanSinceRefusal_ = 0;
}

} // namespace garvina::detail
