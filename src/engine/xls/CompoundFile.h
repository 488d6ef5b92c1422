#pragma once

#include "StreamView.h"

#include <QByteArrayView>

namespace garvina::xls {

bool isCompoundFile(QByteArrayView file);

// The workbook stream of a compound document (named Workbook, or Book for BIFF5, in any
// case), in place: the sectors of file that hold it. Throws a sheet::ReadFailure: damaged,
// encrypted (a password-protected .xlsx is a compound document too), or no workbook (a Word
// document, say).
StreamView workbookStream(QByteArrayView file);

} // namespace garvina::xls
