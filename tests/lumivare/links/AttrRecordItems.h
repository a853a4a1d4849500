// Criteria and actions of the action-frame and variable-table records as tests write and compare them.
#pragma once

#include "links/LVTRAttributeRecords.h"

#include <string>
#include <vector>

inline CritActionItem Item(int32 code, const std::string& utf8 = std::string(), int32 context = 0) {
    CritActionItem item;
    item.item = code;
    item.arg = PMString::FromUTF8(utf8, PMString::kNoTranslate);
    item.context = context;
    return item;
}

// "code:arg:context;" for each element.
inline std::string Describe(const std::vector<CritActionItem>& list) {
    std::string text;
    for (const CritActionItem& item : list)
        text += std::to_string(item.item) + ":" + item.arg.GetUTF8String() + ":" +
                std::to_string(item.context) + ";";
    return text;
}
