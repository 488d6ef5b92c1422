/*
 * Reads the workbook part into a list of sheets, in the order they are written, and the date
 * system their numbers use. The handler writes straight into the result, which is returned when
 * the parse ends.
 */
#include "WorkbookPart.h"

#include "package/Namespaces.h"
#include "xml/XmlStream.h"

namespace garvina::xlsx {

namespace {

class WorkbookHandler : public package::MainPartHandler {
public:
    explicit WorkbookHandler(WorkbookPart& out) : out_(out) {}

    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if (name.local == "sheet") {
            const std::string_view sheetName = a.value("name");
            // Looked up by namespace, since the prefix before "id" is the writer's choice; it
            // leads to the sheet's part.
            const std::string_view id = a.value("id", package::isRelationshipNamespace);
            out_.sheets.append(
                SheetEntry{QString::fromUtf8(sheetName.data(), qsizetype(sheetName.size())),
                           QString::fromUtf8(id.data(), qsizetype(id.size()))});
        } else if (name.local == "workbookPr") {
            out_.dates1904 = isTrue(a.value("date1904"));
        }
    }
    void endElement(const xml::Name&) override {}
    void characters(std::string_view) override {}

private:
    WorkbookPart& out_;
};

} // namespace

// Exact and case-sensitive: "TRUE" counts as false.
bool isTrue(std::string_view value) { return value == "1" || value == "true"; }

WorkbookPart readWorkbookPart(const container::ZipArchive& zip, const QString& path) {
    WorkbookPart part;
    const auto source = zip.open(path);
    // Holds a reference to part, which is complete only after the parse.
    WorkbookHandler handler(part);
    xml::parse(*source, handler, path);
    return part;
}

} // namespace garvina::xlsx
