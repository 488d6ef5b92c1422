#include "run/ImportRun.h"

#include "Error.h"
#include "Regional.h"
#include "db/Query.h"
#include "db/RowWriter.h"
#include "run/CountingPass.h"
#include "run/DataRow.h"
#include "run/FailedRows.h"
#include "run/LayoutMatch.h"
#include "run/Notices.h"
#include "run/Statements.h"
#include "run/Tally.h"
#include "sheet/SheetRow.h"
#include "workbook/SheetStream.h"

#include <algorithm>
#include <deque>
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

QString interruptionLead(const Interruption& interruption) {
    return interruption.stopped ? QStringLiteral("Aktarım durduruldu")
                                : QStringLiteral("Aktarım yarıda kaldı");
}

// Row 1 holds the headings.
constexpr int firstDataRow = 2;

QString failureLine(int failureNumber, const QString& key) {
    return QString::number(failureNumber) + QStringLiteral("-->") + key;
}

std::optional<RowCounter> counterOf(const ImportKind& kind, Statements& statements, Query& target) {
    if (!kind.counter)
        return std::nullopt;
    const CounterDeclaration& declared = *kind.counter;
    return RowCounter{
        &statements[declared.read], declared.field,      &statements[declared.advance], &target,
        declared.parameter,         declared.missingText};
}

class Run final : public RowSettlement {
public:
    Run(const ImportKind& kind, SheetStream& sheet, Database& target, RunServices& services)
        : kind_(kind), sheet_(sheet), services_(services), statements_(target, kind.statements) {
        for (const QString& name : kind.statementStep)
            statementStep_.push_back(&statements_[name]);
        RowPlan plan{.shape = shapeOf(kind),
                     .counter = counterOf(kind, statements_, *statementStep_.front())};
        if (plan.shape == RowShape::OneStatement)
            plan.statement = statementStep_.front();
        writer_ = RowWriter::create(
            target, services.rehearsal ? CommitPolicy::Never : RowWriter::policyFor(target), plan,
            *this, services.stopRequested);
        for (const Column& column : kind.columns)
            columns_ = std::max(columns_, column.column);
    }

    // Every data row, as the counting pass finds them, up to the end row or up to a stop or an
    // error that ends the run, with the rows written so far settled. maximum: the progress
    // bar's, a guess where the sheet is still being read; endRow: where the counting pass
    // ended, if it ran before the first row.
    RunOutcome rows(int maximum, std::optional<int> endRow) {
        maximum_ = maximum;
        CountingPass pass(kind_.keyColumn, kind_.keyWidth(), services_.regional);
        int number = firstDataRow;
        try {
            for (;; ++number) {
                const sheet::SheetRow* cells = stopRequested() ? nullptr : sheet_.row(number);
                if (!cells) {
                    stopAt(number);
                    break;
                }
                if (!pass.isDataRow(*cells)) {
                    endRow = number;
                    endNotice_ = dataEndNotice(cells->value(kind_.keyColumn), kind_, number);
                    break;
                }
                reached_ = number + 1;
                row(number, *cells);
            }
            if (!outcome_.interruption) {
                if (sheet_.finish())
                    writer_->finish();
                else
                    stopAt(number);
            }
        } catch (const RunFault& fault) {
            interruptByFault(fault);
        } catch (const Error& e) {
            // a writer given no row cannot know where the data rows start
            interrupt({.firstRowNotWritten = std::max(writer_->abandon(), firstDataRow),
                       .cause = e.message()});
        } catch (...) {
            writer_->abandon();
            throw;
        }
        // a sheet still being read when the run ended is accounted for as far as it was read
        if (!endRow && outcome_.interruption)
            outcome_.unreadFrom = reached_;
        outcome_.dataRows = endRow.value_or(reached_) - 2;
        settle();
        accountForInterruption(endRow.value_or(reached_));
        return outcome_;
    }

    // What the key cell of the row the data end at says of it, where it says anything.
    const std::optional<Notice>& endNotice() const { return endNotice_; }

    // The failed rows, and after an interruption the rows not written, in workbook order.
    std::vector<FailedRow> takeFailedRows() { return std::move(failedRows_); }

    // Where the failures workbook reads the sheet again, where it was not held: the rows of an
    // interrupted run it did not reach are not written either.
    std::optional<SheetSource> sourceToReadAgain(const QString& path) const {
        if (sheet_.complete())
            return std::nullopt;
        SheetSource source{path, sheet_.password(), services_.regional, sheet_.stamp()};
        if (outcome_.unreadFrom > 0) {
            source.unwrittenFrom = outcome_.unreadFrom;
            source.unwrittenReason = notWrittenReason(*outcome_.interruption);
        }
        return source;
    }

