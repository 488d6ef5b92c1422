/*
 * Turns the answer to the locking read into the number a batch counts on from. readSent() clears
 * the last answer, readArrived() or readRefused() records the new one, and start() then throws or
 * sets both counts to it.
 */
#include "db/PipelineCounter.h"

#include "db/Query.h"

#include <libpq-fe.h>

namespace garvina::detail {

QByteArray PipelineCounter::readText() const {
    return counter_.read->positionalText().toUtf8() + " FOR UPDATE";
}

void PipelineCounter::readSent() {
    answered_ = false;
    error_.reset();
    read_.reset();
}

void PipelineCounter::readArrived(const PGresult* result) {
    answered_ = true;
    const int field = PQfnumber(result, counter_.field.toUtf8().constData());
    // No row, no such column or a NULL leaves read_ empty with answered_ already set: the wait
    // ends, and start() throws missingText.
    if (PQntuples(result) < 1 || field < 0 || PQgetisnull(result, 0, field))
        return;
    bool exact = false;
    const qint64 number = QByteArray(PQgetvalue(result, 0, field)).toLongLong(&exact);
    if (exact)
        read_ = number;
}

void PipelineCounter::readRefused(const DatabaseError& error) {
    answered_ = true;
    error_ = error;
}

void PipelineCounter::start() {
    if (error_)
        throw DatabaseError(*error_);
    if (!read_)
        throw Error(counter_.missingText);
    confirmed_ = next_ = *read_;
}

std::vector<int> PipelineCounter::positionsIn(const Query& query) const {
    if (&query != counter_.target)
        return {};
    return query.positionsOf(counter_.parameter);
}

} // namespace garvina::detail
