#pragma once

#include <QString>

namespace garvina {

// The roff source of the manual page garvina-aktar(1), from the usage table.
QString manualPage();

} // namespace garvina
