#pragma once

#include <QString>

namespace garvina {

// Lays a phone or fax number out as "(123)456 7890-321" from the digits of any text: at most
// 17 digits are taken, one leading zero is dropped, and the result ends before the first
// digit position left without a digit. Throws CellError for a text without digits.
QString TelefonFormatinaDonustur(const QString& text);

} // namespace garvina
