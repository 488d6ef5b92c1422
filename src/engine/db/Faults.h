#pragma once

// How a database's error becomes the error a run raises. Not part of the engine library's
// interface.

#include "Error.h"
#include "db/Database.h"

#include <QSqlError>

namespace garvina::detail {

// What the error means for a run, by the engine's own codes.
FaultKind faultKind(Engine engine, const QSqlError& error, bool connectionAlive);

// The error a failed statement raises: its kind, Turkish words, the database's own after them.
DatabaseError statementError(const Database& database, const QSqlError& error);
// The same from the engine's own code and words, where no Qt driver stands between.
DatabaseError statementError(const Database& database, const QString& code, const QString& text,
                             bool connectionAlive);

// The error of a statement cut off because the server gave no answer within the limit, or for
// that many seconds.
DatabaseError silentServerError(const Database& database);
DatabaseError silentServerError(int seconds);

// Transaction control the database refuses leaves the run nothing to build on: a refusal of
// its own becomes one of the transaction.
DatabaseError transactionFault(const DatabaseError& error);

// The Turkish words for a kind of fault, the database's own words after them.
QString faultText(FaultKind kind, const QString& databaseText);

// The Turkish words for a login that failed after `waitedSeconds`, the driver's own after them:
// a server that gave no answer within the login timeout is named as such.
QString loginFailureText(const QString& driverText, int waitedSeconds, int timeoutSeconds);

} // namespace garvina::detail
