#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>

namespace garvina {

// The user's regional settings and the clock, as the conversions of cell texts use them.
// Nothing here depends on the C library locale.
class Regional {
public:
    using Clock = std::function<QDateTime()>;

    // From QLocale::system(), so LANG and LC_ALL decide; the real clock.
    static Regional system();
    // For a named locale such as "tr_TR" or "en_US"; tests pass a clock of their own.
    static Regional forLocale(const QString& name, Clock clock = {});

    const QLocale& locale() const { return locale_; }
    QChar decimalSeparator() const { return decimalSeparator_; }
    QChar dateSeparator() const { return dateSeparator_; }
    // The short date format, always with a four-digit year so that a date's text reads back
    // as the same date.
    const QString& shortDateFormat() const { return shortDateFormat_; }
    const QString& longTimeFormat() const { return longTimeFormat_; }
    // The order of day, month and year in the short date format.
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
    DateOrder dateOrder() const;
    // A boolean as the spreadsheet shows it in the user's language: "DOĞRU", "TRUE".
    QString booleanName(bool value) const;

    QString toUpper(const QString& text) const { return locale_.toUpper(text); }

    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    explicit Regional(const QLocale& locale, Clock clock);

    QLocale locale_;
    QChar decimalSeparator_;
    QChar dateSeparator_;
    QString shortDateFormat_;
    QString longTimeFormat_;
    Clock clock_;
};

} // namespace garvina
