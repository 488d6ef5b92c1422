/*
 * Gives tests real databases on SQLite and PostgreSQL, and the means to make them slow or
 * unreachable. A TestServer from testServers goes to createCompanyDatabase, which makes an empty
 * database, runs the engine's schema script in it and returns the name that openDatabase then
 * needs. Scripts and queries run on the connection of an open Database, and their failures are
 * thrown as DatabaseError with the statement in front. The sockets at the end stand in for servers
 * that hang or refuse.
 */
#include "TestDatabases.h"

#include "Error.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace garvina::test {

namespace {

const QTemporaryDir& sqliteFolder() {
    // One folder serves the whole process. Being static, it lasts until the process exits, when
    // QTemporaryDir removes it with the databases inside.
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/garvina-db-XXXXXX"));
    return folder;
}

// KEY=value lines.
QMap<QString, QString> readEnvFile(const QString& path) {
    QMap<QString, QString> values;
    QFile file(path);
    // A file that cannot be opened gives an empty map, which postgresServer takes to mean that
    // there is no server.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Only the first "=" separates, so "A=b=c" gives A the value "b=c". Lines without one, or
        // starting with one, are passed over.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

QString schemaScript(const QString& engineName) {
    // The engine's name picks the file, "sqlite" reading schema/sqlite.sql, so each TestServer's
    // engineName must match a script there.
    QFile file(QStringLiteral(GARVINA_SOURCE_DIR "/schema/%1.sql").arg(engineName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("%1 okunamadı").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

QString uniqueName(const QString& prefix) {
    static int counter = 0;
    // Process 4711 asking first for "import" gets import_4711_1. The counter keeps names apart
    // within a process, the process number between test programs sharing one server.
    return QStringLiteral("%1_%2_%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

// An empty SQLite file, made outside Database, which opens only what exists.
void createSqliteFile(const QString& path) {
    const QString name = QStringLiteral("create-") + path;
    {
        // The inner block ends the life of the handle and the query before removeDatabase, which
        // Qt requires: a connection still referred to is reported as in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw DatabaseError(db.lastError().text());
        // Written once, the file is a database: a file of no bytes is none.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

std::optional<TestServer> postgresServer(const QString& connectionEnv) {
    const QMap<QString, QString> pg = readEnvFile(connectionEnv);
    // The server's key alone decides; a missing user or password becomes an empty text.
    if (!pg.contains(QStringLiteral("GARVINA_PG_SERVER")))
        return std::nullopt;
    return TestServer{QStringLiteral("postgresql"), pg.value(QStringLiteral("GARVINA_PG_SERVER")),
                      pg.value(QStringLiteral("GARVINA_PG_USER")),
                      pg.value(QStringLiteral("GARVINA_PG_PASSWORD"))};
}

QList<TestServer> testServers() {
    QList<TestServer> servers = {{QStringLiteral("sqlite"),
                                  QStringLiteral("sqlite:") + sqliteFolder().path(),
                                  QStringLiteral("GARVINA"), QString()}};
    if (const auto pg = postgresServer(qEnvironmentVariable("GARVINA_BINARY_DIR") +
                                       QStringLiteral("/postgres/connection.env")))
        servers << *pg;
    return servers;
}

QTestData& newServerRow(const TestServer& server, const QString& name) {
    return QTest::newRow(qPrintable(server.engineName + QStringLiteral(": ") + name)) << server;
}

void addServerRows(const QString& name) {
    QTest::addColumn<TestServer>("server");
    for (const TestServer& server : testServers())
        newServerRow(server, name);
}

QString createCompanyDatabase(const TestServer& server, const QString& prefix) {
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
    // The prefix ends up unescaped in a file name and in the quoted name of CREATE DATABASE, so
    // anything but plain characters is refused before something is created.
    if (!plain.match(prefix).hasMatch())
        throw Error(QStringLiteral("Geçersiz önek: %1").arg(prefix));
    const QString name = uniqueName(prefix);
    createEmptyDatabase(server, name);
    auto company = openDatabase(server, name, QStringLiteral("schema"));
    execScript(*company, schemaScript(server.engineName));
    return name;
}

void createEmptyDatabase(const TestServer& server, const QString& name) {
    if (engineFor(server.server) == Engine::Sqlite) {
        // Seven characters are the length of "sqlite:", so "sqlite:/tmp/x" leaves the folder
        // /tmp/x.
        createSqliteFile(QDir(server.server.mid(7)).filePath(name + QStringLiteral(".sqlite")));
        return;
    }
    // CREATE DATABASE needs a connection to some other database that already exists. The quotes
    // keep the name's case, which PostgreSQL would otherwise fold to lower case.
    auto master = openDatabase(server, QStringLiteral("master"), QStringLiteral("create"));
    execScript(*master, QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
}

std::unique_ptr<Database> openDatabase(const TestServer& server, const QString& database,
                                       const QString& name) {
    auto db = std::make_unique<Database>(name);
    db->setLogin({server.server, database, server.user, server.password});
    db->open();
    return db;
}

void execScript(Database& database, const QString& script) {
    QStringList lines = script.split(u'\n');
    // Comment lines go before the split, since a semicolon inside one would cut it into a false
    // statement. Only whole lines are recognised, and a semicolon in a string or a trigger body
    // still separates. Statements run before a failing one are not undone here.
    lines.removeIf(
        [](const QString& line) { return line.trimmed().startsWith(QLatin1StringView("--")); });
    for (const QString& statement : lines.join(u'\n').split(u';'))
        if (!statement.trimmed().isEmpty())
            execStatement(database, statement);
}

void execStatement(Database& database, const QString& statement) {
    QSqlQuery query(database.connection());
    if (!query.exec(statement))
        throw DatabaseError(statement.trimmed() + QStringLiteral(": ") + query.lastError().text());
}

QList<QVariantList> selectRows(Database& database, const QString& sql) {
    QSqlQuery query(database.connection());
    if (!query.exec(sql))
        throw DatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        // Qt reads NULL as a null value that still carries the column's type; the plain QVariant
        // makes NULL look the same on both engines.
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.isNull(i) ? QVariant() : query.value(i));
        rows << row;
    }
    return rows;
}

QVariant selectValue(Database& database, const QString& sql) {
    const QList<QVariantList> rows = selectRows(database, sql);
    // A NULL field and a missing row give the same result, so a test that must tell them apart
    // uses selectRows.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

void slowDownWrites(const TestServer& server, const QString& database) {
    auto db = openDatabase(server, database, QStringLiteral("slow"));
    const bool sqlite = db->engine() == Engine::Sqlite;
    for (const char* table : {"FRT", "STOK"}) {
        // SQLite has no sleep in its SQL, so its trigger counts from 1 to 5000 for each row, while
        // PostgreSQL sleeps half a millisecond. That BEFORE trigger must return NEW, or the row
        // would not be written. The triggers belong to the database and go on working after this
        // connection ends.
        const QStringList statements =
            sqlite ? QStringList{QStringLiteral(
                         "CREATE TRIGGER slow_%1 AFTER INSERT ON %1 BEGIN SELECT COUNT(*) FROM "
                         "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
                         "x < 5000) SELECT x FROM c); END")}
                   : QStringList{QStringLiteral("CREATE FUNCTION slow_%1() RETURNS trigger AS "
                                                "'BEGIN PERFORM pg_sleep(0.0005); RETURN NEW; "
                                                "END' LANGUAGE plpgsql"),
                                 QStringLiteral("CREATE TRIGGER slow_%1 BEFORE INSERT ON %1 FOR "
                                                "EACH ROW EXECUTE FUNCTION slow_%1()")};
        for (const QString& statement : statements)
            if (QSqlQuery query(db->connection());
                !query.exec(statement.arg(QLatin1StringView(table))))
                throw DatabaseError(statement + QStringLiteral(": ") + query.lastError().text());
    }
}

QString openError(const QString& server, const QString& database, const QString& user,
                  const QString& password, const EngineSettings& settings) {
    Database db(QStringLiteral("dbList"), settings);
    db.setLogin({server, database, user, password});
    // Only a DatabaseError becomes the returned text; any other exception reaches the test.
    try {
        db.open();
    } catch (const DatabaseError& error) {
        return error.message();
    }
    return {};
}

// The port is left at 0, so bind lets the system choose a free one, and getsockname then writes
// the choice back into address. Without listen, a connection to the port is refused. With it, the
// system completes connections by itself though nothing accepts them, so a client connects and
// then waits for an answer.
LocalSocket::LocalSocket(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    if (listening)
        ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
}

LocalSocket::~LocalSocket() { ::close(fd_); }

// The temporary closes its socket only after port() is read. The number is not reserved from then
// on, so use it at once.
int closedLocalPort() { return LocalSocket(false).port(); }

} // namespace garvina::test
