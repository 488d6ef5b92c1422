#include "run/ImportRun.h"

#include "Error.h"
#include "Regional.h"
#include "db/Query.h"
#include "db/RowUnits.h"
#include "run/CountingPass.h"
#include "run/DataRow.h"
#include "run/Statements.h"
#include "xls/Workbook.h"

#include <vector>

namespace garvina {

namespace {

// Restores the cursor and hides the progress whichever way the run ends.
class RunCleanup {
public:
    explicit RunCleanup(RunServices& services) : services_(services) {
        services_.cursor.setBusy(true);
    }
    ~RunCleanup() {
        services_.cursor.setBusy(false);
        services_.progress.setVisible(false);
    }
    RunCleanup(const RunCleanup&) = delete;
    RunCleanup& operator=(const RunCleanup&) = delete;

private:
    RunServices& services_;
};

template <typename Action>
void guarded(Action&& action) {
    try {
        action();
    } catch (const RunStopped&) {
        throw;
    } catch (const Error&) {
        // a guarded step that fails leaves its parameter unassigned for this row
    }
}

void runSteps(const std::vector<Step>& steps, DataRow& row) {
    for (const Step& step : steps) {
        if (step.guarded)
            guarded([&] { step.action(row); });
        else
            step.action(row);
    }
}

void bindConstant(Query& target, const Constant& constant) {
    if (constant.value.typeId() == QMetaType::Double)
        target.setFloat(constant.parameter, constant.value.toDouble());
    else if (constant.value.typeId() == QMetaType::QString)
        target.setText(constant.parameter, constant.value.toString());
    else
        target.setInteger(constant.parameter, constant.value.toLongLong());
}

RowShape shapeOf(const ImportKind& kind) {
    return kind.statementStep.size() > 1 || !kind.afterProgress.empty() ? RowShape::SeveralUnits
                                                                        : RowShape::OneStatement;
}

// "Satır 7: …": the workbook row a failure line or a note is about.
QString rowText(int rowNumber, const QString& text) {
    return QStringLiteral("Satır %1: %2").arg(rowNumber).arg(text);
}

QString failureLine(int failureNumber, const ImportKind& kind, const Row& row) {
    return QString::number(failureNumber) + QStringLiteral("-->") + kind.failureKey(row);
}

class Run {
public:
    Run(const ImportKind& kind, const Worksheet& sheet, Database& target, RunServices& services)
        : kind_(kind), sheet_(sheet), services_(services), statements_(target, kind.statements),
          units_(target, services.rehearsal ? CommitPolicy::Never : RowUnits::policyFor(target),
                 shapeOf(kind)) {
        for (const QString& name : kind.statementStep)
            statementStep_.push_back(&statements_[name]);
    }

    // Every data row up to the end row, or up to a stop or an error that ends the run, with
    // the rows written so far settled.
    RunOutcome rows(int endRow) {
        outcome_.dataRows = endRow - 2;
        try {
            for (int number = 2; number < endRow; ++number) {
                if (stopRequested()) {
                    interrupt({.stopped = true, .firstRowNotWritten = number});
                    break;
                }
                row(number);
            }
            units_.finish();
        } catch (const RunFault& fault) {
            interruptByFault(fault);
        } catch (const Error& e) {
            interrupt({.firstRowNotWritten = units_.abandon(), .cause = e.message()});
        } catch (...) {
            units_.abandon();
            throw;
        }
        settle();
        return outcome_;
    }

private:
    bool stopRequested() const {
        return services_.stopRequested && services_.stopRequested->load();
    }

    void row(int number) {
        statements_.clearParams();
        units_.beginRow(number);
        DataRow data(number, sheet_, statements_, units_, services_.regional);
        try {
            readCells(data);
            const bool counted = statementStep(data);
            services_.progress.setPosition(number - 1);
            runSteps(kind_.afterProgress, data);
            units_.endRow(counted);
        } catch (const RunFault&) {
            // the row in flight, for the account of what may have been written
            keyInFlight_ = kind_.failureKey(data);
            throw;
        }
    }

    void readCells(DataRow& data) {
        runSteps(kind_.firstSteps, data);
        Query& target = *statementStep_.front();
        for (const Column& column : kind_.columns)
            guarded([&] { data.readColumn(column, target); });
        for (const Constant& constant : kind_.constants)
            guarded([&] { bindConstant(target, constant); });
        runSteps(kind_.lastSteps, data);
    }

    // All statements complete: the row counts. One fails: the rest are skipped, the row's
    // unit is undone and the row becomes a failure line, its workbook row before the reason.
    bool statementStep(const DataRow& data) {
        int changed = -1;
        try {
            units_.run(
                [&] {
                    for (Query* statement : statementStep_)
                        changed = statement->execSql();
                },
                statementStep_.size() > 1 ? UnitSize::SeveralStatements : UnitSize::OneStatement);
        } catch (const RunStopped&) {
            throw;
        } catch (const Error& e) {
            ++outcome_.failed;
            services_.result.addLine(failureLine(outcome_.failed, kind_, data),
                                     rowText(data.number(), e.message()));
            return false;
        }
        if (changed == 0 && kind_.unchangedNote)
            services_.result.addUnchangedRow(rowText(data.number(), kind_.unchangedNote(data)));
        return true;
    }

