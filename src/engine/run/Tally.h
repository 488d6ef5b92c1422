#pragma once

#include <QString>

namespace garvina {

struct RunOutcome;

// How a run's data rows ended, adding up to the rows read: "Okunan: N satır; aktarılan: A;
// aktarılamayan: F", with "; eşleşmeyen: U" where the kind counts rows that changed nothing,
// and after an interruption the rows that may be in the database and those left untransferred.
QString tallyLine(const RunOutcome& outcome, bool countsUnmatched);

} // namespace garvina
