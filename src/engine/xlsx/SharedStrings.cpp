#include "SharedStrings.h"

#include "RichText.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

// The count a table declares is only a hint: never trusted beyond what the part could hold.
constexpr size_t MaxReserved = 1 << 20;

class SharedStringsHandler : public xml::Handler {
public:
    explicit SharedStringsHandler(sheet::TextPool& out) : out_(out) {}

    void startElement(std::string_view name, const xml::Attributes& a) override {
        if (name == "si") {
            inItem_ = true;
        } else if (inItem_) {
            text_.start(name);
        } else if (name == "sst") {
            const std::string_view unique = a.value("uniqueCount");
            size_t count = 0;
            std::from_chars(unique.data(), unique.data() + unique.size(), count);
            out_.reserve(std::min(count, MaxReserved), 0);
        }
    }
    void endElement(std::string_view name) override {
        if (name == "si") {
            out_.add(text_.take());
            inItem_ = false;
        } else if (inItem_) {
            text_.end(name);
        }
    }
    void characters(std::string_view text) override { text_.characters(text); }

private:
    sheet::TextPool& out_;
    RichText text_;
    bool inItem_ = false;
};

} // namespace

sheet::TextPool readSharedStrings(const container::ZipArchive& zip, const QString& path) {
    sheet::TextPool strings;
    const auto source = zip.open(path, container::ZipArchive::Inflate::AheadOnThread);
    SharedStringsHandler handler(strings);
    xml::parse(*source, handler, path);
    return strings;
}

} // namespace garvina::xlsx
