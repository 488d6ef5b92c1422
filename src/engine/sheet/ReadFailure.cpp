/*
 * Turns a failure's reason and detail into the Turkish sentence for the user, with the file's name
 * in single quotes. The two helpers throw the same struct, so a reader can give up from any depth.
 */
#include "ReadFailure.h"

namespace garvina::sheet {

QString ReadFailure::message(const QString& file) const {
    const QString quoted = QLatin1Char('\'') + file + QLatin1Char('\'');
    switch (reason) {
    // The two-argument arg fills both places in one pass, so a file name that itself contains "%2"
    // stays as it is.
    case Reason::Damaged: return QStringLiteral("%1 bozuk: %2").arg(quoted, detail);
    case Reason::NotWorkbook:
        if (detail.isEmpty())
            return QStringLiteral("%1 bir Excel çalışma kitabı değil").arg(quoted);
        return QStringLiteral("%1 bir Excel çalışma kitabı değil (%2)").arg(quoted, detail);
    case Reason::OtherSpreadsheet:
        return QStringLiteral("%1 %2; yalnızca Excel 97-2003 (.xls) çalışma kitapları okunabilir")
            .arg(quoted, detail);
    case Reason::Encrypted:
        if (!detail.isEmpty())
            return QStringLiteral("%1 parola ile korunuyor: %2").arg(quoted, detail);
        return QStringLiteral("%1 parola ile korunuyor").arg(quoted);
    // Reads like Encrypted without a detail; only the reason tells that a password could help.
    case Reason::PasswordRequired: return QStringLiteral("%1 parola ile korunuyor").arg(quoted);
    case Reason::WrongPassword: return QStringLiteral("%1 için verilen parola yanlış").arg(quoted);
    case Reason::NoSheets: return QStringLiteral("%1 içinde çalışma sayfası yok").arg(quoted);
    case Reason::Unsupported:
        return QStringLiteral("%1 okunamayan bir Excel biçiminde (%2)").arg(quoted, detail);
    }
    // Each reason above returns, so only a value outside the enumeration gets here.
    return quoted;
}

void throwDamaged(const QString& detail) {
    throw ReadFailure{ReadFailure::Reason::Damaged, detail};
}

void throwFailure(ReadFailure::Reason reason, const QString& detail) {
    throw ReadFailure{reason, detail};
}

} // namespace garvina::sheet
