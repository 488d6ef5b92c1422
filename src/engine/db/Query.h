#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace garvina {

class Database;
namespace detail {
class SqliteStatement;
}

// Whether a statement text has a parameter of that name, as Query's setters look names up.
bool statementHasParameter(const QString& statement, const QString& name);

// A statement on one connection, its parameters written ":Name". Every failure throws
// DatabaseError carrying the database's message.
class Query {
public:
    Query(Database& database, QString text);

    const QString& text() const { return text_; }
    QStringList parameterNames() const;

    // Every parameter back to NULL, as before a new row.
    void clearParams();
    // By name, regardless of case; a name the statement does not have throws ProgramError.
    void setText(const QString& name, const QString& value);
    void setFloat(const QString& name, double value);
    void setInteger(const QString& name, qint64 value);
    void setDate(const QString& name, QDate value);
    void setDateTime(const QString& name, const QDateTime& value);
    void setNull(const QString& name);
    QVariant param(const QString& name) const;

    // The statement with a "?" for each placeholder, and what each "?" is bound to now (a null
    // QVariant for NULL), as every engine is given it.
    const QString& positionalText() const { return positionalText_; }
    int positionCount() const { return int(slotAt_.size()); }
    QVariant boundValue(int position) const;
    // The values themselves, unconverted, as SQLite is given them; valid until the next set.
    const std::vector<const QVariant*>& boundValues() const { return slotAt_; }
    // The positions of a parameter's placeholders, by name regardless of case.
    std::vector<int> positionsOf(const QString& name) const;

    // Runs a statement that returns no rows; returns how many records it changed, -1 where the
    // database does not say.
    int execSql();

    // A row set: open, test for its end, step, read a field by name, close.
    void open();
    bool eof() const;
    void next();
    QVariant field(const QString& name) const; // null QVariant for NULL
    QString fieldText(const QString& name) const;
    double fieldFloat(const QString& name) const;
    void close();

private:
    QVariant& slot(const QString& name);
    const QVariant& slot(const QString& name) const;
    void set(const QString& name, QVariant value);
    // Prepares the statement for the connection now open, binds every parameter and runs it.
    void execute();
    QVariant bindable(const QVariant& value) const;
    void bindIfChanged(int position, const QVariant& value);

    Database& database_;
    QString text_;
    // placeholder name as written -> value; a null QVariant binds NULL
    std::map<QString, QVariant> params_;
    QSqlQuery rows_;
    bool open_ = false;
    bool eof_ = true;
    QString positionalText_;
    QStringList positions_; // the parameter at each "?" of positionalText_
    int preparedFor_ = 0;   // the Database::openCount() rows_ was prepared on; 0: none
    std::vector<std::optional<QVariant>> bound_;       // what rows_ holds at each position
    std::vector<const QVariant*> slotAt_;              // the value at each position
    std::vector<std::pair<QString, QVariant*>> named_; // each parameter once, as written
    detail::SqliteStatement* direct_ = nullptr;        // on SQLite, owned by the database
    int directFor_ = 0;                                // the Database::openCount() it belongs to
};

} // namespace garvina
