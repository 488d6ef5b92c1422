/*
 * Recognises a zipped or a flat OpenDocument spreadsheet and reads its first table, the two kinds
 * sharing one routine for the content. Each constant at the end pairs a test with a reader for one
 * kind. The zipped reader parses styles.xml to its end before it opens content.xml, so that both
 * parts feed one OdsStyles and the shared styles are known before the first cell. The flat reader
 * starts with an empty OdsStyles, as its single document brings the styles along.
 */
#include "OdsFile.h"

#include "ContentReader.h"
#include "Namespaces.h"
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
    bool readsNamespace(std::string_view uri) const override { return uri == ManifestNamespace; }
    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if (name.local == "file-entry" && a.value("full-path", ManifestNamespace) == "/")
            mediaType = a.value("media-type", ManifestNamespace);
    }
    void endElement(const xml::Name&) override {}
    void characters(std::string_view) override {}
    std::string mediaType;
};

// A prefix is enough, so the template type, which is this one followed by "-template", passes too.
bool startsWithSpreadsheetType(QByteArrayView type) { return type.startsWith(SpreadsheetType); }

bool isSpreadsheet(const ZipArchive& zip) {
    // Where a mimetype entry exists it decides alone: if it names another type, the manifest is
    // not asked.
    if (zip.contains(QStringLiteral("mimetype")))
        return startsWithSpreadsheetType(zip.open(QStringLiteral("mimetype"))->next());
    if (!zip.contains(Content) || !zip.contains(Manifest))
        return false;
    ManifestReader manifest;
    const auto source = zip.open(Manifest);
    xml::parse(*source, manifest, Manifest);
    return startsWithSpreadsheetType(QByteArrayView(manifest.mediaType));
}

// The first table of the document's content (content.xml, or a flat document whole).
sheet::FirstSheet readContent(container::ByteSource& source, const QString& part, OdsStyles& styles,
                              const sheet::ReadRequest& request) {
    sheet::CellSink sink(request, false);
    ContentReader content(sink, styles);
    xml::parse(source, content, part);
    // Checked before names.first() below, which needs a list that is not empty.
    if (content.tableNames().isEmpty())
        sheet::throwFailure(sheet::ReadFailure::Reason::NoSheets);
    const QStringList& names = content.tableNames();
    return {sink.finish(names.first(), false), names};
}

sheet::FirstSheet readOdsFile(const ZipArchive& zip, const sheet::ReadRequest& request) {
    OdsStyles styles;
    const QString stylesPart = QStringLiteral("styles.xml");
    if (zip.contains(stylesPart)) {
        StylesReader reader(styles);
        const auto source = zip.open(stylesPart);
        xml::parse(*source, reader, stylesPart);
    }
    const auto source = zip.open(Content, ZipArchive::Inflate::AheadOnThread);
    return readContent(*source, Content, styles, request);
}

// The root element of a flat document, with its namespaces and its media type, comes first;
// LibreOffice writes some forty namespaces before the type.
constexpr qsizetype FlatHeadSize = 16384;

bool isFlatSpreadsheet(QByteArrayView file) {
    // first() must not be asked for more bytes than there are: a file of 300 bytes gives a head of
    // 300, one of 50000 gives 16384.
    const QByteArrayView head = file.first(std::min(file.size(), FlatHeadSize));
    // Searched as raw bytes, before any XML is parsed. The pattern leaves out the attribute's
    // prefix and the closing quote, so office:mimetype matches, and so does the longer template
    // type.
    return head.contains(
               QByteArrayView(OfficeNamespace.data(), qsizetype(OfficeNamespace.size()))) &&
           head.contains("mimetype=\"" + SpreadsheetType);
}

sheet::FirstSheet readFlatOdsFile(QByteArrayView file, const sheet::ReadRequest& request) {
    OdsStyles styles;
    container::ViewSource source(file);
    return readContent(source, QStringLiteral("office:document"), styles, request);
}

} // namespace

// The extern declarations in OdsFile.h give both constants external linkage; without them a const
// at namespace scope would be visible in this source file only.
const container::PackageFormat format{isSpreadsheet, readOdsFile};
const sheet::Format flatFormat{isFlatSpreadsheet, readFlatOdsFile};

} // namespace garvina::ods
