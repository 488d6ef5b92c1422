/*
 * Streams the shared-string part into a table whose order is the order of the <si> elements, which
 * cells refer to by index. The handler passes what lies inside an item to one RichText, reused
 * from item to item, and adds its text to the table at the item's end.
 */
#include "SharedStrings.h"

#include "RichText.h"
#include "package/Namespaces.h"
#include "sheet/SharedStringTable.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

class SharedStringsHandler : public package::MainPartHandler {
public:
    explicit SharedStringsHandler(sheet::SharedStringTable& out) : out_(out) {}

    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if (name.local == "si") {
            inItem_ = true;
        } else if (inItem_) {
            text_.start(name.local);
        } else if (name.local == "sst") {
            const std::string_view unique = a.value("uniqueCount");
            // Stays 0 where the attribute is missing or unreadable, as from_chars then leaves it
            // alone.
            qint64 count = 0;
            std::from_chars(unique.data(), unique.data() + unique.size(), count);
            out_.expect(count);
        }
    }
    void endElement(const xml::Name& name) override {
        if (name.local == "si") {
            // An item without text is added too; leaving it out would shift the index of each
            // string after it.
            out_.add(text_.take());
            inItem_ = false;
        } else if (inItem_) {
            text_.end(name.local);
        }
    }
    void characters(std::string_view text) override { text_.characters(text); }

private:
    sheet::SharedStringTable& out_;
    RichText text_;
    bool inItem_ = false;
};

} // namespace

sheet::TextPool readSharedStrings(const container::ZipArchive& zip, const QString& path) {
    sheet::SharedStringTable strings(path);
    const auto source = zip.open(path, container::ZipArchive::Inflate::AheadOnThread);
    SharedStringsHandler handler(strings);
    xml::parse(*source, handler, path);
    return strings.take();
}

} // namespace garvina::xlsx
