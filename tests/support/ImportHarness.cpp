/*
 * Takes an import from rows to outcome on a company database of its own. The rows become a
 * workbook in the scratch folder, and its path goes to runImport with the open database and
 * services built from the public members. A test therefore sets those members before the call and
 * reads the recorders after it.
 */
#include "ImportHarness.h"

#include "db/Database.h"

namespace garvina::test {

ImportHarness::ImportHarness(const TestServer& server, const QString& locale)
    : regional(
          Regional::forLocale(locale, [] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); })),
      database_(openDatabase(server, createCompanyDatabase(server, QStringLiteral("import")),
                             QStringLiteral("DBHEDEF"))) {}

QString ImportHarness::workbook(const Rows& rows, const QString& fileName) {
    return writeWorkbook(rows, folder_.path(), fileName);
}

RunOutcome ImportHarness::run(const ImportKind& kind, const Rows& rows) {
    // Counting up first gives book1.xls, then book2.xls, so a later run leaves the earlier
    // workbooks in place.
    return runFile(kind, workbook(rows, QStringLiteral("book%1.xls").arg(++workbooks_)));
}

RunOutcome ImportHarness::runFile(const ImportKind& kind, const QString& path) {
    RunServices services{regional, progress, result, cursor};
    services.stopRequested = stopRequested;
    services.knownKinds = knownKinds;
    services.goOnDespiteLayout = goOnDespiteLayout;
    return runImport(kind, path, *database_, services);
}

void ImportHarness::leaveOutRecords(const QString& table, const QString& column,
                                    const QString& prefix) {
    // Both engines drop the row silently: SQLite by RAISE(IGNORE), PostgreSQL by a BEFORE row
    // trigger that returns NULL. The trigger's name is fixed, so a second call on the same
    // database throws.
    const QStringList statements =
        database_->engine() == Engine::Sqlite
            ? QStringList{QStringLiteral("CREATE TRIGGER ATLA BEFORE INSERT ON %1 WHEN NEW.%2 "
                                         "LIKE '%3%' BEGIN SELECT RAISE(IGNORE); END")
                              .arg(table, column, prefix)}
            : QStringList{QStringLiteral("CREATE FUNCTION atla() RETURNS trigger LANGUAGE "
                                         "plpgsql AS 'BEGIN IF NEW.%1 LIKE ''%2%'' THEN RETURN "
                                         "NULL; END IF; RETURN NEW; END'")
                              .arg(column.toLower(), prefix),
                          QStringLiteral("CREATE TRIGGER atla BEFORE INSERT ON %1 FOR EACH ROW "
                                         "EXECUTE FUNCTION atla()")
                              .arg(table)};
    // The bodies hold semicolons of their own, at which execScript would cut them.
    for (const QString& statement : statements)
        execStatement(*database_, statement);
}

} // namespace garvina::test
