/*
 * Turns a control-box kind into its label by using the number as an index into a table, so the
 * order of entries matters.
 */
#include "walkers/document/LVTRControlBoxKinds.h"

namespace {
constexpr const char* kKindNames[] = {
    "File Name",
    "Number of Copies",
    "Insert PostScript At Document Start",
    "Insert PostScript At Document End",
    "Insert PostScript At Page Start",
    "Insert PostScript At Page End",
};
} // namespace

PMString* GetControlBoxKindName(PMString* out, int32 kind) {
    if (!out)
        return out;
    // Kinds 0 to 5 have labels; -1 or 6 does not.
    const bool named = kind >= 0 && kind < static_cast<int32>(sizeof kKindNames / sizeof kKindNames[0]);
    *out = named ? PMString(kKindNames[kind], PMString::kNoTranslate) : PMString();
    return out;
}
