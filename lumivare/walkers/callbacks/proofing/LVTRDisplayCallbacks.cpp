/*
 * Swaps the characters of each data tag in a story for one of the two texts it carries, or shows
 * each tag in an alert. ProcessLink works on the range held in linkStart, linkLength and
 * linkAtThreadEnd, and after a change it sets position and rangeEnd to fit the new text. The trace
 * inherits the tag test and the page-item pass and replaces only ProcessLink, which leaves the
 * text alone.
 */
#include "walkers/callbacks/proofing/LVTRDisplayCallbacks.h"

#include "ITagAttr.h"
#include "ITextModel.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/text/LVTRTextCommands.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"

namespace {
constexpr char kTagAlertKey[] = "0x1B9B00kLVTRTagAlertStringKey";
constexpr int16 kTraceAlertIcon = 1;

PMString Number(int32 value) {
    PMString text;
    text.AppendNumber(value);
    return text;
}
} // namespace

LVTRToggleStoryCallback::LVTRToggleStoryCallback() = default;

int16 LVTRToggleStoryCallback::IsLinkStart(ITextModel*, IDataTagAttr* attribute) {
    return attribute ? 1 : 0;
}

int32 LVTRToggleStoryCallback::ProcessLink(ITextModel* model) {
    // The thread's closing character is no text of the tag's: it stays where it is, behind the new
    // text, and the scan goes on past it.
    const int32 textLength = linkLength - linkAtThreadEnd;
    const PMString text = displayMode == 1 ? openLink->GetDisplayText() : openLink->GetSpare();
    if (text.empty() || textLength <= 0) {
        position = linkStart + linkLength;
        return 0;
    }
    int32 start = linkStart;
    int32 result = ReplaceTextRange(model, &start, textLength, text, 0, valueFlag);
    const int32 n = text.CharCount();
    if (result == 0) {
        // ReplaceTextRange got start by address and may have moved it, so the tag is applied from
        // linkStart again, over the n new characters.
        start = linkStart;
        result = ApplyLinkAttribute(model, &start, n, openLink);
    }
    if (result == 0) {
        // With linkStart 10, five characters plus the closing one, and a new text of eight, the
        // scan resumes at 10 + 8 + 1 = 19.
        position = linkStart + n + linkAtThreadEnd;
        rangeEnd = model->TotalLength();
    }
    return result;
}

int32 LVTRToggleStoryCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                               IFrameCallback*) {
    return RunPageItemTextPass(database, item, story, nullptr, nullptr);
}

LVTRTraceStoryCallback::LVTRTraceStoryCallback() = default;

int32 LVTRTraceStoryCallback::ProcessLink(ITextModel*) {
    if (stopped)
        return 0;
    PMString message(kTagAlertKey);
    message.Translate();
    const PMString text = openLink->GetDisplayText();
    const PMString start = Number(linkStart);
    const PMString length = Number(linkLength);
    ReplacePlaceholders(message, &text, &start, &length);
    // The finished message holds text from the document, so it must not be looked up as a string
    // key.
    message.SetTranslatable(kFalse);
    if (!AskYesNoString(message, 1, kTraceAlertIcon))
        stopped = 1;
    return 0;
}
