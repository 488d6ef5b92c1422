#pragma once

#include <QString>

namespace garvina {

// The bash completion of garvina-aktar's options and values, from the usage table.
QString bashCompletion();

} // namespace garvina
