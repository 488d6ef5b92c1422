#include "CommandLineRun.h"

#include "CommandLineOptions.h"
#include "CommandLineReport.h"
#include "Error.h"
#include "ImportKinds.h"
#include "Regional.h"
#include "Settings.h"
#include "db/Database.h"
#include "run/FailureList.h"
#include "run/LayoutMatch.h"
#include "run/LayoutWorkbooks.h"
#include "run/Transfer.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>

namespace garvina {

namespace {

std::atomic_bool stopRequested{false};
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    stopSignal = signal;
    stopRequested = true;
}

// Ctrl-C and SIGTERM stop the run after the row in hand; a second one ends the program at once,
// which leaves no half row either, as a commit only falls between rows.
void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away early must not take the report with it: writes then fail, and
    // the report's end goes to standard error.
    std::signal(SIGPIPE, SIG_IGN);
}

void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs((message + u'\n').toUtf8().constData(), stderr);
}

Login loginOf(const CommandLineOptions& options) {
    return {options.server, options.database, options.user,
            qEnvironmentVariable("GARVINA_PASSWORD")};
}

// The name the failure list is saved under: a workbook's as given, a text list's with ".txt".
QString failuresFileName(const QString& chosen) {
    return isWorkbookName(chosen) ? chosen : failureListFileName(chosen);
}

// Why the failure list could not be saved where the options say; empty where it can. Asked
// before the run, so that a wrong name costs no import.
QString failureListProblem(const QString& chosen) {
    const QFileInfo file(failuresFileName(chosen));
    const QString shown = QDir::toNativeSeparators(file.filePath());
    if (file.isDir())
        return QStringLiteral("'%1' bir klasör; aktarılamayan kayıtlar bir dosyaya yazılır")
            .arg(shown);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("'%1' yazılamaz: '%2' klasörü yok")
            .arg(shown, QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("'%1' yazılamaz: yazma izni yok").arg(shown);
    return {};
}

int exitStatusOf(const RunOutcome& outcome) {
    if (outcome.interruption && outcome.interruption->stopped)
        return stopSignal == SIGTERM ? ExitTerminated : ExitInterrupted;
    return outcome.failed > 0 ? ExitSomeFailed : ExitAllTransferred;
}

// A name ending in ".xlsx" gets the failures workbook, any other the text list.
void saveFailureList(const CommandLineOptions& options, const StandardOutputReport& report) {
    if (options.failuresFile.isEmpty())
        return;
    const QString name = failuresFileName(options.failuresFile);
    if (isWorkbookName(name))
        writeFailuresWorkbook(report.failedRows(), name);
    else
        writeFailureList(name, report.lines());
}

// The warning for a row 1 that looks like another kind's, on standard error; the run goes on.
bool warnOfLayout(const ImportKind& chosen, const ImportKind& likely) {
    std::fputs(
        (QStringLiteral("Uyarı: ") + layoutNotice(chosen, likely) + u'\n').toUtf8().constData(),
        stderr);
    return true;
}

void sayNothingWasWritten(const CommandLineOptions& options) {
    if (options.rehearsal)
        writeReportLine(QStringLiteral("Deneme aktarımı: veritabanına hiçbir şey yazılmadı."));
}

} // namespace

int writeKindTemplate(const CommandLineOptions& options) {
    try {
        writeTemplate(*importKindNamed(options.templateKind), workbookFileName(options.workbook));
        return ExitAllTransferred;
    } catch (const Error& e) {
        printCommandLineError(e.message());
        return ExitNotRun;
    }
}

void printCommandLineError(const QString& message) {
    std::fputs((QStringLiteral("Hata: ") + message + u'\n').toUtf8().constData(), stderr);
}

void quietenDriverMessages() {
    if (qEnvironmentVariable("GARVINA_DEBUG") != u"1")
        qInstallMessageHandler(quietHandler);
}

int listDatabases(const CommandLineOptions& options, const Settings& settings) {
    Database dbList(QStringLiteral("dbList"), settings.engine);
    try {
        for (const QString& name : listCompanyDatabases(dbList, loginOf(options)))
            writeReportLine(name);
        return ExitAllTransferred;
    } catch (const Error& e) {
        printCommandLineError(e.message());
        return ExitNotRun;
    }
}

int importWorkbook(const CommandLineOptions& options, const Settings& settings) {
    if (!options.failuresFile.isEmpty()) {
        if (const QString problem = failureListProblem(options.failuresFile); !problem.isEmpty()) {
            printCommandLineError(problem);
            return ExitNotRun;
        }
    }
    stopOnSignals();
    Database target(QStringLiteral("DBHEDEF"), settings.engine);
    const Regional regional = Regional::system();
    TerminalProgress progress;
    StandardOutputReport report;
    NoCursor cursor;
    RunServices services{regional, progress, report, cursor};
    services.stopRequested = &stopRequested;
    services.rehearsal = options.rehearsal;
    services.workbookPassword = qEnvironmentVariable("GARVINA_WORKBOOK_PASSWORD");
    const ImportKind& kind = *importKindNamed(options.kind);
    services.knownKinds = &importKinds();
    services.goOnDespiteLayout = [&kind](const ImportKind& likely) {
        return warnOfLayout(kind, likely);
    };
    try {
        const auto outcome =
            transferWorkbook(target, loginOf(options), kind, options.workbook, services);
        sayNothingWasWritten(options);
        saveFailureList(options, report);
        return exitStatusOf(*outcome);
    } catch (const RunEndedEarly& e) {
        sayNothingWasWritten(options);
        printCommandLineError(e.message());
        try {
            saveFailureList(options, report);
        } catch (const Error& saving) {
            printCommandLineError(saving.message());
        }
        return ExitNotRun;
    } catch (const Error& e) {
        printCommandLineError(e.message());
        return ExitNotRun;
    } catch (const std::bad_alloc&) {
        printCommandLineError(QStringLiteral("bellek yetmiyor"));
        return ExitNotRun;
    }
}

} // namespace garvina
