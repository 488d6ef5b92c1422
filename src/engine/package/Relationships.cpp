/*
 * Finds the .rels part that belongs to a package part and lists the relationships in it.
 * readRelationships works out the path and runs the parser; the handler appends an entry for each
 * internal relationship, its target already resolved to a path from the package's root, ready for
 * a lookup in the zip.
 */
#include "Relationships.h"

#include "Namespaces.h"
#include "xml/XmlStream.h"

#include <QUrl>

namespace garvina::package {

namespace {

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For "" no slash is found, slash is -1, and
// the result is "_rels/.rels", the package's own.
QString relationshipsPart(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

class RelationshipsHandler : public xml::Handler {
public:
    RelationshipsHandler(const QString& part, QList<Relationship>& out) : part_(part), out_(out) {}

    bool readsNamespace(std::string_view uri) const override {
        return uri == PackageRelationshipsNamespace;
    }
    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if (name.local != "Relationship" || a.value("TargetMode") == "External")
            return;
        out_.append(Relationship{utf8(a.value("Id")), utf8(a.value("Type")),
                                 resolveTarget(part_, utf8(a.value("Target")))});
    }
    void endElement(const xml::Name&) override {}
    void characters(std::string_view) override {}

private:
    const QString& part_;
    QList<Relationship>& out_;
};

} // namespace

// The slash keeps "styles" from matching a type that ends in "/tableStyles". The size is compared
// before at() is called, so its index cannot be negative.
bool Relationship::isType(QStringView name) const {
    return type.endsWith(name, Qt::CaseInsensitive) && type.size() > name.size() &&
           type.at(type.size() - name.size() - 1) == u'/';
}

QString resolveTarget(const QString& from, const QString& target) {
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QStringList parts;
    // Drops the file name of from: "xl/worksheets/sheet1.xml" leaves xl and worksheets, and the
    // target "../media/a.png" then gives "xl/media/a.png".
    if (!decoded.startsWith(QLatin1Char('/')))
        parts = from.split(QLatin1Char('/')).mid(0, from.count(QLatin1Char('/')));
    for (const QString& step : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A ".." at the root has nothing to remove and is ignored.
        if (step == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (step != QLatin1String("."))
            parts.append(step);
    }
    return parts.join(QLatin1Char('/'));
}

QList<Relationship> readRelationships(const container::ZipArchive& zip, const QString& part) {
    QList<Relationship> relationships;
    const QString path = relationshipsPart(part);
    if (!zip.contains(path))
        return relationships;
    const auto source = zip.open(path);
    RelationshipsHandler handler(part, relationships);
    xml::parse(*source, handler, path);
    return relationships;
}

} // namespace garvina::package
