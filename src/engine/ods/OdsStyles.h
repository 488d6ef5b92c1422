#pragma once

#include "Namespaces.h"
#include "xml/XmlStream.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace garvina::ods {

// The cell styles of a spreadsheet whose data style shows a date or a time: a number shown
// so (a formula's result, say) is a date, as the .xls reader takes a number whose format
// shows one. Gathered from styles.xml and from the automatic styles of content.xml. Each
// style is resolved once, so that styles whose conditions apply other styles cost no more than
// the styles written.
class OdsStyles {
public:
    // Takes note of a style element; any other element is ignored.
    void element(const xml::Name& name, const xml::Attributes& a);
    bool showsDate(const std::string& cellStyle);

private:
    bool resolve(const std::string& cellStyle, int depth) const;
    bool dataShowsDate(const std::string& dataStyle, int depth) const;

    std::unordered_set<std::string> dateStyles_; // number:date-style, number:time-style
    // data style -> the data styles its conditions apply (a format of several sections)
    std::unordered_multimap<std::string, std::string> maps_;
    std::string dataStyle_;                               // the data style whose conditions follow
    std::unordered_map<std::string, std::string> data_;   // cell style -> its data style
    std::unordered_map<std::string, std::string> parent_; // cell style -> its parent style
    std::unordered_map<std::string, bool> known_;         // cell style -> whether it shows a date
    mutable std::unordered_map<std::string, bool> dataKnown_; // the same of a data style
    int count_ = 0;
};

// A styles part read for its styles only.
class StylesReader : public xml::Handler {
public:
    explicit StylesReader(OdsStyles& styles) : styles_(styles) {}
    bool readsNamespace(std::string_view uri) const override { return isSpreadsheetNamespace(uri); }
    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        styles_.element(name, a);
    }
    void endElement(const xml::Name&) override {}
    void characters(std::string_view) override {}

private:
    OdsStyles& styles_;
};

} // namespace garvina::ods
