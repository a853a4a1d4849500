/*
 * Translates a copy of each status text and records it as a UIScript event.
 */
#include "StatusLine.h"

#include "UIScript.h"

namespace host {
void ShowStatus(const PMString& text) {
    PMString shown(text);
    shown.Translate();
    UIScript::Event("status " + QuoteForRecord(shown.GetUTF8String()));
}
} // namespace host
