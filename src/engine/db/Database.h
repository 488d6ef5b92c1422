#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace garvina {

// Which database engine a server text means (see DESIGN.md): "sqlite:FOLDER",
// "postgresql://HOST[:PORT]", anything else SQL Server through ODBC.
enum class Engine { Sqlite, Postgres, SqlServer };
Engine engineFor(const QString& server);

// Settings of the "SERVER" section beyond "ServerAdi".
struct EngineSettings {
    QString odbcDriver = QStringLiteral("FreeTDS"); // "OdbcSurucu"
    int loginTimeoutSeconds = 15;                   // "BaglantiZamanAsimi"
};

// A named connection given its four parameter lines before each open:
// "SERVER NAME=…", "DATABASE NAME=…", "USER NAME=…", "PASSWORD=…".
class Database {
public:
    explicit Database(QString name, EngineSettings settings = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The four lines in their order, each value exactly as typed.
    static QStringList paramLines(const QString& server, const QString& database,
                                  const QString& user, const QString& password);

    const QString& name() const { return name_; }
    QStringList& params() { return params_; }
    void setSettings(const EngineSettings& settings) { settings_ = settings; }

    // Throws DatabaseError with the driver's own words when the connection fails.
    void open();
    // Succeeds also when not open.
    void close();
    bool isOpen() const;
    Engine engine() const;

    // The databases that can receive data, in name order, without master, tempdb, model,
    // msdb and names beginning with FIRMA. Needs an open connection to "master".
    QStringList databaseNames();

    // The Qt connection behind it, for Query and RowUnits.
    QSqlDatabase connection() const;
    // Changes with every open, so that a statement prepared on an earlier connection is
    // prepared anew.
    int openCount() const { return openCount_; }

private:
    QStringList sqlNames(const QString& listing);

    QString name_;
    QString qtName_;
    EngineSettings settings_;
    QStringList params_;
    Engine openEngine_ = Engine::SqlServer;
    QString openServer_;
    int openCount_ = 0;
};

} // namespace garvina
