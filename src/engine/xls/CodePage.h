#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace garvina::xls {

// 8-bit text in a Windows code page, as the CODEPAGE record names it (1254, 1252, ...).
// An unknown code page reads as Windows-1252, the default of the workbooks that name none.
class CodePage {
public:
    explicit CodePage(int number = 1252);
    QString decode(QByteArrayView bytes);

private:
    QStringDecoder decoder_;
};

} // namespace garvina::xls
