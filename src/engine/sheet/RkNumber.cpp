/*
 * Decodes RK values by their two low bits: 0x07 is the integer 7 >> 2 = 1, divided by 100: 0.01.
 */
#include "RkNumber.h"

#include <cstring>

namespace garvina::sheet {

double rkNumber(quint32 rk) {
    double number;
    if (rk & 0x02) {
        number = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&number, &bits, sizeof number);
    }
    return (rk & 0x01) ? number / 100 : number;
}

} // namespace garvina::sheet
