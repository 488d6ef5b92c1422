#include "OdsStyles.h"

namespace garvina::ods {

namespace {

constexpr int MaxInheritance = 16;

bool isDataStyle(std::string_view name) {
    return name == "number-style" || name == "currency-style" || name == "percentage-style" ||
           name == "text-style" || name == "boolean-style" || name == "date-style" ||
           name == "time-style";
}

} // namespace

void OdsStyles::element(std::string_view name, const xml::Attributes& a) {
    if (isDataStyle(name)) {
        dataStyle_ = a.value("name");
        if (name == "date-style" || name == "time-style")
            dateStyles_.insert(dataStyle_);
    } else if (name == "map" && !dataStyle_.empty()) {
        maps_.emplace(dataStyle_, a.value("apply-style-name"));
    } else if (name == "style") {
        dataStyle_.clear();
        if (a.value("family") != "table-cell")
            return;
        const std::string styleName(a.value("name"));
        if (a.has("data-style-name"))
            data_[styleName] = a.value("data-style-name");
        if (a.has("parent-style-name"))
            parent_[styleName] = a.value("parent-style-name");
    }
}

bool OdsStyles::dataShowsDate(const std::string& dataStyle, int depth) const {
    if (dateStyles_.count(dataStyle) > 0)
        return true;
    if (depth >= MaxInheritance)
        return false;
    const auto [begin, end] = maps_.equal_range(dataStyle);
    for (auto it = begin; it != end; ++it)
        if (dataShowsDate(it->second, depth + 1))
            return true;
    return false;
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
