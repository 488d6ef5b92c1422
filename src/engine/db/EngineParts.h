#pragma once

// What Database needs of each engine. Not part of the engine library's interface.

#include "db/Database.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace garvina::detail {

// The driver's own connection behind a Qt connection (sqlite3*, PGconn*), or nullptr.
template <typename Handle>
Handle* driverHandle(const QSqlDatabase& db, const char* typeName) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle* const*>(handle.constData());
}

// The database's own words for an error, else the driver's.
QString errorText(const QSqlError& error);
QString notOpenText();

// "master" (any case): the server itself rather than a company database.
bool isMaster(const QString& database);
// Leaves out master, tempdb, model, msdb and names beginning with FIRMA (any case), and
// sorts by name without regard to case.
QStringList receivableDatabases(QStringList names);

// Each fills in a Qt connection of its engine's driver before it is opened; throws
// DatabaseError where the login cannot be right whatever the server says.
void setUpSqlite(QSqlDatabase& db, const Login& login, const EngineSettings& settings);
void setUpPostgres(QSqlDatabase& db, const Login& login, const EngineSettings& settings);
void setUpSqlServer(QSqlDatabase& db, const Login& login, const EngineSettings& settings);

// After the open: the journal mode, the lock wait and the checks of a company database.
void finishSqliteOpen(QSqlDatabase& db, const Login& login);
// After the open: the server's own statement and lock timeouts.
void finishPostgresOpen(QSqlDatabase& db, const EngineSettings& settings);
void finishSqlServerOpen(QSqlDatabase& db, const EngineSettings& settings);

// Whether the server connection still stands, as far as the client can tell.
bool postgresConnectionAlive(const QSqlDatabase& db);
// The connection's socket, for cutting off a server that went silent; -1 where none.
int postgresSocket(const QSqlDatabase& db);

// Whether the embedded database still holds the transaction a run opened: SQLite ends a
// transaction by itself on some errors (a full disk, for one).
bool sqliteInTransaction(const QSqlDatabase& db);

// The company databases beside a "sqlite:FOLDER" server, unfiltered.
QStringList sqliteDatabaseFiles(const QString& server);
// The listing statements; each yields one field "name".
QString postgresListing();
QString sqlServerListing();

// The login timeout that always applies, in seconds.
int loginTimeout(const EngineSettings& settings);
// How long a statement or a lock wait may take, in seconds.
int statementTimeout(const EngineSettings& settings);

} // namespace garvina::detail
