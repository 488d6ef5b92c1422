/*
 * Checks that the PostgreSQL and SQL Server schema files declare the same columns as the SQLite
 * one, in the same order. columnsOf reads a file line by line and reduces each column to one
 * string; the test compares the SQLite list with that of the engine in its data row. The SQLite
 * file is also held to a rule of its own, collected in problems: a column with a length needs a
 * matching CHECK.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// "TABLE.COLUMN kind(length) NOT NULL" for every column of a schema file, the type reduced
// to its kind so that the three dialects compare.
QStringList columnsOf(const QString& engine, QStringList* problems) {
    QFile file(QStringLiteral(GARVINA_SOURCE_DIR "/schema/%1.sql").arg(engine));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A type not listed here keeps its own name, so it matches only where the other file uses the
    // same word.
    static const QMap<QString, QString> kinds = {
        {"VARCHAR", "text"},       {"NVARCHAR", "text"},      {"DOUBLE", "float"},
        {"FLOAT", "float"},        {"INTEGER", "int"},        {"INT", "int"},
        {"BIGINT", "bigint"},      {"SMALLINT", "smallint"},  {"DATE", "date"},
        {"DATETIME", "date-time"}, {"TIMESTAMP", "date-time"}};
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE (\\w+)"));
    static const QRegularExpression column(
        QStringLiteral("^\\s+([A-Z_0-9]+)\\s+([A-Z]+)(?:\\((\\d+)\\))?(.*)$"));
    static const QRegularExpression check(
        QStringLiteral("CHECK \\(length\\((\\w+)\\) <= (\\d+)\\)"));
    QStringList columns;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (const auto t = table.match(line); t.hasMatch()) {
            current = t.captured(1);
            continue;
        }
        const auto c = column.match(line);
        if (!c.hasMatch() || c.captured(1) == QLatin1StringView("PRIMARY") ||
            c.captured(1) == QLatin1StringView("UNIQUE"))
            continue;
        const QString rest = c.captured(4);
        // "  KOD VARCHAR(5) NOT NULL," inside TESTTAB becomes "TESTTAB.KOD text(5) NOT NULL"; a
        // type without a length keeps empty parentheses, as in "int()".
        columns << QStringLiteral("%1.%2 %3(%4)%5")
                       .arg(current, c.captured(1), kinds.value(c.captured(2), c.captured(2)),
                            c.captured(3),
                            rest.contains(QLatin1StringView("NOT NULL")) ? " NOT NULL" : "");
        // SQLite does not enforce the 5 of VARCHAR(5), so the limit needs a CHECK naming the same
        // column and the same number.
        const auto k = check.match(rest);
        if (engine == QLatin1StringView("sqlite") && !c.captured(3).isEmpty() &&
            (!k.hasMatch() || k.captured(1) != c.captured(1) || k.captured(2) != c.captured(3)))
            *problems
                << QStringLiteral("%1.%2: no CHECK of its length").arg(current, c.captured(1));
    }
    return columns;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void sameColumnsOnEveryEngine_data() {
        QTest::addColumn<QString>("engine");
        QTest::newRow("postgresql") << "postgresql";
        QTest::newRow("mssql") << "mssql";
    }
    void sameColumnsOnEveryEngine() {
        QFETCH(QString, engine);
        QStringList problems;
        const QStringList sqlite = columnsOf(QStringLiteral("sqlite"), &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(sqlite.size() > 40); // the file was read
        QCOMPARE(columnsOf(engine, &problems), sqlite);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
