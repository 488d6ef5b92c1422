// The SQLite writer that runs the statements on a thread of its own settles every row as the
// writer that runs each statement and waits for it: the same rows in the same order, with the
// same words and counts, the same rows kept, and a fault ends the writing where it would. Rows
// go over in batches of 256, so refusals sit at their edges.
#include "Error.h"
#include "TestDatabases.h"
#include "db/Query.h"
#include "db/RowWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace garvina;
using namespace garvina::test;

namespace {

class Settled : public RowSettlement {
public:
    void rowSettled(int number, const std::vector<UnitResult>& units) override {
        QString line = QString::number(number);
        for (const UnitResult& unit : units)
            line += unit.refused ? QStringLiteral(" refused: ") + unit.reason
                                 : QStringLiteral(" changed %1").arg(unit.changed);
        rows << line;
    }
    QStringList rows;
};

const QString insertText =
    QStringLiteral("INSERT INTO CARI(CARI_KOD, FIRMA_ADI) VALUES(:Kod, :Ad)");
const QString updateText = QStringLiteral("UPDATE CARI SET FIRMA_ADI = :Ad WHERE CARI_KOD = :Kod");

// What a run of `rows` data rows from row 2 on asks the database for.
struct Writing {
    QString statement = insertText;
    int rows = 0;
    QList<int> taken = {};    // data rows whose code is in the database already
    QList<int> unitless = {}; // rows the run refuses itself: nothing goes to the database
    QStringList setUp = {};   // run on the database first
    CommitPolicy policy = CommitPolicy::Batches;
    std::function<QString(int)> name = {}; // a data row's second value, else "firma N"
};

QString codeOf(int dataRow) { return QStringLiteral("C%1").arg(dataRow); }

struct Outcome {
    QStringList settled;
    int kept = 0;
    int written = 0;
    FaultKind faultKind = FaultKind::RowRefused; // RowRefused: no fault
    int firstNotKept = 0;
    QStringList inDatabase;
};

// One database for each writer, as the run writes: each row begun, its values bound, its unit
// added and ended.
class Target {
public:
    explicit Target(const Writing& writing)
        : server_(testServers().first()),
          name_(createCompanyDatabase(server_, QStringLiteral("writer"))),
          db_(openDatabase(server_, name_, QStringLiteral("DBHEDEF"))),
          statement_(*db_, writing.statement), writing_(writing) {
        for (int row : writing.taken)
            selectRows(*db_, QStringLiteral("INSERT INTO CARI(CARI_KOD, FIRMA_ADI) "
                                            "VALUES('%1', 'önceki')")
                                 .arg(codeOf(row)));
        for (const QString& statement : writing.setUp)
            if (QSqlQuery setUp(db_->connection()); !setUp.exec(statement))
                qFatal("%s", qPrintable(setUp.lastError().text()));
    }

    std::unique_ptr<RowWriter> writer(bool threaded, Settled& settled) {
        const RowPlan plan{.shape = RowShape::OneStatement, .statement = &statement_};
        auto writer = threaded ? detail::sqliteWriter(*db_, writing_.policy, plan, settled)
                               : detail::oneByOneWriter(*db_, writing_.policy, plan, settled);
        if (!writer)
            qFatal("no writer");
        return writer;
    }

    void row(RowWriter& writer, int dataRow) {
        beginRow(writer, dataRow);
        writer.endRow();
    }
    // The row begun and its unit added, not ended.
    void beginRow(RowWriter& writer, int dataRow) {
        writer.beginRow(dataRow + 1);
        if (writing_.unitless.contains(dataRow))
            return;
        statement_.setText(QStringLiteral("Kod"), codeOf(dataRow));
        statement_.setText(QStringLiteral("Ad"), writing_.name
                                                     ? writing_.name(dataRow)
                                                     : QStringLiteral("firma %1").arg(dataRow));
        writer.addUnit({&statement_}, UnitSize::OneStatement, UnitRole::StatementStep);
    }

    Outcome write(bool threaded) {
        Settled settled;
        Outcome outcome;
        auto writer = this->writer(threaded, settled);
        try {
            for (int dataRow = 1; dataRow <= writing_.rows; ++dataRow)
                row(*writer, dataRow);
            writer->finish();
        } catch (const RunFault& fault) {
            outcome.faultKind = fault.kind();
            outcome.firstNotKept = fault.firstNotKept();
        }
        outcome.settled = settled.rows;
        outcome.kept = writer->kept();
        outcome.written = writer->written();
        writer.reset();
        outcome.inDatabase = inDatabase();
        return outcome;
    }

