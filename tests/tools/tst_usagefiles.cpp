/*
 * Checks the built manual page and bash completion by running real tools on them: man and lexgrog
 * read the page, and bash sources the completion and calls its function. Both go through run(),
 * which returns the exit status and the two output streams. The files are looked for under
 * GARVINA_BINARY_DIR, which has to be set before the test starts. The page is compared with the
 * usage tables, the completion with rows of expected words.
 */
#include "Usage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;

namespace {

QString built(const QString& path) { return qEnvironmentVariable("GARVINA_BINARY_DIR") + path; }
QString manualPage() { return built("/man/garvina-aktar.1"); }
// Inside TestUsageFiles the slot completion() hides this name, so an unqualified call reaches it
// only from outside the class, as in completed().
QString completion() { return built("/bash-completion/garvina-aktar"); }

struct Output {
    int status = -1;
    QString out;
    QString err;
};

Output run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "C.UTF-8");
    // LC_ALL would override the LANG set above.
    env.remove("LC_ALL");
    // A fixed width keeps the page's line breaks the same whatever terminal the test runs in.
    env.insert("MANWIDTH", "80");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        process.kill();
    // A program that crashes gives -1, which the checks for status 0 don't accept.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// What the completion offers for the words after the program's name, the last being the one
// completed, in sorted order.
QStringList completed(const QStringList& words, const QString& folder) {
    // The path of the completion is $1 and is shifted away, so $# counts just the words. As the
    // program's name takes index 0, that count is also the index of the last word: {"--kind", "s"}
    // gives COMP_CWORD 2.
    const QString script = "source \"$1\"; shift; COMP_WORDS=(garvina-aktar \"$@\"); "
                           "COMP_CWORD=$#; _garvina_aktar; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const Output r = run("bash", QStringList{"-c", script, "bash", completion()} + words, folder);
    if (r.status != 0 || !r.err.isEmpty())
        qWarning() << r.status << r.err;
    // With nothing offered printf still prints one newline; skipping empty parts turns that into
    // an empty list.
    QStringList offered = r.out.split(u'\n', Qt::SkipEmptyParts);
    offered.sort();
    return offered;
}

} // namespace

class TestUsageFiles : public QObject {
    Q_OBJECT

private slots:
    // The page is written from the table that gives --help: every option is in both.
    void manualPageNamesEveryOption() {
        const Output page = run("man", {"-l", manualPage()});
        QCOMPARE(page.status, 0);
        for (const usage::Option& option : usage::options())
            for (const QString& name : option.names)
                QVERIFY2(page.out.contains(name), qPrintable(name));
        // The spaces around the name keep a mere part of a longer word from counting.
        for (const usage::Entry& status : usage::exitStatuses())
            QVERIFY2(page.out.contains("       " + status.name + " "), qPrintable(status.name));
    }

    // As lintian checks a page: no warning from groff, and a "name - summary" line for whatis.
    void manualPageIsWellFormed() {
        const Output warnings =
            run("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", manualPage()});
        QCOMPARE(warnings.status, 0);
        QCOMPARE(warnings.err, QString());
        const Output whatis = run("lexgrog", {manualPage()});
        QCOMPARE(whatis.status, 0);
        // Both values go into one arg() call, so a %1 or %2 in the path isn't taken for a place to
        // fill.
        QCOMPARE(whatis.out,
                 QString("%1: \"garvina-aktar - %2\"\n").arg(manualPage(), usage::summary()));
    }

    void completion_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("an option") << QStringList{"--ki"} << QStringList{"--kind"};
        QTest::newRow("options by their start")
            << QStringList{"--d"} << QStringList{"--database", "--deneme", "--dry-run"};
        QTest::newRow("the kinds")
            << QStringList{"--kind", ""} << QStringList{"arac", "cari", "fiyat", "iscilik", "stok"};
        QTest::newRow("the kinds of a template")
            << QStringList{"--sablon", ""}
            << QStringList{"arac", "cari", "fiyat", "iscilik", "stok"};
        QTest::newRow("a kind by its start")
            << QStringList{"--server", "sqlite:x", "--kind", "s"} << QStringList{"stok"};
        QTest::newRow("no guess at a server") << QStringList{"--server", ""} << QStringList{};
        // B.XLSX comes first because the sorting puts capitals before small letters; resim.png
        // lies in the folder too but must not be offered.
        QTest::newRow("workbooks, text files and folders")
            << QStringList{"--kind", "cari", ""}
            << QStringList{"B.XLSX", "a.xls", "c.ods", "klasor", "notlar.txt"};
        QTest::newRow("any file for the failure list")
            << QStringList{"--failures", ""}
            << QStringList{"B.XLSX", "a.xls", "c.ods", "klasor", "notlar.txt", "resim.png"};
    }
    void completion() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        QTemporaryDir folder;
        for (const char* name : {"a.xls", "B.XLSX", "c.ods", "notlar.txt", "resim.png"}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir("klasor"));
        QCOMPARE(completed(words, folder.path()), offered);
    }
};

QTEST_GUILESS_MAIN(TestUsageFiles)
#include "tst_usagefiles.moc"
