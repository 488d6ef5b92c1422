/*
 * Looks up columns and statements in an import kind and checks its declaration before a run
 * starts. runImport turns what declarationProblems returns into a ProgramError, so the run can
 * later rely on a first statement, a key width and a failure key being there.
 */
#include "run/ImportKind.h"

#include "Regional.h"
#include "db/Query.h"

namespace garvina {

QDateTime Row::now() const { return regional().now(); }

const Column* ImportKind::columnNumbered(int number) const {
    for (const Column& each : columns)
        if (each.column == number)
            return &each;
    return nullptr;
}

// 0 stands both for an undeclared key column and for one without a width; declarationProblems
// reports either.
int ImportKind::keyWidth() const {
    const Column* key = columnNumbered(keyColumn);
    return key ? key->width : 0;
}

namespace {

const Statement* statementNamed(const ImportKind& kind, const QString& name) {
    for (const Statement& each : kind.statements)
        if (each.name == name)
            return &each;
    return nullptr;
}

void checkParameter(const Statement& statement, const QString& parameter, QStringList& problems) {
    if (!statementHasParameter(statement.text, parameter))
        problems
            << QStringLiteral("%1 sorgusunda %2 parametresi yok").arg(statement.name, parameter);
}

} // namespace

QStringList declarationProblems(const ImportKind& kind) {
    QStringList problems;
    for (const QString& name : kind.statementStep)
        if (!statementNamed(kind, name))
            problems << QStringLiteral("%1 sorgusu tanımlı değil").arg(name);
    // Columns, constants and the counter bind into the first statement alone, so only that one is
    // checked for parameters. If it is undeclared, the loop above has already reported it.
    if (kind.statementStep.isEmpty())
        problems << QStringLiteral("kayıt adımında sorgu yok");
    else if (const Statement* first = statementNamed(kind, kind.statementStep.front())) {
        for (const Column& column : kind.columns)
            if (!column.parameter.isEmpty())
                checkParameter(*first, column.parameter, problems);
        for (const Constant& constant : kind.constants)
            checkParameter(*first, constant.parameter, problems);
        if (kind.counter)
            checkParameter(*first, kind.counter->parameter, problems);
    }
    if (kind.counter) {
        if (!statementNamed(kind, kind.counter->read))
            problems << QStringLiteral("%1 sorgusu tanımlı değil").arg(kind.counter->read);
        if (!kind.statementStep.contains(kind.counter->advance))
            problems
                << QStringLiteral("%1 sorgusu kayıt adımında değil").arg(kind.counter->advance);
    }
    // With width 0, readColumn would refuse every row whose key text is not empty.
    if (!kind.columnNumbered(kind.keyColumn) || kind.keyWidth() <= 0)
        problems << QStringLiteral("anahtar sütun %1 tanımlı değil").arg(kind.keyColumn);
    // Calling an empty std::function throws std::bad_function_call, which would break off a run at
    // its first failed row.
    if (!kind.failureKey)
        problems << QStringLiteral("aktarılamayan kayıt satırı tanımlı değil");
    return problems;
}

} // namespace garvina