    // Every row as another connection sees it.
    QStringList inDatabase() const {
        const auto other = openDatabase(server_, name_, QStringLiteral("other"));
        QStringList rows;
        for (const QVariantList& row :
             selectRows(*other, QStringLiteral("SELECT CARI_KOD || ' ' || FIRMA_ADI FROM CARI "
                                               "ORDER BY CARI_KOD")))
            rows << row.first().toString();
        return rows;
    }

    Query& statement() { return statement_; }

private:
    TestServer server_;
    QString name_;
    std::unique_ptr<Database> db_;
    Query statement_;
    Writing writing_;
};

QList<int> everyNth(int n, int rows) {
    QList<int> each;
    for (int row = n; row <= rows; row += n)
        each << row;
    return each;
}

// A trigger that raises at that data row.
QString raiseAt(int dataRow, const char* raise) {
    return QStringLiteral("CREATE TRIGGER yukselt BEFORE INSERT ON CARI WHEN NEW.CARI_KOD = '%1' "
                          "BEGIN SELECT RAISE(%2); END")
        .arg(codeOf(dataRow), QLatin1String(raise));
}

// A trigger that makes SQLite end the transaction itself at that data row.
QString rollbackAt(int dataRow) { return raiseAt(dataRow, "ROLLBACK, 'geri alındı'"); }

// The same rows settle alike. A fault inside rows that went to the database in one statement
// leaves them undecided, where one by one they were decided before it: none of them may be a
// refusal, and none is kept.
void compareSettled(const Outcome& threaded, const Outcome& oneByOne) {
    QCOMPARE(threaded.settled, oneByOne.settled.mid(0, threaded.settled.size()));
    if (oneByOne.faultKind == FaultKind::RowRefused) {
        QCOMPARE(threaded.settled.size(), oneByOne.settled.size());
        return;
    }
    for (const QString& row : oneByOne.settled.mid(threaded.settled.size())) {
        QVERIFY2(row.section(u' ', 0, 0).toInt() >= oneByOne.firstNotKept, qPrintable(row));
        QVERIFY2(!row.contains(QStringLiteral(" refused: ")), qPrintable(row));
    }
}

} // namespace

Q_DECLARE_METATYPE(Writing)

class TestSqliteWriter : public QObject {
    Q_OBJECT

private slots:
    void settlesAsOneByOne_data() {
        QTest::addColumn<Writing>("writing");
        QTest::newRow("none refused") << Writing{.rows = 1000};
        QTest::newRow("first row of a batch") << Writing{.rows = 600, .taken = {1, 257}};
        QTest::newRow("last row of a batch") << Writing{.rows = 600, .taken = {256, 512}};
        QTest::newRow("last row of the run") << Writing{.rows = 600, .taken = {600}};
        QTest::newRow("every other row") << Writing{.rows = 600, .taken = everyNth(2, 600)};
        QTest::newRow("every row") << Writing{.rows = 300, .taken = everyNth(1, 300)};
        QTest::newRow("rows the run refuses")
            << Writing{.rows = 600, .taken = {3}, .unitless = {1, 256, 257, 600}};
        QTest::newRow("only rows the run refuses") << Writing{.rows = 3, .unitless = {1, 2, 3}};
        QTest::newRow("no rows") << Writing{.rows = 0};
        QTest::newRow("a refusal by a trigger")
            << Writing{.rows = 600,
                       .setUp = {"CREATE TRIGGER yok BEFORE INSERT ON CARI WHEN NEW.CARI_KOD "
                                 "LIKE '%7' BEGIN SELECT RAISE(ABORT, 'yedi olmaz'); END"}};
        // rows go to the database 32 in one statement, from the first of a batch on
        QTest::newRow("inside and at the edges of a bulk")
            << Writing{.rows = 600, .taken = {33, 64, 100, 300}};
        QTest::newRow("a bulk again after a batch without refusals")
            << Writing{.rows = 1000, .taken = {5, 700}};
        // RAISE(FAIL) keeps what its statement did before: a bulk must leave nothing of it
        QTest::newRow("a trigger's FAIL inside a bulk")
            << Writing{.rows = 600, .setUp = {raiseAt(40, "FAIL, 'kırk olmaz'")}};
        QTest::newRow("a trigger leaves a row out")
            << Writing{.rows = 600, .setUp = {raiseAt(40, "IGNORE")}};
        // each row's parent is the next row: one statement of them all would find them all
        QTest::newRow("a foreign key to the same table")
            << Writing{.statement = "INSERT INTO AGAC(KOD, UST) VALUES(:Kod, :Ad)",
                       .rows = 300,
                       .setUp = {"CREATE TABLE AGAC(KOD VARCHAR(10) PRIMARY KEY, "
                                 "UST VARCHAR(10) REFERENCES AGAC(KOD))",
                                 "PRAGMA foreign_keys = ON"},
                       .name = [](int dataRow) {
                           return codeOf(dataRow > 256 && dataRow < 288 ? dataRow + 1 : 1);
                       }};
        QTest::newRow("SQLite ends the transaction")
            << Writing{.rows = 600, .setUp = {rollbackAt(300)}};
        QTest::newRow("ends it at the first row") << Writing{.rows = 600, .setUp = {rollbackAt(1)}};
        QTest::newRow("rehearsal")
            << Writing{.rows = 600, .taken = {256}, .policy = CommitPolicy::Never};
        QTest::newRow("an update, rows found and not")
            << Writing{.statement = updateText, .rows = 600, .taken = everyNth(3, 600)};
    }
    void settlesAsOneByOne() {
        QFETCH(Writing, writing);
        const Outcome threaded = Target(writing).write(true);
        const Outcome oneByOne = Target(writing).write(false);
        compareSettled(threaded, oneByOne);
        QCOMPARE(threaded.kept, oneByOne.kept);
        QCOMPARE(threaded.written, oneByOne.written);
        QCOMPARE(threaded.faultKind, oneByOne.faultKind);
        QCOMPARE(threaded.firstNotKept, oneByOne.firstNotKept);
        QCOMPARE(threaded.inDatabase, oneByOne.inDatabase);
        // the count is what the database holds, but for a row a trigger left out, which both
        // writers count
        if (writing.statement == insertText && !threaded.settled.join(u'\n').contains(" changed 0"))
            QCOMPARE(threaded.kept + writing.taken.size(), threaded.inDatabase.size());
    }

