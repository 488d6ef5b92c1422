#pragma once

#include "RecordingServices.h"
#include "TestDatabases.h"
#include "XlsFixture.h"

#include "Regional.h"
#include "run/ImportRun.h"

#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace garvina::test {

// A fresh company database on one test server, a scratch folder for workbooks, and the
// recording stand-ins of the windows: what an import test needs to run a kind end to end.
class ImportHarness {
public:
    // locale: the regional settings of the run; the clock stands at 15 June 2024, 10:00.
    explicit ImportHarness(const TestServer& server,
                           const QString& locale = QStringLiteral("tr_TR"));

    Database& database() { return *database_; }
    // The scratch folder for workbooks.
    QString folder() const { return folder_.path(); }
    QString workbook(const Rows& rows, const QString& fileName = QStringLiteral("book.xls"));
    RunOutcome run(const ImportKind& kind, const Rows& rows);
    RunOutcome runFile(const ImportKind& kind, const QString& path);
    QList<QVariantList> select(const QString& sql) { return selectRows(*database_, sql); }
    QVariant value(const QString& sql) { return selectValue(*database_, sql); }
    void exec(const QString& script) { execScript(*database_, script); }
    // A trigger of the kind a product may have: each record of table whose column starts with
    // prefix is left out, without an error.
    void leaveOutRecords(const QString& table, const QString& column, const QString& prefix);

    Regional regional;
    // Handed to the run as they are: a stop asked for, the layout warning and its answer.
    const std::atomic_bool* stopRequested = nullptr;
    const std::vector<ImportKind>* knownKinds = nullptr;
    std::function<bool(const ImportKind& likely)> goOnDespiteLayout;
    RecordingProgress progress;
    RecordingResult result{&progress};
    RecordingCursor cursor;

private:
    QTemporaryDir folder_;
    std::unique_ptr<Database> database_;
    int workbooks_ = 0;
};

} // namespace garvina::test
