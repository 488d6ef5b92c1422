#pragma once

#include "CodePage.h"
#include "RecordReader.h"

namespace garvina::sheet {
class TextPool;
}

namespace garvina::xls {

class ByteReader;

// Strings as the workbook's BIFF version stores them: BIFF8 in Unicode, earlier versions in
// 8 bits of the workbook's code page.
class TextReader {
public:
    enum class Length { OneByte, TwoBytes }; // the width of the character count

    explicit TextReader(BiffVersion version) : version_(version) {}
    BiffVersion version() const { return version_; }
    void setCodePage(int number) { codePage_ = CodePage(number); }

    QString read(ByteReader& in, Length length);
    // An 8-bit string in the workbook's code page, whatever the version.
    QString read8Bit(ByteReader& in, Length length);
    // A BIFF8 shared string, whose formatting runs and phonetic block are skipped, added to
    // pool.
    void readShared(ByteReader& in, sheet::TextPool& pool);

private:
    BiffVersion version_;
    CodePage codePage_;
};

} // namespace garvina::xls
