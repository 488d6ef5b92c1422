#include "SharedStrings.h"

#include "RichText.h"
#include "package/Namespaces.h"
#include "sheet/CellSink.h"
#include "sheet/FileRefusal.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

// The count a table declares is only a hint: never trusted beyond what the part could hold.
constexpr qsizetype MaxReserved = 1 << 20;
// A sheet can refer to no more texts than it has cells; a table of more would cost memory for
// texts no run can use.
constexpr qint64 MaxStrings = sheet::CellSink::MaxCells;

class SharedStringsHandler : public package::MainPartHandler {
public:
    SharedStringsHandler(const QString& part, sheet::TextPool& out) : part_(part), out_(out) {}

    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if (name.local == "si") {
            inItem_ = true;
        } else if (inItem_) {
            text_.start(name.local);
        } else if (name.local == "sst") {
            const std::string_view unique = a.value("uniqueCount");
            qsizetype count = 0;
            std::from_chars(unique.data(), unique.data() + unique.size(), count);
            out_.reserve(size_t(std::clamp<qsizetype>(count, 0, MaxReserved)), 0);
        }
    }
    void endElement(const xml::Name& name) override {
        if (name.local == "si") {
            if (out_.size() >= MaxStrings)
                throw sheet::FileRefusal{
                    QStringLiteral("okunamadı: içindeki paylaşılan metin tablosu ('%1') %2 "
                                   "milyondan fazla metin tutuyor; bu kadarı belleğe sığmaz")
                        .arg(part_)
                        .arg(MaxStrings >> 20)};
            out_.add(text_.take());
            inItem_ = false;
        } else if (inItem_) {
            text_.end(name.local);
        }
    }
    void characters(std::string_view text) override { text_.characters(text); }

private:
    const QString& part_;
    sheet::TextPool& out_;
    RichText text_;
    bool inItem_ = false;
};

} // namespace

sheet::TextPool readSharedStrings(const container::ZipArchive& zip, const QString& path) {
    sheet::TextPool strings;
    const auto source = zip.open(path, container::ZipArchive::Inflate::AheadOnThread);
    SharedStringsHandler handler(path, strings);
    xml::parse(*source, handler, path);
    return strings;
}

} // namespace garvina::xlsx
