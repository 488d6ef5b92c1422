#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace garvina::test {

// The program as a script runs it: no settings file unless given, the password in the
// environment, a Turkish LANG.
QString programPath();
QProcessEnvironment programEnvironment(const QString& password = {},
                                       const QString& settingsFile = QStringLiteral("/dev/null"));

struct ProgramResult {
    int status = -1; // -1: it did not end by itself within the time
    QString out;
    QString err;
};
ProgramResult runProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                         int timeoutMs = 120000);
// Waits for a started program to end, killing it after the time.
ProgramResult finishProgram(QProcess& process, int timeoutMs = 120000);

// The tool that prints a workbook's cells (workbook-dump).
QString dumpPath();
// The program run with at most addressSpaceMb of address space (as `ulimit -v` gives it), its
// standard output written to outputFile: what a read costs stays within what the run may use,
// or the run says that memory ran out. Address-space limits and the address sanitizer do not go
// together: where it is built in, the caller skips.
ProgramResult runWithin(qint64 addressSpaceMb, const QString& program, const QStringList& arguments,
                        const QString& outputFile, int timeoutMs = 120000);
constexpr bool addressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// Standard output of an import: the list header, the failure lines, the line naming the rows
// not written after an interruption, and the count.
struct Report {
    QString header;
    QStringList failureLines;
    QString interruption;
    int count = -1; // -1: no count line
    QStringList rest;
};
Report parseReport(const QString& out);

// A settings file in folder with these lines in its [SERVER] section; returns its path.
QString writeSettings(const QString& folder, const QStringList& serverLines);

} // namespace garvina::test
