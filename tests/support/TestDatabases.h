#pragma once

#include "db/Database.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QTest>
#include <QVariant>

#include <memory>
#include <optional>

namespace garvina::test {

// A database server the tests can use, with the texts the import window would hold.
struct TestServer {
    QString engineName; // "sqlite", "postgresql": the first word of a data row's name
    QString server;     // "SERVER NAME="
    QString user;
    QString password;
};

// SQLite (a scratch folder of this process) always; PostgreSQL when the test run's server
// is up ($GARVINA_BINARY_DIR/postgres/connection.env).
QList<TestServer> testServers();
// The PostgreSQL server a DIR/connection.env of scripts/pg-test-server.sh names, if any.
std::optional<TestServer> postgresServer(const QString& connectionEnv);
// A row of a _data() table named "ENGINE: name", its first column the server.
QTestData& newServerRow(const TestServer& server, const QString& name);
// A _data() table of the one column "server" (a TestServer), one row per server.
void addServerRows(const QString& name);

// A new, empty company database with the product tables of schema/; returns its name.
// prefix: lower-case letters, digits and "_".
QString createCompanyDatabase(const TestServer& server, const QString& prefix);
// A new database without tables under exactly this name (its case kept).
void createEmptyDatabase(const TestServer& server, const QString& name);
// A Database with the four lines for that server and database, opened.
std::unique_ptr<Database> openDatabase(const TestServer& server, const QString& database,
                                       const QString& name = QStringLiteral("test"));

// Runs statements of a script separated by ";" (lines starting "--" are comments); throws
// DatabaseError with the failing statement and the database's words.
void execScript(Database& database, const QString& script);
// One statement as it stands, unprepared: a trigger's body keeps its own ";".
void execStatement(Database& database, const QString& statement);
// The rows of a query, each field as read (a null QVariant for NULL).
QList<QVariantList> selectRows(Database& database, const QString& sql);
// The first field of the first row, or a null QVariant when there is no row.
QVariant selectValue(Database& database, const QString& sql);

// Every row written into FRT or STOK takes about a millisecond more, so that a run lasts long
// enough for a fault or a stop to meet it in the middle.
void slowDownWrites(const TestServer& server, const QString& database);

// The message of a failed open with these four lines; the empty text when it opened.
QString openError(const QString& server, const QString& database, const QString& user,
                  const QString& password, const EngineSettings& settings = {});

// A TCP socket on a free port of 127.0.0.1. A listening one takes connections into its
// backlog and never answers them: a server that hangs.
class LocalSocket {
public:
    explicit LocalSocket(bool listening);
    ~LocalSocket();
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};
// A TCP port on 127.0.0.1 where nothing listens (just bound and released).
int closedLocalPort();

} // namespace garvina::test

Q_DECLARE_METATYPE(garvina::test::TestServer)
