/*
 * Turns free text into a laid-out phone number by first collecting its ASCII digits and then
 * pouring them into the slots of a fixed pattern.
 */
#include "TelefonFormati.h"

#include "Error.h"

namespace garvina {

namespace {

constexpr qsizetype maxDigits = 17;
const QString phoneLayout = QStringLiteral("(###)### ####-###");

QString digitsOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9' && digits.size() < maxDigits)
            digits += c;
    }
    return digits;
}

} // namespace

// "0123 456 78 90" yields 01234567890, loses its zero and becomes "(123)456 7890-": the hyphen
// precedes the first empty slot, so it stays.
QString TelefonFormatinaDonustur(const QString& text) {
    QString digits = digitsOf(text);
    if (digits.isEmpty())
        throw CellError(QStringLiteral("'%1' bir telefon numarası değil").arg(text));
    if (digits.front() == u'0')
        digits.remove(0, 1);

    QString result;
    qsizetype next = 0;
    for (QChar slot : phoneLayout) {
        if (slot != u'#') {
            result += slot;
        } else if (next < digits.size()) {
            result += digits.at(next++);
        } else {
            break;
        }
    }
    return result;
}

} // namespace garvina
