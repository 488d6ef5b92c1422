#include "SharedStrings.h"

#include "Namespaces.h"
#include "RichText.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

// The count a table declares is only a hint: never trusted beyond what the part could hold.
constexpr qsizetype MaxReserved = 1 << 20;

class SharedStringsHandler : public MainPartHandler {
public:
    explicit SharedStringsHandler(QList<QString>& out) : out_(out) {}

    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if (name.local == "si") {
            inItem_ = true;
        } else if (inItem_) {
            text_.start(name.local);
        } else if (name.local == "sst") {
            const std::string_view unique = a.value("uniqueCount");
            qsizetype count = 0;
            std::from_chars(unique.data(), unique.data() + unique.size(), count);
            out_.reserve(std::clamp<qsizetype>(count, 0, MaxReserved));
        }
    }
    void endElement(const xml::Name& name) override {
        if (name.local == "si") {
            out_.append(text_.take());
            inItem_ = false;
        } else if (inItem_) {
            text_.end(name.local);
        }
    }
    void characters(std::string_view text) override { text_.characters(text); }

private:
    QList<QString>& out_;
    RichText text_;
    bool inItem_ = false;
};

} // namespace

QList<QString> readSharedStrings(const container::ZipArchive& zip, const QString& path) {
    QList<QString> strings;
    const auto source = zip.open(path, container::ZipArchive::Inflate::AheadOnThread);
    SharedStringsHandler handler(strings);
    xml::parse(*source, handler, path);
    return strings;
}

} // namespace garvina::xlsx
