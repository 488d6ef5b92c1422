#include "WorkbookPart.h"

#include "xml/XmlStream.h"

namespace garvina::xlsx {

namespace {

class WorkbookHandler : public xml::Handler {
public:
    explicit WorkbookHandler(WorkbookPart& out) : out_(out) {}

    void startElement(std::string_view name, const xml::Attributes& a) override {
        if (name == "sheet") {
            const std::string_view sheetName = a.value("name");
            const std::string_view id = a.prefixedValue("id");
            out_.sheets.append(
                SheetEntry{QString::fromUtf8(sheetName.data(), qsizetype(sheetName.size())),
                           QString::fromUtf8(id.data(), qsizetype(id.size()))});
        } else if (name == "workbookPr") {
            out_.dates1904 = isTrue(a.value("date1904"));
        }
    }
    void endElement(std::string_view) override {}
    void characters(std::string_view) override {}

private:
    WorkbookPart& out_;
};

} // namespace

bool isTrue(std::string_view value) { return value == "1" || value == "true"; }

WorkbookPart readWorkbookPart(const container::ZipArchive& zip, const QString& path) {
    WorkbookPart part;
    const auto source = zip.open(path);
    WorkbookHandler handler(part);
    xml::parse(*source, handler, path);
    return part;
}

} // namespace garvina::xlsx
