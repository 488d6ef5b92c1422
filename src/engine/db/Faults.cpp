/*
 * Sorts a database's failure into a FaultKind and words it in Turkish for the DatabaseError a run
 * raises. The engine's native code picks the kind, for SQL Server together with the error text; a
 * connection no longer alive overrides both. The two statementError overloads, one fed by Qt and
 * one by a bare code and text, meet in errorOfKind, which chooses a lead by code for row refusals
 * and leaves the other kinds to faultText. Login failures and silent servers are worded from
 * seconds as well.
 */
#include "db/Faults.h"

#include "db/EngineParts.h"

#include <set>
#include <utility>

namespace garvina::detail {

namespace {

FaultKind faultKind(Engine engine, const QString& code, const QString& text, bool connectionAlive);

// SQLite's primary result codes that leave the database unable to take rows.
FaultKind sqliteFault(int code) {
    // The low byte of an extended result code is its primary code: 1555 (a duplicate primary key)
    // gives 19 and falls to the default, while 517 (a busy snapshot) gives 5 and counts as locked.
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return FaultKind::Locked;
    case 13: // SQLITE_FULL
        return FaultKind::StorageFull;
    case 7:  // SQLITE_NOMEM
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 11: // SQLITE_CORRUPT
    case 14: // SQLITE_CANTOPEN
    case 15: // SQLITE_PROTOCOL
    case 26: // SQLITE_NOTADB
        return FaultKind::StorageFault;
    // Constraint errors end here, and so does a code that is not a number, since toInt makes it 0.
    default: return FaultKind::RowRefused;
    }
}

// PostgreSQL's SQLSTATE classes and codes.
FaultKind postgresFault(const QString& state) {
    // The prefix "57P" covers server shutdowns but not 57014, a cancelled statement, which has the
    // same class 57 and is told apart as a timeout below.
    if (state.startsWith(QLatin1StringView("08")) || state.startsWith(QLatin1StringView("57P")))
        return FaultKind::ConnectionLost;
    if (state == u"57014")
        return FaultKind::Timeout;
    if (state == u"55P03")
        return FaultKind::Locked;
    // Must stand before the test for class 53, which would otherwise take a full disk for a
    // general storage fault.
    if (state == u"53100" || state == u"53400")
        return FaultKind::StorageFull;
    // What is left of class 53 is a shortage such as memory; 58 is a system error, 25006 a
    // read-only transaction, XX001 and XX002 corrupted data or index.
    if (state.startsWith(QLatin1StringView("53")) || state.startsWith(QLatin1StringView("58")) ||
        state == u"25006" || state == u"XX001" || state == u"XX002")
        return FaultKind::StorageFault;
    return FaultKind::RowRefused;
}

// SQL Server's and FreeTDS's native error numbers, and ODBC's SQLSTATE where it shows.
FaultKind sqlServerFault(const QString& code, const QString& text) {
    static const std::set<QString> lost = {"233", "10054", "20004", "20006", "20017", "20047"};
    // The code holds only the native number, so ODBC's SQLSTATE is looked for within the text.
    if (lost.count(code) || text.contains(QLatin1StringView("08S01")) ||
        text.contains(QLatin1StringView("08001")))
        return FaultKind::ConnectionLost;
    if (code == u"20003" || text.contains(QLatin1StringView("HYT00")))
        return FaultKind::Timeout;
    // 1222 is a lock wait that ran out. It has a kind of its own, apart from the statement
    // timeouts above.
    if (code == u"1222")
        return FaultKind::Locked;
    if (code == u"1105" || code == u"9002")
        return FaultKind::StorageFull;
    return FaultKind::RowRefused;
}

// A Turkish lead for the refusals the user meets most, by each engine's codes: a key already
// there, a mandatory column left empty, a value too long, a missing linked record.
QString refusalLead(Engine engine, const QString& code) {
    struct Codes {
        std::set<QString> duplicate, empty, tooLong, unlinked;
    };
    // These are extended codes. A bare primary code 19 matches none of them and gets the general
    // lead. The set for long values is empty, as SQLite does not enforce a column's declared
    // length.
    static const Codes sqlite{{"1555", "2067"}, {"1299"}, {}, {"787"}};
    static const Codes postgres{{"23505"}, {"23502"}, {"22001"}, {"23503"}};
    static const Codes sqlServer{{"2601", "2627"}, {"515"}, {"2628", "8152"}, {"547"}};
    const Codes& codes = engine == Engine::Sqlite     ? sqlite
                         : engine == Engine::Postgres ? postgres
                                                      : sqlServer;
    if (codes.duplicate.count(code))
        return QStringLiteral("Bu anahtarla bir kayıt zaten var");
    if (codes.empty.count(code))
        return QStringLiteral("Zorunlu bir alan boş");
    if (codes.tooLong.count(code))
        return QStringLiteral("Değer sütuna sığmıyor");
    if (codes.unlinked.count(code))
        return QStringLiteral("Bağlı kayıt bulunamadı");
    // The same words faultText uses for RowRefused, for a refusal whose code is in none of the
    // sets.
    return QStringLiteral("Veritabanı kaydı kabul etmedi");
}

FaultKind faultKind(Engine engine, const QString& code, const QString& text, bool connectionAlive) {
    // Comes before any code: a duplicate key reported on a connection that is gone still ends as
    // ConnectionLost, not as a refused row.
    if (!connectionAlive)
        return FaultKind::ConnectionLost;
    switch (engine) {
    case Engine::Sqlite: return sqliteFault(code.toInt());
    case Engine::Postgres: return postgresFault(code);
    case Engine::SqlServer: return sqlServerFault(code, text);
    }
    return FaultKind::RowRefused;
}

} // namespace