    // The database has decided on all units of a row: its notices are named, and a refused
    // statement step, or a refusal by the run, makes it a failure line, its workbook row before
    // the reason.
    void rowSettled(int number, const std::vector<UnitResult>& units) override {
        KeptRow* kept = writer_->settlesLater() ? keptRow(number) : nullptr;
        const DataRow* row =
            writer_->settlesLater() ? (kept ? kept->data.get() : nullptr) : current_;
        static const std::vector<Notice> noNotices;
        QStringList notes; // for the failures workbook
        for (const Notice& notice : row ? row->notices() : noNotices) {
            addNotice(notice);
            notes << notice.text;
        }
        const QString refusal = row ? row->refusal() : QString();
        const auto step = std::find_if(units.begin(), units.end(), [](const UnitResult& unit) {
            return unit.role == UnitRole::StatementStep;
        });
        if (!refusal.isEmpty() || (step != units.end() && step->refused)) {
            ++outcome_.failed;
            const QString key = row ? kind_.failureKey(*row) : QString();
            const QString& reason = refusal.isEmpty() ? step->reason : refusal;
            services_.result.addLine(failureLine(outcome_.failed, key), rowLine(number, reason));
            // the same words for many rows (a key already there) are kept once
            if (reason != lastReason_)
                lastReason_ = reason;
            failedRows_.push_back({number, lastReason_, notes});
        } else if (step != units.end() && step->changed == 0 && kind_.unchangedNote) {
            ++outcome_.unmatched;
            const QString note = row ? kind_.unchangedNote(*row) : QString();
            services_.result.addUnchangedRow(rowLine(number, note));
        } else if (step != units.end() && (step->changed == 0 || step->shortfall)) {
            // counted, as a statement without an error is, and named
            ++outcome_.mayBeLeftOut;
            addNotice({number, kind_.keyColumn, notTakenText(step->shortfall)});
        }
        if (kept && number >= writer_->firstOpenRow())
            keepKeyOnly(*kept);
    }

    void addNotice(const Notice& notice) { services_.result.addNotice(notice); }

private:
    // What the run keeps of a row, where rows settle after later rows were added: the row as
    // it was read until it settles, so that its failure line, notices and note are made only
    // where it comes to that; after, where the writer may still name it in doubt, its key.
    struct KeptRow {
        int number = 0;
        std::unique_ptr<DataRow> data;
        QString key;
    };

    bool stopRequested() const {
        return services_.stopRequested && services_.stopRequested->load();
    }

    void stopAt(int number) {
        interrupt({.stopped = true, .firstRowNotWritten = writer_->stop(number)});
    }

