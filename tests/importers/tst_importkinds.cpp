#include "Error.h"
#include "ImportHarness.h"
#include "ImportKinds.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// The customer kind with one column's parameter misspelt, as a slip of the pen would do it.
ImportKind cariMisspelt() {
    ImportKind kind = *importKindNamed(QStringLiteral("cari"));
    kind.columns.at(1).parameter = QStringLiteral("FirmaAdı");
    return kind;
}

} // namespace

Q_DECLARE_METATYPE(garvina::ImportKind)

class TestImportKinds : public QObject {
    Q_OBJECT

private slots:
    // Every column's parameter and every constant is in its statement, every statement a step
    // names is declared, the key column is starred and the failure line is set.
    void declarationsAreSound_data() {
        QTest::addColumn<int>("index");
        for (const ImportKind& kind : importKinds())
            QTest::newRow(qPrintable(kind.cliName)) << kind.index;
    }
    void declarationsAreSound() {
        QFETCH(int, index);
        const ImportKind& kind = importKinds().at(size_t(index));
        QCOMPARE(kind.index, index);
        QCOMPARE(importKindNamed(kind.cliName), &kind);
        QCOMPARE(declarationProblems(kind), QStringList());
        QCOMPARE(kind.columnNumbered(kind.keyColumn)->presence, Presence::Mandatory);
    }

    void faultsAreFound_data() {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("misspelt parameter") << cariMisspelt() << "FirmaAdı";
        ImportKind unknownStep = *importKindNamed(QStringLiteral("iscilik"));
        unknownStep.statementStep = {QStringLiteral("qryFrtAktarr")};
        QTest::newRow("unknown statement") << unknownStep << "qryFrtAktarr";
        ImportKind unknownConstant = *importKindNamed(QStringLiteral("iscilik"));
        unknownConstant.constants.front().parameter = QStringLiteral("KDV_");
        QTest::newRow("unknown constant") << unknownConstant << "KDV_";
        ImportKind noLine = *importKindNamed(QStringLiteral("arac"));
        noLine.failureKey = {};
        QTest::newRow("no failure line") << noLine << "aktarılamayan kayıt satırı";
        ImportKind noKey = *importKindNamed(QStringLiteral("stok"));
        noKey.keyColumn = 14;
        QTest::newRow("no key column") << noKey << "anahtar sütun 14";
    }
    void faultsAreFound() {
        QFETCH(ImportKind, kind);
        QFETCH(QString, problem);
        const QStringList problems = declarationProblems(kind);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.front().contains(problem), qPrintable(problems.front()));
    }

    // A misspelt parameter once gave "3 transferred" and an empty FIRMA_ADI in every row; now
    // the run refuses to start and writes nothing.
    void aMisspeltDeclarationWritesNothing_data() { addServerRows("cari"); }
    void aMisspeltDeclarationWritesNothing() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        const Rows rows = {{"CariKod", "Firma/Müşteri Adı"}, {"C1", "Bir"}, {"C2", "İki"}};
        QVERIFY_THROWS_EXCEPTION(ProgramError, h.run(cariMisspelt(), rows));
        QCOMPARE(h.value("SELECT COUNT(*) FROM CARI").toInt(), 0);
        QCOMPARE(h.result.shown, 0);
    }
};

QTEST_GUILESS_MAIN(TestImportKinds)
#include "tst_importkinds.moc"
