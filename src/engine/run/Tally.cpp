/*
 * Builds the Turkish one-line summary of a run from its counts, adding each optional clause only
 * where its condition holds.
 */
#include "run/Tally.h"

#include "run/ImportRun.h"

namespace garvina {

QString tallyLine(const RunOutcome& outcome, bool countsUnmatched) {
    QString line = QStringLiteral("Okunan: %1 satır; aktarılan: %2; aktarılamayan: %3")
                       .arg(outcome.dataRows)
                       .arg(outcome.transferred)
                       .arg(outcome.failed);
    if (countsUnmatched)
        line += QStringLiteral("; eşleşmeyen: %1").arg(outcome.unmatched);
    if (outcome.mayBeLeftOut > 0)
        line += QStringLiteral("; eklenmemiş olabilir: %1").arg(outcome.mayBeLeftOut);
    // The clauses below belong to an interrupted run alone; returning here also means
    // firstRowNotWritten is read only once interruption is known to be set.
    if (!outcome.interruption)
        return line;
    if (outcome.uncertain > 0)
        line += QStringLiteral("; yazılmış da olabilir: %1").arg(outcome.uncertain);
    line += QStringLiteral("; aktarılmadan kalan: %1").arg(outcome.notWritten);
    // A count of 0 is still printed, but without a starting row, since no row was left over.
    if (outcome.notWritten > 0)
        line +=
            QStringLiteral(" (satır %1 ve sonrası)").arg(outcome.interruption->firstRowNotWritten);
    if (outcome.unreadFrom > 0)
        line += QStringLiteral("; okunmadan kalan: satır %1 ve sonrası").arg(outcome.unreadFrom);
    return line;
}

} // namespace garvina
