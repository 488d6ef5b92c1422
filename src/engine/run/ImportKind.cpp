#include "run/ImportKind.h"

#include "Regional.h"

namespace garvina {

const Column* ImportKind::column(int number) const {
    for (const Column& c : columns)
        if (c.column == number)
            return &c;
    return nullptr;
}

QDateTime Row::now() const { return regional().now(); }

} // namespace garvina
