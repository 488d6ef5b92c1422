#pragma once

#include <QtGlobal>

// Record identifiers of the BIFF versions read here. Where an id differs by version, the
// name says the version.
namespace garvina::xls::record {

constexpr quint16 Bof2 = 0x0009;
constexpr quint16 Bof3 = 0x0209;
constexpr quint16 Bof4 = 0x0409;
constexpr quint16 Bof = 0x0809; // BIFF5 and BIFF8
constexpr quint16 Eof = 0x000A;
constexpr quint16 Continue = 0x003C;

constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 CodePage = 0x0042;
constexpr quint16 DateMode = 0x0022;
constexpr quint16 FilePass = 0x002F;
constexpr quint16 FileLock = 0x0195;
constexpr quint16 InterfaceHdr = 0x00E1;
constexpr quint16 RrdHead = 0x0138;
constexpr quint16 RrdInfo = 0x0196;
constexpr quint16 UsrExcl = 0x0194;
constexpr quint16 Format2 = 0x001E; // BIFF2 and BIFF3
constexpr quint16 Format = 0x041E;  // BIFF4 to BIFF8
constexpr quint16 Sst = 0x00FC;
constexpr quint16 Xf3 = 0x0243;
constexpr quint16 Xf4 = 0x0443;
constexpr quint16 Xf = 0x00E0; // BIFF5 and BIFF8

constexpr quint16 Blank2 = 0x0001;
constexpr quint16 Integer2 = 0x0002;
constexpr quint16 Number2 = 0x0003;
constexpr quint16 Label2 = 0x0004;
constexpr quint16 BoolErr2 = 0x0005;
constexpr quint16 String2 = 0x0007;
constexpr quint16 Formula = 0x0006; // BIFF2, BIFF5 and BIFF8
constexpr quint16 Formula3 = 0x0206;
constexpr quint16 Formula4 = 0x0406;
constexpr quint16 Blank = 0x0201;
constexpr quint16 Number = 0x0203;
constexpr quint16 Label = 0x0204;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 String = 0x0207;
constexpr quint16 Rk = 0x027E;
constexpr quint16 MulRk = 0x00BD;
constexpr quint16 MulBlank = 0x00BE;
constexpr quint16 RString = 0x00D6;
constexpr quint16 LabelSst = 0x00FD;

} // namespace garvina::xls::record
