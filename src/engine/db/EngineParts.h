#pragma once

// What Database needs of each engine. Not part of the engine library's interface.

#include "db/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace garvina::detail {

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
void setUpSqlite(QSqlDatabase& db, const Login& login);
void setUpPostgres(QSqlDatabase& db, const Login& login, const EngineSettings& settings);
void setUpSqlServer(QSqlDatabase& db, const Login& login, const EngineSettings& settings);

// After the open: the journal mode of a company database.
void finishSqliteOpen(QSqlDatabase& db, const Login& login);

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

} // namespace garvina::detail
