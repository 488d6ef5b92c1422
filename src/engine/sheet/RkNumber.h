#pragma once

#include <QtGlobal>

namespace garvina::sheet {

// The number an RK value holds: 30 bits of an integer or of a double's top, maybe / 100. The
// cell store keeps most numbers so, as .xls gives them.
double rkNumber(quint32 rk);

} // namespace garvina::sheet
