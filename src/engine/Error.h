#pragma once

#include <QString>

#include <exception>
#include <string>

namespace garvina {

// Every error the system raises. Its message is Turkish and ready to be shown to the user.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A workbook that cannot be opened or read; the message names the file.
class WorkbookError : public Error {
    using Error::Error;
};

// A workbook protected by a password: none was given and the default one does not open it, or
// the one given is wrong.
class WorkbookPasswordError : public WorkbookError {
public:
    WorkbookPasswordError(QString message, bool passwordGiven)
        : WorkbookError(std::move(message)), passwordGiven_(passwordGiven) {}
    bool passwordGiven() const { return passwordGiven_; }

private:
    bool passwordGiven_;
};

// A cell whose value cannot be turned into text, or text that is not of the asked type.
class CellError : public Error {
    using Error::Error;
};

// A connection or a statement refused; the message is the database's own words.
class DatabaseError : public Error {
    using Error::Error;
};

// A connection that could not be opened; the message is the database's own words.
class ConnectionError : public DatabaseError {
    using DatabaseError::DatabaseError;
};

// An error no step absorbs: it ends the run where it happens, even inside a guarded step or the
// statement step (the embedded database undid rows it had already taken).
class RunStopped : public Error {
    using Error::Error;
};

// A fault of the program itself, such as a declaration naming a parameter its statement
// lacks: like RunStopped, no step absorbs it.
class ProgramError : public RunStopped {
    using RunStopped::RunStopped;
};

} // namespace garvina
