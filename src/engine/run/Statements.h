#pragma once

#include "db/Query.h"
#include "run/ImportKind.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace garvina {

class Database;

// The statement objects of one import kind on the target connection, by name.
class Statements {
public:
    Statements(Database& target, const std::vector<Statement>& statements);
    // Throws Error for a name the kind does not declare.
    Query& operator[](const QString& name);
    // Every parameter of every statement back to NULL, as each data row begins.
    void clearParams();

private:
    std::map<QString, std::unique_ptr<Query>> queries_;
};

} // namespace garvina
