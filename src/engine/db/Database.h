#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace garvina {

namespace detail {
class SilentServerWatch;
class SqliteStatement;
} // namespace detail

// Which database engine a server text means: "sqlite:FOLDER", "postgresql://HOST[:PORT]",
// anything else SQL Server through ODBC.
enum class Engine { Sqlite, Postgres, SqlServer };
Engine engineFor(const QString& server);

// Whether a database may receive data: neither a system database (master, tempdb, model, msdb)
// nor one whose name begins with FIRMA, in any case.
bool canReceiveData(const QString& database);

// Settings of the "SERVER" section beyond "ServerAdi".
struct EngineSettings {
    QString odbcDriver = QStringLiteral("FreeTDS"); // "OdbcSurucu"
    int loginTimeoutSeconds = 15;                   // "BaglantiZamanAsimi"
    // "SorguZamanAsimi": how long a statement, or the wait for another connection's lock, may
    // take before the run ends; also how long a silent server is given.
    int statementTimeoutSeconds = 30;
};

// What a connection is opened with, each value exactly as typed.
struct Login {
    QString server;
    QString database;
    QString user;
    QString password;
};

// A named connection, given its login before each open.
class Database {
public:
    explicit Database(QString name, EngineSettings settings = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& name() const { return name_; }
    const Login& login() const { return login_; }
    // Takes effect at the next open.
    void setLogin(Login login) { login_ = std::move(login); }
    void setSettings(const EngineSettings& settings) { settings_ = settings; }

    // Throws ConnectionError with the driver's own words when the connection fails.
    void open();
    // Succeeds also when not open.
    void close();
    bool isOpen() const;
    // Whether the connection still stands, as far as the client can tell.
    bool connectionAlive() const;
    Engine engine() const;
    const EngineSettings& settings() const { return settings_; }

    // The databases that can receive data, in name order, without master, tempdb, model,
    // msdb and names beginning with FIRMA. Needs an open connection to "master".
    QStringList databaseNames();

    // The Qt connection behind it, for Query and RowUnits.
    QSqlDatabase connection() const;
    // Changes with every open and close, so that a statement prepared on an earlier connection
    // is prepared anew.
    int openCount() const { return openCount_; }
    // On SQLite: the statement on the engine's own handle, prepared once per connection and
    // finalized before it closes. nullptr on another engine. Throws DatabaseError where it
    // cannot be prepared.
    detail::SqliteStatement* sqliteStatement(const QString& positionalText);

    // Around every statement: on a server, one that outlives the statement timeout by far is
    // cut off, as a server that went silent gives no answer at all. True where it was.
    void statementStarts();
    bool statementEnds();

private:
    QStringList sqlNames(const QString& listing);

    QString name_;
    QString qtName_;
    EngineSettings settings_;
    Login login_;
    Engine openEngine_ = Engine::SqlServer;
    QString openServer_;
    int openCount_ = 0;
    bool opened_ = false;
    std::unique_ptr<detail::SilentServerWatch> watch_;
    std::map<QString, std::unique_ptr<detail::SqliteStatement>> sqliteStatements_;
};

} // namespace garvina