    void row(int number, const sheet::SheetRow& cells) {
        statements_.clearParams();
        DataRow& data = rowInHand();
        data.start(number, cells);
        current_ = &data;
        try {
            writer_->beginRow(number);
            readCells(data);
            // a row the run refuses goes to the database with nothing
            const bool refused = !data.refusal().isEmpty();
            if (!refused)
                writer_->addUnit(statementStep_,
                                 statementStep_.size() > 1 ? UnitSize::SeveralStatements
                                                           : UnitSize::OneStatement,
                                 UnitRole::StatementStep);
            showProgress(number - 1);
            if (!refused)
                runSteps(kind_.afterProgress, data);
            if (writer_->settlesLater())
                keep();
            writer_->endRow();
        } catch (const RunFault&) {
            // the row in flight, for the account of what may have been written
            keyInFlight_ = {number, kind_.failureKey(data)};
            current_ = nullptr;
            throw;
        }
        current_ = nullptr;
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

    // The sheet still being read, the bar's maximum grows with what the reader finds.
    void showProgress(int position) {
        // what the reader found is asked for now and then: the reader changes it row by row
        if (!sheet_.complete() && (position >= maximum_ || position % 256 == 0)) {
            const int expected = sheet_.rowsExpected();
            if (expected > maximum_ &&
                (position >= maximum_ || expected - maximum_ > maximum_ / 64)) {
                maximum_ = expected;
                services_.progress.setMaximum(maximum_);
            }
        }
        services_.progress.setPosition(position);
    }

    // Where rows settle after later rows were added, each row has its own until the database
    // holds it for good; else one serves every row.
    DataRow& rowInHand() {
        if (!data_ && !spareRows_.empty()) {
            data_ = std::move(spareRows_.back());
            spareRows_.pop_back();
        }
        if (!data_)
            data_ = std::make_unique<DataRow>(statements_, *writer_, services_.regional, columns_,
                                              kind_.keyColumn);
        return *data_;
    }

    void keep() {
        const int number = data_->number();
        kept_.push_back({number, std::move(data_), {}});
        // what the database holds for good is never in doubt again
        while (!kept_.empty() && kept_.front().number < writer_->firstOpenRow()) {
            if (kept_.front().data)
                spareRows_.push_back(std::move(kept_.front().data));
            kept_.pop_front();
        }
    }

    void keepKeyOnly(KeptRow& kept) {
        if (!kept.data)
            return;
        kept.key = kind_.failureKey(*kept.data);
        spareRows_.push_back(std::move(kept.data));
    }

    // Every row is kept in turn, so the rows kept are consecutive.
    KeptRow* keptRow(int number) {
        if (kept_.empty() || number < kept_.front().number)
            return nullptr;
        const auto index = size_t(number - kept_.front().number);
        return index < kept_.size() ? &kept_[index] : nullptr;
    }

    QString keyOf(int number) {
        if (keyInFlight_.first == number)
            return keyInFlight_.second;
        const KeptRow* kept = keptRow(number);
        if (!kept)
            return QString();
        return kept->data ? kind_.failureKey(*kept->data) : kept->key;
    }

    void interruptByFault(const RunFault& fault) {
        Interruption interruption{.firstRowNotWritten = fault.firstNotKept(),
                                  .cause = fault.message()};
        if (fault.firstUncertain() > 0) {
            interruption.firstUncertainRow = fault.firstUncertain();
            interruption.firstUncertainKey = keyOf(fault.firstUncertain());
            interruption.uncertainRow = fault.lastUncertain();
            interruption.uncertainKey = keyOf(fault.lastUncertain());
            interruption.firstRowNotWritten = fault.lastUncertain() + 1;
        }
        interrupt(interruption);
    }

    void interrupt(const Interruption& interruption) {
        outcome_.interruption = interruption;
        // No reason of its own: the account of the interruption follows the report.
        services_.result.addLine(interruptionLine(interruption), QString());
    }

    void settle() {
        outcome_.transferred = services_.rehearsal ? writer_->written() : writer_->kept();
    }

    // Every data row from the first that may not be in the database on, other than a failed
    // one, is counted as in doubt or not written, and goes with the failed rows.
    void accountForInterruption(int endRow) {
        if (!outcome_.interruption)
            return;
        const Interruption& interruption = *outcome_.interruption;
        const int firstInDoubt = interruption.uncertainRow > 0 ? interruption.firstUncertain()
                                                               : interruption.firstRowNotWritten;
        const QString inDoubtReason =
            interruptionLead(interruption) + QStringLiteral("; bu satırın kaydı yazılmış da "
                                                            "olabilir, yazılmamış da: "
                                                            "veritabanında bakınız");
        std::vector<FailedRow> unwritten;
        for (int number = firstInDoubt; number < endRow; ++number) {
            if (failedAlready(number))
                continue;
            const bool inDoubt = number < interruption.firstRowNotWritten;
            ++(inDoubt ? outcome_.uncertain : outcome_.notWritten);
            unwritten.push_back({number, inDoubt ? inDoubtReason : notWrittenReason(interruption)});
        }
        const auto middle =
            failedRows_.insert(failedRows_.end(), unwritten.begin(), unwritten.end());
        std::inplace_merge(failedRows_.begin(), middle, failedRows_.end(),
                           [](const FailedRow& a, const FailedRow& b) { return a.row < b.row; });
    }

    bool failedAlready(int number) const {
        return std::binary_search(
            failedRows_.begin(), failedRows_.end(), FailedRow{number, {}},
            [](const FailedRow& a, const FailedRow& b) { return a.row < b.row; });
    }

    static QString notWrittenReason(const Interruption& interruption) {
        return interruptionLead(interruption) + QStringLiteral("; bu satır aktarılmadı");
    }

    const ImportKind& kind_;
    SheetStream& sheet_;
    RunServices& services_;
    int maximum_ = 0; // the progress bar's
    int reached_ = 2; // the row after the last data row taken
    std::optional<Notice> endNotice_;
    Statements statements_;
    std::vector<Query*> statementStep_; // in their order; the first takes the columns
    std::unique_ptr<RowWriter> writer_;
    int columns_ = 0;                  // the last column read
    std::unique_ptr<DataRow> data_;    // the row in hand, where it is not kept yet
    const DataRow* current_ = nullptr; // the row in hand
    std::deque<KeptRow> kept_;
    std::vector<std::unique_ptr<DataRow>> spareRows_; // kept once, to be used again
    std::pair<int, QString> keyInFlight_;
    std::vector<FailedRow> failedRows_; // in workbook order
    QString lastReason_;                // of the last failed row
    RunOutcome outcome_;
};

// A protected workbook is opened with the password given, else the one the user is asked for.
std::unique_ptr<SheetStream> openSheet(const QString& path, const RunServices& services) {
    QString password = services.workbookPassword;
    for (;;) {
        try {
            auto sheet = std::make_unique<SheetStream>(
                path, password, services.regional, services.sheetReadAhead, services.stopRequested);
            sheet->start();
            return sheet;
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

// Whether the run goes on where row 1 looks like another kind's layout.
bool layoutAccepted(const ImportKind& kind, SheetStream& sheet, RunServices& services) {
    if (!services.knownKinds || !services.goOnDespiteLayout)
        return true;
    const sheet::SheetRow* headings = sheet.row(1);
    if (!headings)
        return true; // stopped: the run ends at its first row
    const ImportKind* likely = likelierLayout(kind, *services.knownKinds, *headings);
    return !likely || services.goOnDespiteLayout(*likely);
}

void handOver(const ImportKind& kind, const RunOutcome& outcome, FailedRows failed,
              RunServices& services) {
    services.result.setHeader(kind.listHeader);
    services.result.setCount(outcome.transferred);
    services.result.setTally(tallyLine(outcome, bool(kind.unchangedNote)));
    services.result.setFailedRows(failed);
    services.result.showModal();
}

// A stop asked while the workbook was read ends the run as a stop before its first data row.
RunOutcome stoppedWhileReading(const ImportKind& kind, RunServices& services) {
    RunOutcome outcome;
    outcome.interruption = Interruption{.stopped = true, .firstRowNotWritten = 2};
    services.result.clearLines();
    services.result.addLine(interruptionLine(*outcome.interruption), QString());
    handOver(kind, outcome, {&kind, {}, {}}, services);
    return outcome;
}

} // namespace

QString interruptionLine(const Interruption& interruption) {
    const QString lead = interruptionLead(interruption);
    QString doubt;
    if (interruption.uncertainRow > 0 && interruption.firstUncertain() < interruption.uncertainRow)
        doubt = QStringLiteral("satır %1 (%2) ile satır %3 (%4) arası yazılmış da olabilir; ")
                    .arg(interruption.firstUncertain())
                    .arg(interruption.firstUncertainKey)
                    .arg(interruption.uncertainRow)
                    .arg(interruption.uncertainKey);
    else if (interruption.uncertainRow > 0)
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
    text += interruptionLead(interruption);
    if (interruption.uncertainRow > 0 && interruption.firstUncertain() < interruption.uncertainRow)
        text += QStringLiteral(": %1. satırdan (%2) %3. satıra (%4) kadar olan kayıtlar hep "
                               "birlikte yazılmış da olabilir, yazılmamış da; veritabanında "
                               "bakınız. %5. satırdan")
                    .arg(interruption.firstUncertain())
                    .arg(interruption.firstUncertainKey)
                    .arg(interruption.uncertainRow)
                    .arg(interruption.uncertainKey)
                    .arg(interruption.firstRowNotWritten);
    else if (interruption.uncertainRow > 0)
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
    std::unique_ptr<SheetStream> sheet;
    try {
        sheet = openSheet(path, services);
    } catch (const WorkbookReadStopped&) {
        return stoppedWhileReading(kind, services);
    }
    if (!layoutAccepted(kind, *sheet, services)) {
        RunOutcome declined;
        declined.declined = true;
        return declined;
    }

    services.result.clearLines();
    // A sheet read whole is counted before the first row; one still being read, as it comes.
    std::optional<int> endRow;
    if (sheet->complete())
        endRow = countingPassEndRow(*sheet, kind.keyColumn, kind.keyWidth(), services.regional);
    const int maximum = endRow ? *endRow - 1 : sheet->rowsExpected();
    services.progress.setMaximum(maximum);
    services.progress.setPosition(0);
    services.progress.setVisible(true);

    RunOutcome outcome;
    std::optional<Notice> end;
    FailedRows failed{&kind, Worksheet(), {}};
    {
        Run run(kind, *sheet, target, services);
        outcome = run.rows(maximum, endRow);
        failed.rows = run.takeFailedRows();
        failed.source = run.sourceToReadAgain(path);
        end = run.endNotice();
    }
    if (sheet->complete())
        failed.sheet = sheet->sheet();
    if (end && !outcome.interruption) {
        services.result.addNotice(*end);
    }
    // A run that went through every row fills the bar; an interrupted one shows where it stood.
    if (!outcome.interruption) {
        const int full = outcome.dataRows + 1;
        if (!endRow)
            services.progress.setMaximum(full);
        services.progress.setPosition(full);
    }
    handOver(kind, outcome, std::move(failed), services);
    if (outcome.interruption && !outcome.interruption->stopped)
        throw RunEndedEarly(outcome);
    return outcome;
}

} // namespace garvina
