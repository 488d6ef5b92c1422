/*
 * Starts the built programs as child processes and collects what they leave behind. runProgram and
 * runWithin differ in how they prepare the process, then both hand it to finishProgram, which
 * waits and gathers exit code and output. parseReport sorts the printed text into its kinds of
 * lines, and writeSettings makes a settings file whose path can go into programEnvironment.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

namespace garvina::test {

QString programPath() {
    return qEnvironmentVariable("GARVINA_BINARY_DIR") + QStringLiteral("/bin/garvina-aktar");
}

QProcessEnvironment programEnvironment(const QString& password, const QString& settingsFile) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GARVINA_INI"), settingsFile);
    env.insert(QStringLiteral("LANG"), QStringLiteral("tr_TR.UTF-8"));
    // LC_ALL outranks LANG, so one inherited from the system would undo the Turkish locale set
    // above.
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("GARVINA_PASSWORD"), password);
    return env;
}

QString dumpPath() {
    return qEnvironmentVariable("GARVINA_BINARY_DIR") + QStringLiteral("/bin/workbook-dump");
}

ProgramResult runWithin(qint64 addressSpaceMb, const QString& program, const QStringList& arguments,
                        const QString& outputFile, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    // With its output sent to a file, the result's output text stays empty; only the error text is
    // captured.
    process.setStandardOutputFile(outputFile);
    // Megabytes to bytes: 512 becomes 536870912.
    const rlim_t bytes = rlim_t(addressSpaceMb) << 20;
    // Runs in the child between fork and exec, so the limit binds the started program and not the
    // test. Only calls allowed after a fork belong here.
    process.setChildProcessModifier([bytes] {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    process.start(program, arguments);
    return finishProgram(process, timeoutMs);
}

ProgramResult runProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                         int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(programPath(), arguments);
    return finishProgram(process, timeoutMs);
}

ProgramResult finishProgram(QProcess& process, int timeoutMs) {
    const bool ended = process.waitForFinished(timeoutMs);
    if (!ended) {
        process.kill();
        // Waits for the killed process to end, so that its remaining output can be read below.
        process.waitForFinished();
    }
    // -1 stands for a timeout, a crash or a program that did not start.
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

Report parseReport(const QString& out) {
    static const QRegularExpression failure(QStringLiteral("^\\d+-->"));
    static const QRegularExpression count(
        QStringLiteral("^Başarıyla Aktarılan Kayıt Sayısı : (\\d+)$"));
    Report report;
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // The first line that is not empty is the header, whatever it says, so it is never tested
        // against the patterns below.
        if (i == 0)
            report.header = line;
        else if (failure.match(line).hasMatch())
            report.failureLines << line;
        else if (line.startsWith(QStringLiteral("Aktarım ")))
            report.interruption = line;
        else if (const auto match = count.match(line); match.hasMatch())
            report.count = match.captured(1).toInt();
        else
            report.rest << line;
    }
    return report;
}

QString writeSettings(const QString& folder, const QStringList& serverLines) {
    const QString path = QDir(folder).filePath(QStringLiteral("garvina.ini"));
    QFile file(path);
    // The lines {"a=1", "b=2"} follow the section heading one to a line, with a line break after
    // the last.
    if (file.open(QIODevice::WriteOnly))
        file.write((QStringLiteral("[SERVER]\n") + serverLines.join(u'\n') + u'\n').toUtf8());
    return path;
}

} // namespace garvina::test
