#pragma once

#include "run/ImportKind.h"
#include "run/RunInterfaces.h"

#include <QString>

namespace garvina {

class Database;
class Regional;

// Where a run reports, and the user's regional settings.
struct RunServices {
    const Regional& regional;
    ProgressSink& progress;
    ResultList& result;
    BusyCursor& cursor;
};

struct RunOutcome {
    int dataRows = 0;
    int transferred = 0;
    int failed = 0;
};

// The workbook import run every import kind goes through, on the open target. Throws when an
// error ends the run early (the workbook cannot be read, an unguarded step fails), after its
// clean-up.
RunOutcome runImport(const ImportKind& kind, const QString& path, Database& target,
                     RunServices& services);

} // namespace garvina
