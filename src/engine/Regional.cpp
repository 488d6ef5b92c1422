#include "Regional.h"

#include <QRegularExpression>

namespace garvina {

namespace {

// Qt's short formats use a two-digit year for some locales (en_US "M/d/yy"); the desktop's
// own short formats use four, and a two-digit year would not read back as the same date.
QString withFourDigitYear(QString format) {
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

QChar firstSeparator(const QString& format) {
    for (QChar c : format)
        if (!c.isLetter())
            return c;
    return QLatin1Char('/');
}

// The time of day without the time zone that Qt's long formats append.
QString withoutTimeZone(QString format) {
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    return format.remove(zone).trimmed();
}

} // namespace

Regional::Regional(const QLocale& locale, Clock clock)
    : locale_(locale), decimalSeparator_(locale.decimalPoint().at(0)),
      shortDateFormat_(withFourDigitYear(locale.dateFormat(QLocale::ShortFormat))),
      longTimeFormat_(withoutTimeZone(locale.timeFormat(QLocale::LongFormat))),
      clock_(std::move(clock)) {
    dateSeparator_ = firstSeparator(shortDateFormat_);
}

Regional Regional::system() { return Regional(QLocale::system(), {}); }

Regional Regional::forLocale(const QString& name, Clock clock) {
    return Regional(QLocale(name), std::move(clock));
}

Regional::DateOrder Regional::dateOrder() const {
    for (QChar c : shortDateFormat_) {
        switch (c.toLower().unicode()) {
        case u'd': return DateOrder::DayMonthYear;
        case u'm': return DateOrder::MonthDayYear;
        case u'y': return DateOrder::YearMonthDay;
        default: break;
        }
    }
    return DateOrder::MonthDayYear;
}

QString Regional::booleanName(bool value) const {
    if (locale_.language() == QLocale::Turkish)
        return value ? QStringLiteral("DOĞRU") : QStringLiteral("YANLIŞ");
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QDateTime Regional::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

} // namespace garvina
