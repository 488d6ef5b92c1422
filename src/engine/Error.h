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

// A read of a workbook that the user stopped (Ctrl-C, SIGTERM, "&Kapat") before it ended.
class WorkbookReadStopped : public WorkbookError {
    using WorkbookError::WorkbookError;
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

// What a database error means for a run.
enum class FaultKind {
    RowRefused,     // this row was refused; the next one may well go in
    ConnectionLost, // the server stopped, the link dropped, or a silent server was given up
    Timeout,        // a statement took longer than it may
    Locked,         // another connection held a lock for longer than the wait
    StorageFull,    // the disk or the database is full
    StorageFault,   // an I/O error, a read-only or damaged database, no memory
    // the transaction of the latest rows was refused as a whole, as a constraint checked only
    // at its commit does
    TransactionRefused,
};

// A connection or a statement refused; the message is Turkish, with the database's own words
// after it.
class DatabaseError : public Error {
public:
    explicit DatabaseError(QString message, FaultKind kind = FaultKind::RowRefused)
        : Error(std::move(message)), kind_(kind) {}
    FaultKind kind() const { return kind_; }
    // The database can take no more rows of this run.
    bool endsRun() const { return kind_ != FaultKind::RowRefused; }

private:
    FaultKind kind_;
};

// A connection that could not be opened; the message is the database's own words.
class ConnectionError : public DatabaseError {
public:
    explicit ConnectionError(QString message)
        : DatabaseError(std::move(message), FaultKind::ConnectionLost) {}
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
