/*
 * Turns the argument list into a CommandLineOptions and starts the one action it asks for. Parsing
 * reports nothing itself: the first mistake goes into usageError, which ends the loop and skips
 * the later checks. runCommandLine() then answers help and version, next a usage error, and after
 * that writes a template, lists databases or imports.
 */
#include "CommandLine.h"

#include "CommandLineRun.h"
#include "Error.h"
#include "ImportKinds.h"
#include "Settings.h"
#include "Usage.h"

#include <cstdio>

namespace garvina {

namespace {

// Moves i onto the value, so that the caller's ++i steps past it. The next word is taken whatever
// it looks like: "--kind --deneme" makes "--deneme" the kind, which the check of kind names turns
// down later.
QString valueAfter(const QStringList& arguments, qsizetype& i, QString& error) {
    if (i + 1 >= arguments.size()) {
        error = QStringLiteral("%1 bir değer bekliyor").arg(arguments.at(i));
        return {};
    }
    return arguments.at(++i);
}

// A template needs no server, database or --kind, so the kind's name and the file to write are the
// whole check.
void checkTemplateOptions(CommandLineOptions& o) {
    if (!importKindNamed(o.templateKind))
        o.usageError = QStringLiteral("bilinmeyen aktarım türü: %1").arg(o.templateKind);
    else if (o.workbook.isEmpty())
        o.usageError = QStringLiteral("şablonun yazılacağı dosya verilmedi");
}

// Reports the first thing missing in the order kind, database, workbook.
void checkImportOptions(CommandLineOptions& o) {
    // An error found while parsing is kept, and help, version and the database list need none of
    // the options checked below.
    if (!o.usageError.isEmpty() || o.help || o.version || o.listDatabases)
        return;
    // --template comes first, so a --kind given beside it is not looked at.
    if (!o.templateKind.isEmpty())
        checkTemplateOptions(o);
    else if (o.kind.isEmpty())
        o.usageError = QStringLiteral("--kind verilmedi");
    else if (!importKindNamed(o.kind))
        o.usageError = QStringLiteral("bilinmeyen aktarım türü: %1").arg(o.kind);
    else if (o.database.isEmpty())
        o.usageError = QStringLiteral("--database verilmedi");
    else if (o.workbook.isEmpty())
        o.usageError = QStringLiteral("aktarılacak Excel dosyası verilmedi");
}

} // namespace

// Qt's own options ("-platform offscreen", "-style fusion") start with one dash and open the
// window; ours start with two, or the arguments begin with a workbook.
bool wantsCommandLine(const QStringList& arguments) {
    // A first word without a dash is taken for a workbook. "-platform offscreen" still opens the
    // window, as its first word has the dash and the second is not looked at here.
    if (!arguments.isEmpty() && !arguments.front().startsWith(u'-'))
        return true;
    for (const QString& argument : arguments)
        if (argument.startsWith(QStringLiteral("--")) || argument == u"-h")
            return true;
    return false;
}

CommandLineOptions parseCommandLine(const QStringList& arguments, const Settings& settings) {
    CommandLineOptions o;
    o.server = settings.serverAdi;
    // An alias, so an error set in any branch, or by valueAfter(), is at once the result's
    // usageError and ends the loop.
    QString& error = o.usageError;
    for (qsizetype i = 0; i < arguments.size() && error.isEmpty(); ++i) {
        const QString& a = arguments.at(i);
        // Names must match whole, so "--server=S" is an unknown option. An option given twice
        // keeps its last value. --password has its own branch ahead of the general one to point
        // the user to the environment variable, and a lone "-" passes as a workbook name.
        if (a == u"--help" || a == u"-h")
            o.help = true;
        else if (a == u"--version")
            o.version = true;
        else if (a == u"--list-databases")
            o.listDatabases = true;
        else if (a == u"--server")
            o.server = valueAfter(arguments, i, error);
        else if (a == u"--database")
            o.database = valueAfter(arguments, i, error);
        else if (a == u"--user")
            o.user = valueAfter(arguments, i, error);
        else if (a == u"--kind")
            o.kind = valueAfter(arguments, i, error);
        else if (a == u"--failures")
            o.failuresFile = valueAfter(arguments, i, error);
        else if (a == u"--deneme" || a == u"--dry-run")
            o.rehearsal = true;
        else if (a == u"--template" || a == u"--sablon")
            o.templateKind = valueAfter(arguments, i, error);
        else if (a == u"--password")
            error = QStringLiteral("parola komut satırında verilmez; GARVINA_PASSWORD kullanın");
        else if (a.startsWith(u'-') && a.size() > 1)
            error = QStringLiteral("bilinmeyen seçenek: %1").arg(a);
        else if (!o.workbook.isEmpty())
            error = QStringLiteral("birden çok Excel dosyası verildi");
        else
            o.workbook = a;
    }
    // What is missing can be told only after the last argument, since options and workbook may
    // come in any order.
    checkImportOptions(o);
    return o;
}

QString commandLineHelp() { return usage::helpText(); }

int runCommandLine(const QStringList& arguments) {
    quietenDriverMessages();
    const Settings settings = readSettings();
    const CommandLineOptions options = parseCommandLine(arguments, settings);
    // Asked before usageError, so "--help --xyz" still prints the help. "--xyz --help" does not,
    // because parsing stopped at the first word.
    if (options.help) {
        std::fputs(commandLineHelp().toUtf8().constData(), stdout);
        return ExitAllTransferred;
    }
    if (options.version) {
        std::fputs((usage::versionText() + u'\n').toUtf8().constData(), stdout);
        return ExitAllTransferred;
    }
    if (!options.usageError.isEmpty()) {
        printCommandLineError(options.usageError);
        // The ways to call it, not the whole help, which would bury the error.
        std::fputs(
            (usage::synopsisText() + QStringLiteral("Ayrıntılar için: garvina-aktar --help\n"))
                .toUtf8()
                .constData(),
            stderr);
        return ExitUsage;
    }
    if (!options.templateKind.isEmpty())
        return writeKindTemplate(options);
    // Past this point an import has a known kind, a database and a workbook, and importWorkbook()
    // relies on that when it dereferences the kind it looks up.
    return options.listDatabases ? listDatabases(options, settings)
                                 : importWorkbook(options, settings);
}

} // namespace garvina
