#pragma once

#include <QString>

namespace garvina::sheet {

// Why a workbook could not be read. Workbook turns it into a WorkbookError naming the file,
// a WorkbookPasswordError where a password would open it.
struct ReadFailure {
    enum class Reason {
        Damaged,          // detail: what is wrong
        NotWorkbook,      // detail, optional: what the file is instead
        OtherSpreadsheet, // detail: which kind (.xlsx, .ods)
        Encrypted,        // in a way that no password given here can open; detail, optional: how
        PasswordRequired, // the default password does not open it, and none was given
        WrongPassword,    // neither the default password nor the one given opens it
        NoSheets,
        Unsupported, // detail: which format
    };
    Reason reason;
    QString detail;

    // The Turkish message for the user, naming the file.
    QString message(const QString& file) const;
};

[[noreturn]] void throwDamaged(const QString& detail);
[[noreturn]] void throwFailure(ReadFailure::Reason reason, const QString& detail = {});

} // namespace garvina::sheet
