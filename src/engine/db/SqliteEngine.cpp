#include "db/EngineParts.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <mutex>

namespace garvina::detail {

namespace {

const QLatin1StringView fileSuffix(".sqlite");

QString folderOf(const QString& server) { return server.mid(QLatin1StringView("sqlite:").size()); }

// A name that cannot leave the folder: no separator, no "..", no control character.
bool isPlainName(const QString& name) {
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1StringView("..")))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString shownName(QString name) {
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return name;
}

void requireFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        throw DatabaseError(QStringLiteral("Veritabanı klasörü bulunamadı: %1").arg(folder));
}

// Whether the file begins as every SQLite database does; a zero-byte file would become a new
// database through the journal setting.
void requireDatabaseFile(const QFileInfo& file) {
    static const QByteArray magic("SQLite format 3\0", 16);
    QFile bytes(file.absoluteFilePath());
    if (!bytes.open(QIODevice::ReadOnly))
        throw DatabaseError(
            QStringLiteral("Veritabanı dosyası okunamıyor: %1").arg(file.filePath()));
    if (bytes.read(magic.size()) != magic)
        throw DatabaseError(QStringLiteral("%1 bir şirket veritabanı değil%2")
                                .arg(file.filePath(), file.size() == 0
                                                          ? QStringLiteral(" (boş bir dosya)")
                                                          : QString()));
}

sqlite3* handleOf(const QSqlDatabase& db) { return driverHandle<sqlite3>(db, "sqlite3*"); }

// Before the first connection: no connection of ours is used by two threads at once (a run
// hands its connection to its write thread and back), so SQLite's lock around every call of
// a connection, and its count of the memory it holds, which nothing reads, cost for nothing.
// Where SQLite was started before, it keeps its own settings.
void configureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

} // namespace

void setUpSqlite(QSqlDatabase& db, const Login& login, const EngineSettings& settings) {
    configureSqliteOnce();
    const QString folder = folderOf(login.server);
    requireFolder(folder);
    if (isMaster(login.database)) {
        // The listing reads the folder; the connection itself holds nothing.
        db.setDatabaseName(QStringLiteral(":memory:"));
        return;
    }
    if (!isPlainName(login.database))
        throw DatabaseError(QStringLiteral("Geçersiz veritabanı adı \"%1\": ad /, \\, .. ve "
                                           "denetim karakterleri içeremez")
                                .arg(shownName(login.database)));
    const QFileInfo file(QDir(folder), login.database + fileSuffix);
    if (!file.isFile())
        throw DatabaseError(QStringLiteral("Veritabanı bulunamadı: %1").arg(file.filePath()));
    requireDatabaseFile(file);
    // mode=rw: a file that vanished since the check is an error, never a new empty database.
    // The busy timeout is how long a lock of another connection is waited for.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                             .arg(statementTimeout(settings) * 1000));
    db.setDatabaseName(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
}

void finishSqliteOpen(QSqlDatabase& db, const Login& login) {
    if (isMaster(login.database))
        return;
    sqlite3* connection = handleOf(db);
    if (connection) {
        // The codes tell a key already there from a mandatory column left empty.
        sqlite3_extended_result_codes(connection, 1);
        if (sqlite3_db_readonly(connection, "main") == 1)
            throw DatabaseError(
                QStringLiteral("Veritabanı dosyası salt okunur: %1").arg(login.database));
    }
    QSqlQuery wal(db);
    if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        throw DatabaseError(errorText(wal.lastError()));
}

QStringList sqliteDatabaseFiles(const QString& server) {
    const QString folder = folderOf(server);
    requireFolder(folder);
    QStringList names;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*") + fileSuffix},
                                                     QDir::Files | QDir::CaseSensitive);
    for (const QString& file : files) {
        const QString name = file.chopped(fileSuffix.size());
        if (isPlainName(name))
            names << name;
    }
    return names;
}

bool sqliteInTransaction(const QSqlDatabase& db) {
    sqlite3* connection = handleOf(db);
    return connection && sqlite3_get_autocommit(connection) == 0;
}

} // namespace garvina::detail
