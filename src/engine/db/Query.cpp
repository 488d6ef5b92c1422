#include "db/Query.h"

#include "Error.h"
#include "db/Database.h"
#include "db/EngineParts.h"
#include "db/Faults.h"
#include "db/Placeholders.h"
#include "db/SqliteStatement.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>

namespace garvina {

namespace {

QString unknownParameterText(const QString& name) {
    return QStringLiteral("Program hatası: sorguda %1 parametresi yok").arg(name);
}

// Without regard to case, Turkish "i/İ" and "ı/I" included.
bool sameName(const QString& a, const QString& b) {
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // The first comparison matches "i" with "I"; the Turkish upper case adds "i" with "İ" and "ı"
    // with "I", which plain case folding keeps apart.
    return a.compare(b, Qt::CaseInsensitive) == 0 || turkish.toUpper(a) == turkish.toUpper(b);
}

} // namespace

bool statementHasParameter(const QString& statement, const QString& name) {
    const QStringList written = detail::toPositional(statement).positions;
    return std::any_of(written.begin(), written.end(),
                       [&](const QString& each) { return sameName(each, name); });
}

Query::Query(Database& database, QString text) : database_(database), text_(std::move(text)) {
    const detail::PositionalStatement statement = detail::toPositional(text_);
    positionalText_ = statement.text;
    // The first spelling wins: ":Ad" followed by ":AD" gives positions_ "Ad", "Ad" and one map
    // entry, so one value reaches both "?". A new entry starts as a null QVariant, so a parameter
    // never set binds NULL.
    for (const QString& written : statement.positions) {
        const auto same = std::find_if(params_.begin(), params_.end(), [&](const auto& param) {
            return sameName(param.first, written);
        });
        positions_ << (same == params_.end() ? written : same->first);
        params_.try_emplace(positions_.last());
    }
    // a map's values stay where they are
    for (const QString& name : positions_)
        slotAt_.push_back(&params_.at(name));
    for (auto& [name, value] : params_)
        named_.emplace_back(name, &value);
}

QStringList Query::parameterNames() const {
    QStringList names;
    // positions_ already holds one spelling per parameter, so an exact comparison is enough to
    // drop repeats.
    for (const QString& name : positions_)
        if (!names.contains(name))
            names << name;
    return names;
}

const QVariant& Query::slot(const QString& name) const {
    // the names as written come first: looked up a few times a row
    for (const auto& [written, value] : named_)
        if (written.size() == name.size() && written == name)
            return *value;
    for (const auto& [written, value] : params_)
        if (sameName(written, name))
            return value;
    throw ProgramError(unknownParameterText(name));
}

QVariant& Query::slot(const QString& name) {
    // a run sets a parameter row by row through the same name object: found by its address
    for (auto& [written, value] : named_)
        if (written.constData() == name.constData() && written.size() == name.size())
            return *value;
    for (auto& [written, value] : named_)
        if (written.size() == name.size() && written == name) {
            written = name; // the same text, now shared with the caller
            return *value;
        }
    return const_cast<QVariant&>(std::as_const(*this).slot(name));
}

void Query::set(const QString& name, QVariant value) { slot(name) = std::move(value); }

void Query::clearParams() {
    for (auto& [name, value] : named_)
        value->clear(); // in place: no variant made to take its place
}

void Query::setText(const QString& name, const QString& value) {
    // A null QString would bind NULL; the empty text is a value.
    slot(name) = value.isNull() ? QVariant(QString(QLatin1StringView(""))) : QVariant(value);
}

void Query::setFloat(const QString& name, double value) { set(name, value); }
void Query::setInteger(const QString& name, qint64 value) { set(name, value); }

void Query::setDate(const QString& name, QDate value) {
    set(name, value.isValid() ? QVariant(value) : QVariant());
}

void Query::setDateTime(const QString& name, const QDateTime& value) {
    set(name, value.isValid() ? QVariant(value) : QVariant());
}

void Query::setNull(const QString& name) { set(name, QVariant()); }

QVariant Query::param(const QString& name) const { return slot(name); }

QVariant Query::boundValue(int position) const {
    // The index is not checked: position must lie between 0 and positionCount() - 1. NULL comes
    // back as an invalid QVariant here, not as the null text bindable() would make of it.
    const QVariant& value = *slotAt_[size_t(position)];
    return value.isValid() ? bindable(value) : QVariant();
}

std::vector<int> Query::positionsOf(const QString& name) const {
    std::vector<int> found;
    for (qsizetype i = 0; i < positions_.size(); ++i)
        if (sameName(positions_.at(i), name))
            found.push_back(int(i));
    return found;
}

QVariant Query::bindable(const QVariant& value) const {
    // NULL as a text: SQL Server converts a text NULL into any column, a binary one not.
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // The wall-clock time as written; QPSQL would send it as UTC and the server shift it into
    // its own time zone, and QSQLITE would write it with a "T".
    if (value.typeId() == QMetaType::QDateTime && database_.engine() != Engine::SqlServer)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return value;
}

// Qt keeps a bound value for the next execution; binding costs more than comparing.
void Query::bindIfChanged(int position, const QVariant& value) {
    std::optional<QVariant>& last = bound_[size_t(position)];
    // Equality alone is not enough: QVariant finds an integer 1 equal to a double 1.0, and a null
    // text equal to an empty one, so a change from NULL to "" would be missed. An empty optional
    // means nothing has been bound since the last prepare.
    if (last && last->metaType() == value.metaType() && last->isNull() == value.isNull() &&
        *last == value)
        return;
    rows_.bindValue(position, value);
    last = value;
}

void Query::execute() {
    close();
    if (!database_.isOpen())
        throw DatabaseError(detail::faultText(FaultKind::ConnectionLost, detail::notOpenText()),
                            FaultKind::ConnectionLost);
    if (preparedFor_ != database_.openCount()) {
        rows_ = QSqlQuery(database_.connection());
        rows_.setForwardOnly(true);
        // Stays 0 until prepare succeeds, so a refused statement is prepared anew on the next
        // call.
        preparedFor_ = 0;
        if (!rows_.prepare(positionalText_))
            throw detail::statementError(database_, rows_.lastError());
        preparedFor_ = database_.openCount();
        // The new QSqlQuery holds no values; old entries here would make bindIfChanged skip
        // bindings it needs.
        bound_.assign(positions_.size(), std::nullopt);
    }
    for (qsizetype i = 0; i < positions_.size(); ++i)
        bindIfChanged(int(i), bindable(params_.at(positions_.at(i))));
    database_.statementStarts();
    const bool done = rows_.exec();
    // Asked before done is looked at, so a silent server is reported as such and not by the
    // driver's own error.
    if (database_.statementEnds())
        throw detail::silentServerError(database_);
    if (!done)
        throw detail::statementError(database_, rows_.lastError());
}

int Query::execSql() {
    if (database_.engine() == Engine::Sqlite) {
        // prepared on the connection open now: a close since would have changed the count
        if (directFor_ != database_.openCount()) {
            direct_ = database_.isOpen() ? database_.sqliteStatement(positionalText_) : nullptr;
            directFor_ = database_.openCount();
        }
        if (direct_) {
            close();
            return direct_->run(boundValues());
        }
    }
    execute();
    const int changed = rows_.numRowsAffected();
    rows_.finish();
    return changed;
}

void Query::open() {
    execute();
    open_ = true;
    // A fresh result stands before its first row, so this step reaches row one, or sets eof_ at
    // once when there is none. If execute() throws, its close() has already left the query closed
    // and at its end.
    eof_ = !rows_.next();
}

bool Query::eof() const { return eof_; }

void Query::next() {
    if (open_ && !eof_)
        eof_ = !rows_.next();
}

QVariant Query::field(const QString& name) const {
    if (!open_ || eof_)
        throw DatabaseError(QStringLiteral("%1 alanı okunamadı: satır yok").arg(name));
    const int index = rows_.record().indexOf(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Alan bulunamadı: %1").arg(name));
    // A driver may return a NULL as a typed null that still counts as valid; the plain QVariant
    // lets fieldFloat() recognise it by isValid().
    return rows_.isNull(index) ? QVariant() : rows_.value(index);
}

QString Query::fieldText(const QString& name) const { return field(name).toString(); }

double Query::fieldFloat(const QString& name) const {
    const QVariant value = field(name);
    // NULL reads as 0.0, while text that is no number throws: "12.5" converts, "12,5" does not.
    if (!value.isValid())
        return 0.0;
    bool number = false;
    const double result = value.toDouble(&number);
    if (!number)
        throw DatabaseError(QStringLiteral("%1 alanı sayı değil: %2").arg(name, value.toString()));
    return result;
}

void Query::close() {
    // finish() frees the result but keeps the statement prepared, so preparedFor_ and bound_ still
    // hold for the next run.
    if (open_)
        rows_.finish();
    open_ = false;
    eof_ = true;
}

} // namespace garvina
