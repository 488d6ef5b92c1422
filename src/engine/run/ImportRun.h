#pragma once

#include "Error.h"
#include "run/ImportKind.h"
#include "run/RunInterfaces.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace garvina {

class Database;
class Regional;

// Where a run reports, the user's regional settings, and what the user may tell a run.
struct RunServices {
    const Regional& regional;
    ProgressSink& progress;
    ResultList& result;
    BusyCursor& cursor;
    // Set from anywhere, the run stops after the row in hand.
    const std::atomic_bool* stopRequested = nullptr;
    // Everything is rolled back at the end: the failure lines and the count a real run would
    // give, and nothing written.
    bool rehearsal = false;
    // The password of a protected workbook; empty: none given.
    QString workbookPassword = {};
    // Asked where the workbook wants a password, with the reason; nothing: the user declined.
    std::function<std::optional<QString>(const QString& reason)> askWorkbookPassword = {};
    // The kinds row 1 is compared with, and what is told, before anything is written, of the
    // kind whose layout it looks like rather than the chosen one's; false: the run ends there.
    const std::vector<ImportKind>* knownKinds = nullptr;
    std::function<bool(const ImportKind& likely)> goOnDespiteLayout = {};
    // How much of the sheet is read before the first row is written: a sheet that fits is
    // read whole first, so that damage anywhere in it writes nothing. A larger one is written
    // as it is read, in memory that does not grow with its rows; damage found late ends it as
    // an interruption.
    qint64 sheetReadAhead = qint64(32) << 20;
};

// Why a run ended before its last data row.
struct Interruption {
    bool stopped = false;       // the user stopped it; else the database could take no more rows
    int firstRowNotWritten = 0; // no data row from here on is in the database
    int uncertainRow = 0;       // 0, or the row before it, which may or may not be in it
    QString uncertainKey = {};  // that row's key values, as its failure line would show them
    QString cause = {};         // the database's fault, in Turkish
    // Where a commit was in flight, the rows from here to uncertainRow are in the database all
    // together or not at all; 0: only uncertainRow.
    int firstUncertainRow = 0;
    QString firstUncertainKey = {};

    int firstUncertain() const { return firstUncertainRow > 0 ? firstUncertainRow : uncertainRow; }
};

struct RunOutcome {
    // the data rows of the sheet; of a run interrupted while its sheet was still being read,
    // those it read, and unreadFrom the first row it did not read (0: it read them all)
    int dataRows = 0;
    int unreadFrom = 0;
    int transferred = 0; // rows the database kept (or would have kept, in a rehearsal)
    int failed = 0;      // failure lines
    int unmatched = 0;   // of the rows transferred, those that changed no record
    // of the rows transferred, those whose record the database may have left out without an
    // error, each named
    int mayBeLeftOut = 0;
    std::optional<Interruption> interruption;
    // After an interruption, the data rows neither transferred nor failed: those that may be
    // in the database, and those that are not. The four counts add up to dataRows.
    int uncertain = 0;
    int notWritten = 0;
    bool declined = false; // the user chose not to go on after the layout warning
};

// The line the failure list ends with after an interruption, naming the rows not written.
QString interruptionLine(const Interruption& interruption);
// The whole account of an interruption: its cause, and from which row on nothing was kept.
QString interruptionMessage(const Interruption& interruption);

// An error that ended a run after its data rows had begun; the report of what was kept has
// been handed over already.
class RunEndedEarly : public Error {
public:
    explicit RunEndedEarly(RunOutcome outcome)
        : Error(interruptionMessage(*outcome.interruption)), outcome_(std::move(outcome)) {}
    const RunOutcome& outcome() const { return outcome_; }

private:
    RunOutcome outcome_;
};

// The workbook import run every import kind goes through, on the open target. A stop by the
// user ends it after the row in hand with the report handed over; a declined layout warning
// before any row, with nothing handed over. Throws RunEndedEarly where
// an error ended it after its data rows had begun, and another Error where it ended it before
// (the workbook cannot be read), after its clean-up either way.
RunOutcome runImport(const ImportKind& kind, const QString& path, Database& target,
                     RunServices& services);

} // namespace garvina
