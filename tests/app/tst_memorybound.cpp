// An import takes memory for the rows in hand, not for the sheet: the command line's peak
// memory for a sheet of 200,000 rows is that for one of 100,000, both larger than what a run
// reads ahead.
#include "PackageFixture.h"
#include "ProgramRun.h"
#include "TestDatabases.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace garvina;
using namespace garvina::test;

namespace {

// Rows of about 400 bytes each: 100,000 of them are more than the 32 MB a run reads ahead.
constexpr int DescriptionLength = 100;
constexpr qint64 AllowedGrowthKb = 8 * 1024;

struct Peak {
    int status = -1;
    long peakKb = 0;
    QString out;
};

// Runs the program with standard output into a file, and its peak resident memory as the
// system counts it for a child that has ended.
Peak runMeasured(const QStringList& arguments, const QString& outFile) {
    std::vector<QByteArray> held{QFile::encodeName(programPath())};
    for (const QString& argument : arguments)
        held.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : held)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environment;
    for (const QString& entry : programEnvironment().toStringList())
        environment.push_back(entry.toUtf8());
    std::vector<char*> envp;
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(outFile);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Peak peak;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            peak.status = WEXITSTATUS(status);
            peak.peakKb = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    QFile report(outFile);
    if (report.open(QIODevice::ReadOnly))
        peak.out = QString::fromUtf8(report.readAll());
    return peak;
}

} // namespace

class TestMemoryBound : public QObject {
    Q_OBJECT

private slots:
    void peakDoesNotGrowWithRows_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("ods") << "ods";
    }
    void peakDoesNotGrowWithRows() {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const TestServer server = testServers().first();
        QMap<qint64, long> peaks;
        for (const qint64 rows : {100000, 200000}) {
            const QString book = writeLabourBook(
                rows, dir.path(), QStringLiteral("labour-%1.%2").arg(rows).arg(format),
                DescriptionLength);
            QVERIFY(!book.isEmpty());
            const QString database = createCompanyDatabase(server, QStringLiteral("memory"));
            const Peak run = runMeasured(
                {"--server", server.server, "--database", database, "--kind", "iscilik", book},
                dir.filePath(QStringLiteral("report.txt")));
            QCOMPARE(run.status, 0);
            QCOMPARE(parseReport(run.out).count, rows);
            peaks.insert(rows, run.peakKb);
        }
        QVERIFY2(peaks.value(200000) <= peaks.value(100000) + AllowedGrowthKb,
                 qPrintable(QStringLiteral("peak %1 KB for 100,000 rows, %2 KB for 200,000")
                                .arg(peaks.value(100000))
                                .arg(peaks.value(200000))));
    }
};

QTEST_MAIN(TestMemoryBound)
#include "tst_memorybound.moc"
