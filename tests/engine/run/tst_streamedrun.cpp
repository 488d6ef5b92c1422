// A run whose sheet is written as it is read gives what the run of the sheet read whole first
// gives: the same failure lines, reasons, stock numbers and rows kept, the same progress at
// the end, the same failures workbook (read again from the file, refused once it changed). Damage
// found late ends it as an interruption whose count is the rows in the database (the sheet read
// whole writes nothing); a stop ends it after the row in hand.
#include "ImportHarness.h"
#include "ImportKinds.h"
#include "OpenpyxlBook.h"
#include "PackageFixture.h"

#include "CellValue.h"
#include "Error.h"
#include "db/Database.h"
#include "run/FailedRows.h"
#include "run/LayoutWorkbooks.h"

#include <QFile>
#include <QTest>

#include <atomic>

using namespace garvina;
using namespace garvina::test;

namespace {

constexpr qint64 HandOverAtOnce = 0;

const ImportKind& kind(const QString& name) { return *importKindNamed(name); }

// Several batches of rows; some repeat the key of the row before (refused), one key is an
// error value (a data row keeping the key before), one price is no number.
Rows labourRows() {
    Rows all = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};
    for (int i = 1; i <= 700; ++i) {
        const Cell key = i == 300      ? Cell::error(CellValue::ErrorNA)
                         : i % 50 == 0 ? Cell::text(QStringLiteral("F%1").arg(i - 1))
                                       : Cell::text(QStringLiteral("F%1").arg(i));
        all.append(QList<Cell>{key, "GRV", "M1", QStringLiteral("işçilik %1").arg(i),
                               i == 400 ? Cell("yok") : Cell(100.25 + i), 0.5});
    }
    all.append(QList<Cell>{Cell(), "GRV"}); // the end row
    all.append(QList<Cell>{"F9999", "GRV"});
    return all;
}

// Stock rows, every tenth repeating the code before: the counter moves on counted rows only.
Rows stockRows() {
    Rows all = {{"Marka", "Model", "Stok Kod No", "Stok Adı Tr"}};
    for (int i = 1; i <= 600; ++i)
        all.append(
            QList<Cell>{"GRV", "M1", QStringLiteral("S%1").arg(i % 10 == 0 ? i - 1 : i), "parça"});
    return all;
}

// Records what a run does with the bar, and stops the run where it reaches stopAt.
class WatchedProgress : public RecordingProgress {
public:
    void setMaximum(int value) override {
        if (firstMaximum < 0)
            firstMaximum = value;
        RecordingProgress::setMaximum(value);
    }
    void setPosition(int value) override {
        if (value > maximum)
            beyondMaximum = true;
        if (stopAt > 0 && value >= stopAt)
            stop = true;
        RecordingProgress::setPosition(value);
    }
    int firstMaximum = -1;
    bool beyondMaximum = false;
    int stopAt = 0;
    std::atomic_bool stop{false};
};

struct Harness : ImportHarness {
    using ImportHarness::ImportHarness;
    RunOutcome runStreamed(const ImportKind& kind, const QString& book, qint64 readAhead) {
        RunServices services{regional, watched, result, cursor};
        services.sheetReadAhead = readAhead;
        services.stopRequested = &watched.stop;
        return runImport(kind, book, database(), services);
    }
    qint64 count(const QString& table) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }
    WatchedProgress watched;
};

// A labour sheet whose last data row ends not well formed ("</rxw>"), in a part whose
// checksum holds: damage only parsing finds, at the end.
QString writeBrokenLastRow(int rows, const QString& dir, const QString& fileName) {
    const QString rowEnd = fileName.endsWith(QLatin1String(".ods"))
                               ? QStringLiteral("</table:table-row>")
                               : QStringLiteral("</row>");
    QList<ZipEntry> parts = labourBookParts(rows, fileName);
    for (ZipEntry& part : parts) {
        if (part.times == 0)
            continue;
        QString last = QString(part.body).replace(QLatin1String("{n}"), QString::number(rows));
        last.replace(last.lastIndexOf(rowEnd) + 3, 1, u'x');
        part.tail.prepend(last);
        --part.times;
    }
    return writeZip(parts, dir, fileName);
}

} // namespace

class TestStreamedRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void asReadWhole_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        for (const TestServer& server : testServers())
            for (const QString kind : {"iscilik", "stok"})
                for (const QString format : {"xlsx", "ods"})
                    newServerRow(server, kind + ' ' + format) << kind << format;
    }
    void asReadWhole() {
        QFETCH(TestServer, server);
        QFETCH(QString, kind);
        QFETCH(QString, format);
        const bool stock = kind == QLatin1String("stok");
        const QString book = writeWorkbook(stock ? stockRows() : labourRows(), dir_.path(),
                                           kind + QLatin1Char('.') + format);
        QVERIFY(!book.isEmpty());
        const QStringList tables =
            stock ? QStringList{"STOK", "PARACTIP", "NEWSTOK"} : QStringList{"FRT"};
        Harness whole(server), streamed(server);
        for (Harness* h : {&whole, &streamed})
            h->exec(QStringLiteral("INSERT INTO NEWSTOK(YENINO) VALUES(500)"));
        const RunOutcome wholeOutcome = whole.runStreamed(::kind(kind), book, qint64(1) << 30);
        const RunOutcome outcome = streamed.runStreamed(::kind(kind), book, HandOverAtOnce);

        QCOMPARE(streamed.result.lines, whole.result.lines);
        QCOMPARE(streamed.result.reasons, whole.result.reasons);
        QCOMPARE(streamed.result.unchanged, whole.result.unchanged);
        QCOMPARE(streamed.result.count, whole.result.count);
        QCOMPARE(outcome.dataRows, wholeOutcome.dataRows);
        QCOMPARE(outcome.transferred, wholeOutcome.transferred);
        QCOMPARE(outcome.failed, wholeOutcome.failed);
        QVERIFY(outcome.failed > 0);
        for (const QString& table : tables) {
            const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
            QCOMPARE(streamed.select(all), whole.select(all));
        }
        // at the end the bar stands where the run of the sheet read whole leaves it
        QCOMPARE(streamed.watched.maximum, whole.watched.maximum);
        QCOMPARE(streamed.result.progressWhenShown, whole.result.progressWhenShown);
        QVERIFY(!streamed.watched.beyondMaximum);
        // a guess at first: the last row the sheet says it has, or the rows read so far
        if (format == QLatin1String("xlsx"))
            QCOMPARE(streamed.watched.firstMaximum, stock ? 601 : 703);
        else
            QVERIFY2(streamed.watched.firstMaximum < streamed.watched.maximum,
                     "the run started before the sheet was read");
    }

    // The row after the last of a large sheet is damaged.
    void damageFoundLate_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("readWhole");
        for (const TestServer& server : testServers())
            for (const QString format : {"xlsx", "ods"}) {
                newServerRow(server, format + " read whole") << format << true;
                newServerRow(server, format + " streamed") << format << false;
            }
    }
    void damageFoundLate() {
        QFETCH(TestServer, server);
        QFETCH(QString, format);
        QFETCH(bool, readWhole);
        const int rows = 3000;
        const QString book = writeBrokenLastRow(rows, dir_.path(), "damaged." + format);
        QVERIFY(!book.isEmpty());
        Harness h(server);
        try {
            h.runStreamed(kind("iscilik"), book, readWhole ? qint64(1) << 30 : HandOverAtOnce);
            QFAIL("a damaged workbook was read");
        } catch (const RunEndedEarly& e) {
            QVERIFY2(!readWhole, "a sheet read whole wrote rows before its damage was found");
            const Interruption& interruption = *e.outcome().interruption;
            QVERIFY(!interruption.stopped);
            QVERIFY(interruption.firstRowNotWritten <= rows + 1);
            QVERIFY2(interruption.cause.startsWith(QLatin1Char('\'') + book),
                     qPrintable(interruption.cause));
            QCOMPARE(e.outcome().transferred, h.count("FRT"));
            QCOMPARE(e.outcome().transferred, interruption.firstRowNotWritten - 2);
            QCOMPARE(h.result.lines.last(), interruptionLine(interruption));
            QCOMPARE(h.result.shown, 1);
        } catch (const WorkbookError& e) {
            QVERIFY2(readWhole, qPrintable(e.message()));
            QVERIFY(e.message().startsWith(QLatin1Char('\'') + book));
            QCOMPARE(h.count("FRT"), 0);
            QCOMPARE(h.result.shown, 0);
        }
    }

    void stopWhileStreamed_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("format");
        for (const TestServer& server : testServers())
            for (const QString format : {"xlsx", "ods"})
                newServerRow(server, format) << format;
    }
    void stopWhileStreamed() {
        QFETCH(TestServer, server);
        QFETCH(QString, format);
        const QString book = writeLabourBook(3000, dir_.path(), "stopped." + format);
        QVERIFY(!book.isEmpty());
        Harness h(server);
        h.watched.stopAt = 1000;
        const RunOutcome outcome = h.runStreamed(kind("iscilik"), book, HandOverAtOnce);
        QVERIFY(outcome.interruption && outcome.interruption->stopped);
        // the row in hand when the stop came is the last one handed to the database; rows
        // gathered for a bulk not yet sent are not written
        const int written = outcome.interruption->firstRowNotWritten - 2;
        QVERIFY2(written <= 1000 && written > 1000 - 256, qPrintable(QString::number(written)));
        QCOMPARE(outcome.transferred, written);
        QCOMPARE(h.count("FRT"), written);
        QCOMPARE(h.result.lines.last(), interruptionLine(*outcome.interruption));
        // the rows it did not read are named, not counted
        QCOMPARE(outcome.dataRows, 1000);
        const QString notWritten =
            written == 1000
                ? QStringLiteral("0")
                : QStringLiteral("%1 (satır %2 ve sonrası)").arg(1000 - written).arg(written + 2);
        QCOMPARE(h.result.tally, QStringLiteral("Okunan: 1000 satır; aktarılan: %1; "
                                                "aktarılamayan: 0; aktarılmadan kalan: %2; "
                                                "okunmadan kalan: satır 1002 ve sonrası")
                                     .arg(written)
                                     .arg(notWritten));
    }

    // Refused rows, and after a stop every row not written, the failures workbook lists alike.
    void failuresWorkbookAsReadWhole_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("stopAt");
        for (const TestServer& server : testServers())
            for (const QString format : {"xlsx", "ods"}) {
                newServerRow(server, format + " complete") << format << 0;
                newServerRow(server, format + " stopped") << format << 300;
            }
    }
    void failuresWorkbookAsReadWhole() {
        QFETCH(TestServer, server);
        QFETCH(QString, format);
        QFETCH(int, stopAt);
        const QString book = writeWorkbook(labourRows(), dir_.path(), "failures." + format);
        QVERIFY(!book.isEmpty());
        QList<QList<QVariantList>> written;
        for (const qint64 readAhead : {qint64(1) << 30, HandOverAtOnce}) {
            Harness h(server);
            h.watched.stopAt = stopAt;
            h.runStreamed(kind("iscilik"), book, readAhead);
            const QString path =
                dir_.filePath(QStringLiteral("failed-%1-%2.xlsx").arg(format).arg(readAhead));
            writeFailuresWorkbook(h.result.failedRows, path);
            const auto sheets = readWithOpenpyxl(path);
            QVERIFY(sheets && !sheets->isEmpty());
            QList<QVariantList> rows;
            for (int row = 1; row <= sheets->first().lastRow(); ++row)
                rows.append(sheets->first().rowValues(row));
            written.append(rows);
            if (readAhead == HandOverAtOnce) {
                QVERIFY(h.result.failedRows.source);
                QFile file(book);
                QVERIFY(file.open(QIODevice::Append) && file.write("\n") == 1);
                file.close();
                QVERIFY_THROWS_EXCEPTION(WorkbookError,
                                         writeFailuresWorkbook(h.result.failedRows, path));
            }
        }
        QVERIFY(written.first().size() > (stopAt > 0 ? 400 : 10));
        QCOMPARE(written.last(), written.first());
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TestStreamedRun)
#include "tst_streamedrun.moc"
