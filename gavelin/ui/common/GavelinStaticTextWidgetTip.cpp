// The tip of the rules palette's status line: the name of the main plug-in's current data source.
#include "CPMUnknown.h"
#include "ITip.h"
#include "PMString.h"
#include "engine/GavelinModuleCalls.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"

#include <string>

namespace {
class LVTRStaticTextWidgetTip : public CPMUnknown<ITip> {
public:
    using CPMUnknown::CPMUnknown;
    // Trims the name before judging it, so a data source name made only of blanks counts as none.
    PMString GetTipText() override {
        Str255 name = {0};
        GetDataSourceName(name);
        PMString text;
        TLWPlatformPStringToPMString(text, name, 0);
        std::string tip = text.GetUTF8String();
        const auto first = tip.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return PMString("0xE6300kLVTRRulesDefaultNoneStringKey");
        // For two spaces, "Prices" and a line feed, first is 2 and the last position 7, so 7 - 2 +
        // 1 = 6 characters stay.
        tip = tip.substr(first, tip.find_last_not_of(" \t\r\n") - first + 1);
        // The name is data, so it must not be looked up as a string key like the one returned
        // above.
        return PMString::FromUTF8(tip, PMString::kNoTranslate);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRStaticTextWidgetTip, kLVTRStaticTextWidgetTipImpl);