    void interruptByFault(const RunFault& fault) {
        Interruption interruption{.firstRowNotWritten = fault.firstNotKept(),
                                  .cause = fault.message()};
        if (fault.firstUncertain() > 0) {
            // Only the row in flight can be in doubt where rows are committed one by one.
            interruption.uncertainRow = fault.lastUncertain();
            interruption.firstRowNotWritten = fault.lastUncertain() + 1;
            interruption.uncertainKey = keyInFlight_;
        }
        interrupt(interruption);
    }

    void interrupt(const Interruption& interruption) {
        outcome_.interruption = interruption;
        // No reason of its own: the account of the interruption follows the report.
        services_.result.addLine(interruptionLine(interruption), QString());
    }

    void settle() { outcome_.transferred = services_.rehearsal ? units_.written() : units_.kept(); }

    const ImportKind& kind_;
    const Worksheet& sheet_;
    RunServices& services_;
    Statements statements_;
    std::vector<Query*> statementStep_; // in their order; the first takes the columns
    RowUnits units_;
    QString keyInFlight_;
    RunOutcome outcome_;
};

// A protected workbook is opened with the password given, else the one the user is asked for.
Workbook openWorkbook(const QString& path, const RunServices& services) {
    QString password = services.workbookPassword;
    for (;;) {
        try {
            return Workbook::open(path, password);
        } catch (const WorkbookPasswordError& e) {
            const std::optional<QString> answer = services.askWorkbookPassword
                                                      ? services.askWorkbookPassword(e.message())
                                                      : std::nullopt;
            if (!answer)
                throw;
            password = *answer;
        }
    }
}

void handOver(const ImportKind& kind, const RunOutcome& outcome, RunServices& services) {
    services.result.setHeader(kind.listHeader);
    services.result.setCount(outcome.transferred);
    services.result.showModal();
}

} // namespace

QString interruptionLine(const Interruption& interruption) {
    const QString lead = interruption.stopped ? QStringLiteral("Aktarım durduruldu")
                                              : QStringLiteral("Aktarım yarıda kaldı");
    QString doubt;
    if (interruption.uncertainRow > 0)
        doubt = QStringLiteral("satır %1 (%2) yazılmış da olabilir; ")
                    .arg(interruption.uncertainRow)
                    .arg(interruption.uncertainKey);
    return QStringLiteral("%1: %2satır %3 ve sonrası aktarılmadı")
        .arg(lead, doubt)
        .arg(interruption.firstRowNotWritten);
}

QString interruptionMessage(const Interruption& interruption) {
    QString text = interruption.cause;
    while (text.endsWith(u'.'))
        text.chop(1);
    if (!text.isEmpty())
        text += QStringLiteral(". ");
    text += interruption.stopped ? QStringLiteral("Aktarım durduruldu")
                                 : QStringLiteral("Aktarım yarıda kaldı");
    if (interruption.uncertainRow > 0)
        text += QStringLiteral(": %1. satırın kaydı (%2) yazılmış da olabilir, yazılmamış da; "
                               "veritabanında bakınız. %3. satırdan")
                    .arg(interruption.uncertainRow)
                    .arg(interruption.uncertainKey)
                    .arg(interruption.firstRowNotWritten);
    else
        text += QStringLiteral(": %1. satırdan").arg(interruption.firstRowNotWritten);
    return text + QStringLiteral(" itibaren hiçbir kayıt veritabanına yazılmadı.");
}

RunOutcome runImport(const ImportKind& kind, const QString& path, Database& target,
                     RunServices& services) {
    if (const QStringList problems = declarationProblems(kind); !problems.isEmpty())
        throw ProgramError(QStringLiteral("Program hatası: ") +
                           problems.join(QStringLiteral("; ")));
    RunCleanup cleanup(services);
    const Workbook book = openWorkbook(path, services);
    const Worksheet& sheet = book.firstWorksheet();

    services.result.clearLines();
    const int endRow =
        countingPassEndRow(sheet, kind.keyColumn, kind.keyWidth(), services.regional);
    services.progress.setMaximum(endRow - 1);
    services.progress.setPosition(0);
    services.progress.setVisible(true);

    const RunOutcome outcome = Run(kind, sheet, target, services).rows(endRow);
    services.progress.setPosition(endRow - 1);
    handOver(kind, outcome, services);
    if (outcome.interruption && !outcome.interruption->stopped)
        throw RunEndedEarly(outcome);
    return outcome;
}

} // namespace garvina