    // Texts go in as UTF-8 whatever their characters' widths; a lone surrogate becomes U+FFFD.
    void textsAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E");
        const QString high(QChar(0xD83D));
        const QString replaced(QChar(0xFFFD));
        QTest::newRow("ASCII") << "firma"
                               << "firma";
        QTest::newRow("two bytes") << "çğıİöşü"
                                   << "çğıİöşü";
        QTest::newRow("three bytes") << "₺ € ─"
                                     << "₺ € ─";
        QTest::newRow("four bytes") << emoji << emoji;
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("lone high surrogate") << high + u'x' << replaced + u'x';
        QTest::newRow("lone low surrogate") << u'x' + QString(QChar(0xDE00)) << u'x' + replaced;
        QTest::newRow("high surrogate last") << u'x' + high << u'x' + replaced;
    }
    void textsAsWritten() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        Target target(Writing{.rows = 1});
        Settled settled;
        auto writer = target.writer(true, settled);
        writer->beginRow(2);
        target.statement().setText(QStringLiteral("Kod"), QStringLiteral("C1"));
        target.statement().setText(QStringLiteral("Ad"), text);
        writer->addUnit({&target.statement()}, UnitSize::OneStatement, UnitRole::StatementStep);
        writer->endRow();
        writer->finish();
        QCOMPARE(target.inDatabase(), QStringList{QStringLiteral("C1 ") + written});
    }

    // A stop, or an error of the run's own, ends the writing between rows or inside one: every
    // row ended before is written, none in half, and the writer says from which row none is.
    void endedEarlyKeepsWholeRows_data() {
        QTest::addColumn<int>("rowsEnded");
        QTest::addColumn<bool>("rowInHand"); // begun, its unit added, not ended
        QTest::addColumn<bool>("stopped");
        QTest::newRow("stop") << 700 << false << true;
        QTest::newRow("stop before any row") << 0 << false << true;
        QTest::newRow("error between rows") << 700 << false << false;
        QTest::newRow("error inside a row") << 700 << true << false;
        QTest::newRow("error inside the first row") << 0 << true << false;
    }
    void endedEarlyKeepsWholeRows() {
        QFETCH(int, rowsEnded);
        QFETCH(bool, rowInHand);
        QFETCH(bool, stopped);
        Target target(Writing{.rows = rowsEnded + 1});
        Settled settled;
        auto writer = target.writer(true, settled);
        for (int dataRow = 1; dataRow <= rowsEnded; ++dataRow)
            target.row(*writer, dataRow);
        const int next = rowsEnded + 2;
        if (rowInHand)
            target.beginRow(*writer, rowsEnded + 1);
        const int firstNotWritten = stopped ? writer->stop(next) : writer->abandon();
        QCOMPARE(firstNotWritten, next);
        QCOMPARE(settled.rows.size(), rowsEnded);
        QCOMPARE(writer->kept(), rowsEnded);
        writer.reset();
        QCOMPARE(target.inDatabase().size(), rowsEnded);
    }
};

QTEST_GUILESS_MAIN(TestSqliteWriter)
#include "tst_sqlitewriter.moc"
