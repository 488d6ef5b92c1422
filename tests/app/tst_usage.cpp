/*
 * Holds the help text to the usage tables and to the width of a terminal, and runs the built
 * program once to check its version output. The help tests call commandLineHelp directly, while
 * the version test needs GARVINA_BINARY_DIR to find the executable.
 */
#include "CommandLine.h"
#include "GarvinaVersion.h"
#include "Usage.h"

#include <QProcess>
#include <QTest>

using namespace garvina;

class TestUsage : public QObject {
    Q_OBJECT

private slots:
    // --help is written from the usage table: every name in it appears.
    void helpNamesEverything() {
        const QString help = commandLineHelp();
        QStringList names;
        for (const usage::Option& option : usage::options())
            names += option.names;
        // The three tables share the Entry type, so pointers to them let one loop collect their
        // names.
        for (const auto* table :
             {&usage::environment(), &usage::settingsKeys(), &usage::exitStatuses()})
            for (const usage::Entry& entry : *table)
                names.append(entry.name);
        names += usage::kindNames();
        for (const QString& name : names)
            QVERIFY2(help.contains(name), qPrintable(name));
    }

    // A terminal of 80 columns shows it without wrapping.
    void helpFitsATerminal() {
        for (const QString& line : commandLineHelp().split(u'\n'))
            QVERIFY2(line.size() <= 79, qPrintable(line));
    }

    void version() {
        QProcess program;
        program.start(qEnvironmentVariable("GARVINA_BINARY_DIR") + "/bin/garvina-aktar",
                      {"--version"});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        // The whole output is compared, so even one extra line on standard output fails the test.
        QCOMPARE(program.readAllStandardOutput(),
                 QByteArray("garvina-aktar " GARVINA_VERSION "\n"));
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestUsage)
#include "tst_usage.moc"
