#include "Styles.h"

#include "package/Namespaces.h"
#include "sheet/NumberFormats.h"
#include "sheet/ReadFailure.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Excel holds at most 64,000 cell formats and a few hundred number formats; far more is no
// workbook's, and each would cost memory.
constexpr int MaxFormats = 1 << 20;

class StylesHandler : public package::MainPartHandler {
public:
    explicit StylesHandler(const QString& part) : part_(part) {}

    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if ((name.local == "numFmt" || name.local == "xf") && ++formatCount_ > MaxFormats)
            sheet::throwDamaged(QStringLiteral("içindeki '%1' %2 milyondan fazla biçim tanımlıyor")
                                    .arg(part_)
                                    .arg(MaxFormats >> 20));
        if (name.local == "numFmts") {
            section_ = Section::NumberFormats;
        } else if (name.local == "cellXfs") {
            section_ = Section::CellFormats;
        } else if (name.local == "numFmt" && section_ == Section::NumberFormats) {
            const std::string_view code = a.value("formatCode");
            if (const std::optional<int> id = number(a.value("numFmtId")))
                formats_.addFormat(*id, QString::fromUtf8(code.data(), qsizetype(code.size())));
        } else if (name.local == "xf" && section_ == Section::CellFormats) {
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
    const QString& part_;
    int formatCount_ = 0;
    sheet::FormatTable formats_{{}};
    enum class Section { Other, NumberFormats, CellFormats } section_ = Section::Other;
};

} // namespace

std::vector<bool> readDateStyles(const container::ZipArchive& zip, const QString& path) {
    if (path.isEmpty() || !zip.contains(path))
        return {};
    const auto source = zip.open(path);
    StylesHandler handler(path);
    xml::parse(*source, handler, path);
    return handler.dateStyles();
}

} // namespace garvina::xlsx
