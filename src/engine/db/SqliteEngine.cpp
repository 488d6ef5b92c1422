#include "db/EngineParts.h"

#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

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

} // namespace

void setUpSqlite(QSqlDatabase& db, const Login& login) {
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
    // mode=rw: a file that vanished since the check is an error, never a new empty database.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
}

void finishSqliteOpen(QSqlDatabase& db, const Login& login) {
    if (isMaster(login.database))
        return;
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
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    return connection && sqlite3_get_autocommit(connection) == 0;
}

} // namespace garvina::detail
