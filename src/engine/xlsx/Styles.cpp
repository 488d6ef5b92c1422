/*
 * Works out for each cell format whether it shows a date. The handler follows which section of the
 * styles part it is in, feeds number formats and cell formats to one table, and the table gives
 * the answers once parsing is done. The position of a format in the result is the index cells use.
 */
#include "Styles.h"

#include "package/Namespaces.h"
#include "sheet/NumberFormats.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

// The whole text must be a number: "14x" gives nothing, and so does a value too large for int.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

class StylesHandler : public package::MainPartHandler {
public:
    explicit StylesHandler(const QString& part) : count_(part) {}

    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        // Counts these elements in every section, also those not stored below.
        if (name.local == "numFmt" || name.local == "xf")
            count_.add();
        if (name.local == "numFmts") {
            section_ = Section::NumberFormats;
        } else if (name.local == "cellXfs") {
            section_ = Section::CellFormats;
        } else if (name.local == "numFmt" && section_ == Section::NumberFormats) {
            const std::string_view code = a.value("formatCode");
            if (const std::optional<int> id = number(a.value("numFmtId")))
                formats_.addFormat(*id, QString::fromUtf8(code.data(), qsizetype(code.size())));
        } else if (name.local == "xf" && section_ == Section::CellFormats) {
            // A format without a readable id is still added, as 0, to keep its place in the order.
            formats_.addXf(number(a.value("numFmtId")).value_or(0));
        }
    }
    void endElement(const xml::Name& name) override {
        if (name.local == "numFmts" || name.local == "cellXfs")
            section_ = Section::Other;
    }
    void characters(std::string_view) override {}

    std::vector<bool> dateStyles() const { return formats_.dateXfs(); }

private:
    sheet::FormatCount count_;
    sheet::FormatTable formats_{{}};
    enum class Section { Other, NumberFormats, CellFormats } section_ = Section::Other;
};

} // namespace

std::vector<bool> readDateStyles(const container::ZipArchive& zip, const QString& path) {
    // With an empty list, cells find no date style and their numbers stay plain numbers.
    if (path.isEmpty() || !zip.contains(path))
        return {};
    const auto source = zip.open(path);
    StylesHandler handler(path);
    xml::parse(*source, handler, path);
    return handler.dateStyles();
}

} // namespace garvina::xlsx
