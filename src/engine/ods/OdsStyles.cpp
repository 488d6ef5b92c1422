#include "OdsStyles.h"

#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"

namespace garvina::ods {

namespace {

constexpr int MaxInheritance = 16;
// A spreadsheet has a style for each distinct look of its cells, some thousands at most; far
// more is no spreadsheet's, and each would cost memory.
constexpr int MaxStyles = 1 << 20;

bool isDataStyle(const xml::Name& name) {
    const std::string_view n = name.local;
    return name.uri == NumberNamespace &&
           (n == "number-style" || n == "currency-style" || n == "percentage-style" ||
            n == "text-style" || n == "boolean-style" || n == "date-style" || n == "time-style");
}

} // namespace

void OdsStyles::element(const xml::Name& name, const xml::Attributes& a) {
    const bool style =
        isDataStyle(name) || name.is(StyleNamespace, "map") || name.is(StyleNamespace, "style");
    if (style && ++count_ > MaxStyles)
        sheet::throwDamaged(
            QStringLiteral("%1 milyondan fazla biçem (stil) tanımlıyor").arg(MaxStyles >> 20));
    if (isDataStyle(name)) {
        dataStyle_ = a.value("name", StyleNamespace);
        if (name.local == "date-style" || name.local == "time-style")
            dateStyles_.insert(dataStyle_);
    } else if (name.is(StyleNamespace, "map") && !dataStyle_.empty()) {
        maps_.emplace(dataStyle_, a.value("apply-style-name", StyleNamespace));
    } else if (name.is(StyleNamespace, "style")) {
        dataStyle_.clear();
        if (a.value("family", StyleNamespace) != "table-cell")
            return;
        const std::string styleName(a.value("name", StyleNamespace));
        if (a.has("data-style-name", StyleNamespace))
            data_[styleName] = a.value("data-style-name", StyleNamespace);
        if (a.has("parent-style-name", StyleNamespace))
            parent_[styleName] = a.value("parent-style-name", StyleNamespace);
    }
}

// Each data style's answer is kept once found, so that conditions applying styles whose
// conditions apply others are followed once each, not once for every way to reach them.
bool OdsStyles::dataShowsDate(const std::string& dataStyle, int depth) const {
    if (dateStyles_.count(dataStyle) > 0)
        return true;
    if (const auto known = dataKnown_.find(dataStyle); known != dataKnown_.end())
        return known->second;
    if (depth >= MaxInheritance)
        return false;
    sheet::checkReadStop();
    dataKnown_.emplace(dataStyle, false); // a style that applies itself shows no date by that
    bool date = false;
    const auto [begin, end] = maps_.equal_range(dataStyle);
    for (auto it = begin; it != end && !date; ++it)
        date = dataShowsDate(it->second, depth + 1);
    dataKnown_[dataStyle] = date;
    return date;
}

bool OdsStyles::resolve(const std::string& cellStyle, int depth) const {
    if (const auto data = data_.find(cellStyle); data != data_.end())
        return dataShowsDate(data->second, 0);
    const auto parent = parent_.find(cellStyle);
    return parent != parent_.end() && depth < MaxInheritance && resolve(parent->second, depth + 1);
}

bool OdsStyles::showsDate(const std::string& cellStyle) {
    if (cellStyle.empty())
        return false;
    const auto known = known_.find(cellStyle);
    if (known != known_.end())
        return known->second;
    const bool date = resolve(cellStyle, 0);
    known_.emplace(cellStyle, date);
    return date;
}

} // namespace garvina::ods
