#include "OdsFile.h"

#include "ContentReader.h"
#include "sheet/ReadFailure.h"

namespace garvina::ods {

namespace {

using container::ZipArchive;

const QByteArray SpreadsheetType = "application/vnd.oasis.opendocument.spreadsheet";
const QString Content = QStringLiteral("content.xml");
const QString Manifest = QStringLiteral("META-INF/manifest.xml");

// The media type the manifest gives the package itself (full-path "/").
class ManifestReader : public xml::Handler {
public:
    void startElement(std::string_view name, const xml::Attributes& a) override {
        if (name == "file-entry" && a.value("full-path") == "/")
            mediaType = a.value("media-type");
    }
    void endElement(std::string_view) override {}
    void characters(std::string_view) override {}
    std::string mediaType;
};

bool startsWithSpreadsheetType(QByteArrayView type) { return type.startsWith(SpreadsheetType); }

bool isSpreadsheet(const ZipArchive& zip) {
    if (zip.contains(QStringLiteral("mimetype")))
        return startsWithSpreadsheetType(zip.open(QStringLiteral("mimetype"))->next());
    if (!zip.contains(Content) || !zip.contains(Manifest))
        return false;
    ManifestReader manifest;
    const auto source = zip.open(Manifest);
    xml::parse(*source, manifest, Manifest);
    return startsWithSpreadsheetType(QByteArrayView(manifest.mediaType));
}

sheet::FirstSheet readOdsFile(const ZipArchive& zip, const sheet::ReadRequest&) {
    OdsStyles styles;
    const QString stylesPart = QStringLiteral("styles.xml");
    if (zip.contains(stylesPart)) {
        StylesReader reader(styles);
        const auto source = zip.open(stylesPart);
        xml::parse(*source, reader, stylesPart);
    }
    sheet::CellSink sink;
    ContentReader content(sink, styles);
    const auto source = zip.open(Content, ZipArchive::Inflate::AheadOnThread);
    xml::parse(*source, content, Content);
    if (content.tableNames().isEmpty())
        sheet::throwFailure(sheet::ReadFailure::Reason::NoSheets);
    const QStringList& names = content.tableNames();
    return {sink.finish(names.first(), false), names};
}

} // namespace

const container::PackageFormat format{isSpreadsheet, readOdsFile};

} // namespace garvina::ods
