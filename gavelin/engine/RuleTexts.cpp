#include "engine/RuleTexts.h"

#include "portability/TLWPascalStrings.h"

namespace {
// Types 1 to 33; the unnamed types have no action.
constexpr const char* kActionNames[] = {
    "No Action",
    "Show Alert:",
    "",
    "Delete Link",
    "Skip Link",
    "Set Data to:",
    "Get Data from Link Name:",
    "Add Prefix:",
    "Add Suffix:",
    "Apply Para Style Sheet:",
    "Apply Char Style Sheet:",
    "",
    "Delete Frame",
    "Set Frame Color to:",
    "Set Frame Shade to:",
    "Set Stroke Color to:",
    "Set Stroke Shade to:",
    "Set Stroke Width to:",
    "",
    "Omit Page from Print",
    "Launch External Script:",
    "Set Data to Empty",
    "Apply Parent Page:",
    "Apply and Resize Parent Page:",
    "Hide Layer:",
    "Show Layer:",
    "Hide All Layers",
    "Show All Layers",
    "Move Frame to Layer:",
    "Set PDF Page Number to Import:",
    "Get Data from URL:",
    "Omit Frame from Print",
    "Change Case to:",
};
static_assert(sizeof kActionNames / sizeof kActionNames[0] == 33, "action types 1 to 33");
} // namespace

void ActionTypeToName(int16 type, StringPtr name) {
    if (!name)
        return;
    name[0] = 0;
    if (type >= 1 && type <= 33)
        TLWCStringToPString(name, kActionNames[type - 1]);
}
