/*
 * Builds a Query for each declared statement, to be looked up by name and reset between rows.
 */
#include "run/Statements.h"

#include "Error.h"

namespace garvina {

Statements::Statements(Database& target, const std::vector<Statement>& statements) {
    // emplace keeps the first entry, so a later statement with a name already taken is dropped.
    for (const Statement& s : statements)
        queries_.emplace(s.name, std::make_unique<Query>(target, s.text));
}

Query& Statements::operator[](const QString& name) {
    // The map's own [] would add a null pointer for an unknown name.
    const auto found = queries_.find(name);
    if (found == queries_.end())
        throw ProgramError(QStringLiteral("Program hatası: %1 sorgusu tanımlı değil").arg(name));
    return *found->second;
}

void Statements::clearParams() {
    for (auto& [name, query] : queries_)
        query->clearParams();
}

} // namespace garvina