FaultKind faultKind(Engine engine, const QSqlError& error, bool connectionAlive) {
    // Passes Qt's whole text, driver and database parts together, because sqlServerFault searches
    // it for a SQLSTATE. The words shown to the user come from errorText instead.
    return faultKind(engine, error.nativeErrorCode(), error.text(), connectionAlive);
}

QString faultText(FaultKind kind, const QString& databaseText) {
    QString lead;
    switch (kind) {
    case FaultKind::RowRefused: lead = QStringLiteral("Veritabanı kaydı kabul etmedi"); break;
    case FaultKind::ConnectionLost: lead = QStringLiteral("Veritabanı bağlantısı koptu"); break;
    case FaultKind::Timeout: lead = QStringLiteral("Veritabanı zamanında yanıt vermedi"); break;
    case FaultKind::Locked:
        lead = QStringLiteral("Veritabanı başka bir bağlantı tarafından kilitli tutuluyor");
        break;
    case FaultKind::StorageFull: lead = QStringLiteral("Veritabanı ya da disk dolu"); break;
    case FaultKind::StorageFault: lead = QStringLiteral("Veritabanı dosyasına yazılamıyor"); break;
    case FaultKind::TransactionRefused:
        lead = QStringLiteral("Veritabanı son satırları birlikte kabul etmedi");
        break;
    }
    // Without words from the database the lead stands alone, with no colon after it.
    return databaseText.isEmpty() ? lead : lead + QStringLiteral(": ") + databaseText;
}

DatabaseError transactionFault(const DatabaseError& error) {
    // An error that already ends the run keeps its kind and words. Any other is wrapped whole, so
    // its own Turkish lead follows the transaction's.
    if (error.endsRun())
        return error;
    return DatabaseError(faultText(FaultKind::TransactionRefused, error.message()),
                         FaultKind::TransactionRefused);
}

namespace {

// The client library's advice has no Turkish translation of its own.
QString withTurkishAdvice(QString text) {
    static const std::pair<QLatin1StringView, const char16_t*> advice[] = {
        {QLatin1StringView("Is the server running on that host and accepting TCP/IP connections?"),
         u"(Sunucu o makinede çalışıyor ve TCP/IP bağlantılarını kabul ediyor mu?)"},
        {QLatin1StringView("Is the server running locally and accepting connections on that "
                           "socket?"),
         u"(Sunucu bu makinede çalışıyor ve o soketten bağlantı kabul ediyor mu?)"},
    };
    // Replaces exact sentences wherever they occur; text worded differently passes through
    // unchanged.
    for (const auto& [english, turkish] : advice)
        text.replace(english, QString::fromUtf16(turkish));
    return text;
}

} // namespace

QString loginFailureText(const QString& driverText, int waitedSeconds, int timeoutSeconds) {
    // The drivers' words for a login timeout: libpq's "timeout expired", FreeTDS's "Timeout
    // expired" or ODBC's HYT00.
    const bool timedOut =
        waitedSeconds >= timeoutSeconds ||
        driverText.contains(QLatin1StringView("timeout expired"), Qt::CaseInsensitive) ||
        driverText.contains(QLatin1StringView("HYT00"));
    const QString lead =
        timedOut ? QStringLiteral("Sunucu %1 saniye içinde yanıt vermedi").arg(timeoutSeconds)
                 : QStringLiteral("Sunucuya bağlanılamadı");
    return lead + QStringLiteral(": ") + withTurkishAdvice(driverText);
}

DatabaseError silentServerError(const Database& database) {
    return silentServerError(silentServerLimit(database.settings()));
}

DatabaseError silentServerError(int seconds) {
    const QString text =
        QStringLiteral("sunucu %1 saniyedir yanıt vermiyor, bağlantı kesildi").arg(seconds);
    return DatabaseError(faultText(FaultKind::ConnectionLost, text), FaultKind::ConnectionLost);
}

namespace {

DatabaseError errorOfKind(Engine engine, FaultKind kind, const QString& code, const QString& text) {
    // A row refusal bypasses faultText so that its lead can name the broken rule, such as a
    // duplicate key.
    if (kind == FaultKind::RowRefused)
        return DatabaseError(refusalLead(engine, code) + QStringLiteral(": ") + text, kind);
    return DatabaseError(faultText(kind, text), kind);
}

} // namespace

DatabaseError statementError(const Database& database, const QSqlError& error) {
    const Engine engine = database.engine();
    // The connection is asked only now, after the failure, so that a link lost during the
    // statement is seen.
    return errorOfKind(engine, faultKind(engine, error, database.connectionAlive()),
                       error.nativeErrorCode(), errorText(error));
}

DatabaseError statementError(const Database& database, const QString& code, const QString& text,
                             bool connectionAlive) {
    const Engine engine = database.engine();
    // The caller says whether the link stands, and the one text serves both to find the kind and
    // to be shown.
    return errorOfKind(engine, faultKind(engine, code, text, connectionAlive), code, text);
}

} // namespace garvina::detail
