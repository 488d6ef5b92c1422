#include "run/ImportRun.h"

#include "Error.h"
#include "Regional.h"
#include "db/Query.h"
#include "db/RowUnits.h"
#include "run/CountingPass.h"
#include "run/DataRow.h"
#include "run/Statements.h"
#include "xls/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

// A long run lets the windows repaint and the desktop see the program alive, without taking
// user input, which waits until the run ends.
class EventPump {
public:
    EventPump() { sincePump_.start(); }
    void pumpIfDue() {
        if (sincePump_.elapsed() < 50 || !QCoreApplication::instance())
            return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sincePump_.restart();
    }

private:
    QElapsedTimer sincePump_;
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

class Run {
public:
    Run(const ImportKind& kind, const Worksheet& sheet, Database& target, RunServices& services)
        : kind_(kind), sheet_(sheet), services_(services), statements_(target, kind.statements),
          units_(target) {
        for (const QString& name : kind.statementStep)
            statementStep_.push_back(&statements_[name]);
    }

    RunOutcome rows(int endRow) {
        for (int number = 2; number < endRow; ++number) {
            row(number);
            pump_.pumpIfDue();
        }
        units_.commit();
        return outcome_;
    }

private:
    void row(int number) {
        statements_.clearParams();
        DataRow data(number, sheet_, statements_, units_, services_.regional);
        readCells(data);
        statementStep(data);
        services_.progress.setPosition(++progress_);
        runSteps(kind_.afterProgress, data);
        ++outcome_.dataRows;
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
    // unit is undone and the row becomes a failure line.
    void statementStep(const DataRow& data) {
        try {
            units_.run(
                [&] {
                    for (Query* statement : statementStep_)
                        statement->execSql();
                },
                statementStep_.size() > 1 ? UnitSize::SeveralStatements : UnitSize::OneStatement);
            ++outcome_.transferred;
        } catch (const RunStopped&) {
            throw;
        } catch (const Error& e) {
            ++outcome_.failed;
            services_.result.addLine(kind_.failureLine(outcome_.failed, data), e.message());
        }
    }

    const ImportKind& kind_;
    const Worksheet& sheet_;
    RunServices& services_;
    Statements statements_;
    std::vector<Query*> statementStep_; // in their order; the first takes the columns
    RowUnits units_;
    EventPump pump_;
    int progress_ = 0;
    RunOutcome outcome_;
};

} // namespace

RunOutcome runImport(const ImportKind& kind, const QString& path, Database& target,
                     RunServices& services) {
    if (const QStringList problems = declarationProblems(kind); !problems.isEmpty())
        throw ProgramError(QStringLiteral("Program hatası: ") +
                           problems.join(QStringLiteral("; ")));
    RunCleanup cleanup(services);
    const Workbook book = Workbook::open(path);
    const Worksheet& sheet = book.firstWorksheet();

    services.result.clearLines();
    const int endRow =
        countingPassEndRow(sheet, kind.keyColumn, kind.keyWidth(), services.regional);
    services.progress.setMaximum(endRow - 1);
    services.progress.setPosition(0);
    services.progress.setVisible(true);

    RunOutcome outcome = Run(kind, sheet, target, services).rows(endRow);

    services.result.setHeader(kind.listHeader);
    services.result.setCount(outcome.transferred);
    services.result.showModal();
    return outcome;
}

} // namespace garvina
