#include "run/ImportKind.h"

#include "Regional.h"

namespace garvina {

QDateTime Row::now() const { return regional().now(); }

} // namespace garvina
