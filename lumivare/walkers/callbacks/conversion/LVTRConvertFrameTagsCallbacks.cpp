/*
 * Turns tag frames drawn over ordinary frames into links and rule tags on what lies beneath them.
 * The list processor gathers the standard frames; the conversion processor then compares the
 * spread bounds of each tag frame it meets with that list, so the list has to be filled first and
 * stay alive while either runs. FindTagFrameParts locates the parts in the tag frame's text,
 * Convert and SetPageRule store them, and the tag frame is deleted last because its text is still
 * being read until then. Tag frames that match nothing stay in the document and are counted.
 */
#include "walkers/callbacks/conversion/LVTRConvertFrameTagsCallbacks.h"

#include "CAlert.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "WideString.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRMarkerFrames.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRItemGeometry.h"

#include <cmath>
#include <new>

namespace {

constexpr double kPageTagSize = 72;
constexpr double kPageTagTolerance = 1e-8;
// A tag frame may be drawn a little larger or smaller than its frame: up to this on each edge.
constexpr double kMatchTolerance = 1.99999999;
// The link part starts after its four-character opening tag, a rule name one character further.
constexpr int32 kLinkPartOffset = 4;
constexpr int32 kRuleNameOffset = 5;

// Both searches take the first occurrence in the whole text, so a closing tag standing before the
// opening one makes the part absent even if another follows. With offset 5, an opening tag at 0,
// one further character and the name Main put the closing tag at 9: start 5, length 4. With
// nothing between the tags the closing one lies at 4, before the start, and the part is absent.
TagFramePart FindPart(const std::u16string& text, const char16_t* open, const char16_t* close, int32 offset,
                      bool emptyIsAbsent) {
    TagFramePart part;
    const size_t opening = text.find(open);
    if (opening == std::u16string::npos)
        return part;
    const size_t closing = text.find(close);
    const size_t start = opening + static_cast<size_t>(offset);
    if (closing == std::u16string::npos || closing < start || start > text.size())
        return part;
    const size_t length = closing - start;
    // Only the rule parts ask for this: an empty link part still counts as present.
    if (emptyIsAbsent && length == 0)
        return part;
    part.present = true;
    part.start = static_cast<int32>(start);
    part.length = static_cast<int32>(length);
    return part;
}

// A frame at the origin that is 73 wide is no page tag and goes through the ordinary matching
// against standard frames.
bool IsPageTag(const PMRect& bounds) {
    return std::fabs(bounds.left) < kPageTagTolerance && std::fabs(bounds.top) < kPageTagTolerance &&
           std::fabs(bounds.Width() - kPageTagSize) < kPageTagTolerance &&
           std::fabs(bounds.Height() - kPageTagSize) < kPageTagTolerance;
}

// Each edge is compared by itself and the test is strict: edges at 100 and 101.9 match, edges at
// 100 and 102 do not. One edge too far off is enough to fail.
bool BoundsMatch(const PMRect& a, const PMRect& b) {
    return std::fabs(a.top - b.top) < kMatchTolerance && std::fabs(a.bottom - b.bottom) < kMatchTolerance &&
           std::fabs(a.left - b.left) < kMatchTolerance && std::fabs(a.right - b.right) < kMatchTolerance;
}

// A rule tag whose only field is the rule set name, cut to what the tag holds (never inside a
// character).
objectRuleSlugRec RuleTagNamed(const std::u16string& text, const TagFramePart& part) {
    objectRuleSlugRec record{};
    int32 length = part.length;
    if (length > kRuleSetNameMaxLength) {
        length = kRuleSetNameMaxLength;
        // Of a 300-unit name 255 units are kept; if the last of them is the first half of a
        // surrogate pair, its second half has been cut off, so only 254 are kept.
        const char16_t last = text[static_cast<size_t>(part.start + length - 1)];
        if (last >= 0xD800 && last <= 0xDBFF)
            --length;
    }
    // The part's offsets count UTF-16 units, so the cut is made on the UTF-16 text before any
    // conversion. The name is user text and is marked as not to be translated.
    const WideString name(text.substr(static_cast<size_t>(part.start), static_cast<size_t>(length)));
    const PMString ruleName = PMString::FromUTF8(name.GetUTF8String(), PMString::kNoTranslate);
    TLWPMStringToPlatformPString(ruleName, record.ruleName, kRuleSetNameMaxLength);
    return record;
}

// The root UID of a document's database is the document itself. Without a database the answer is
// an empty pointer.
InterfacePtr<IDocument> DocumentOf(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    return database ? InterfacePtr<IDocument>(database, database->GetRootUID(), UseDefaultIID())
                    : InterfacePtr<IDocument>();
}

void DeleteTagFrame(const UIDRef& tagFrame) {
    InterfacePtr<IDocument> document = DocumentOf(tagFrame);
    UIDList items(tagFrame);
    DeletePageItems(document.get(), &items);
}

void SetPageRule(const UIDRef& tagFrame, const std::u16string& text, const TagFramePart& part) {
    // The page lookup takes its item by address, so it works on a copy.
    UIDRef item = tagFrame;
    int32 pageIndex = -1;
    GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    // An index still at -1 means that no page was found for the tag frame, and there is nothing to
    // store the rule on.
    if (pageIndex < 0)
        return;
    InterfacePtr<IDocument> document = DocumentOf(tagFrame);
    objectRuleSlugRec record = RuleTagNamed(text, part);
    // Page tags are numbered from 1.
    RulesSetPageRuleTag(document.get(), pageIndex + 1, &record);
}

// The tag frame's link part becomes the standard frame's frame link, its frame rule the frame's rule
// tag.
void Convert(const UIDRef& tagFrame, const UIDRef& standard) {
    InterfacePtr<IHierarchy> node(tagFrame, UseDefaultIID());
    if (!node || node->GetChildCount() < 1)
        return;
    // The text belongs to the first child in the hierarchy, not to the page item itself, hence the
    // child count test above.
    InterfacePtr<IMultiColumnTextFrame> columns(tagFrame.GetDataBase(), node->GetChildUID(0),
                                                UseDefaultIID());
    InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
    std::u16string text;
    if (!model || !GetFrameStoryText(tagFrame, &text))
        return;
    const TagFrameParts parts = FindTagFrameParts(text);
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    if (parts.link.present && manager) {
        tagDataRec identity;
        // The record is set up here and destroyed below, so a return added in between has to
        // destroy it too.
        InitTagDataRec(&identity, gOperatingMode);
        // The manager takes the range by address; copies keep the found part unchanged.
        int32 start = parts.link.start;
        int32 length = parts.link.length;
        Ptr blob = nullptr;
        int32 tagStart = -1;
        int32 tagLength = -1;
        manager->GetDataTagAt(model.get(), &identity, &start, &length, &blob, &tagStart, &tagLength);
        // Without a blob no link was read from the range, and the standard frame's link is left
        // alone.
        if (blob)
            manager->SetFrameLinkData(standard, &identity, blob);
        DestroyTagDataRec(&identity);
    }
    // The rule is handled apart from the link, so a tag frame may carry either one or both.
    if (parts.frameRule.present) {
        objectRuleSlugRec record = RuleTagNamed(text, parts.frameRule);
        RulesSetItemRuleTag(standard, &record);
    }
}

// A tag frame's own text columns lie where the tag frame lies: they are no frame it can stand for.
bool IsInsideTagFrame(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    return node && node->GetParentUID().IsValid() &&
           IsTaggedTextMarkerFrame(UIDRef(item.GetDataBase(), node->GetParentUID()));
}

// Null stands for both failures, no memory for the object and a status other than 0 after
// construction. A callback that is returned belongs to the caller.
template <typename Callback, typename... Arguments> IFrameCallback* MakeCallback(Arguments... arguments) {
    auto* callback = new (std::nothrow) Callback(arguments...);
    if (callback && callback->GetStatus() != 0) {
        delete callback;
        return nullptr;
    }
    return callback;
}

} // namespace

TagFrameParts FindTagFrameParts(const std::u16string& text) {
    TagFrameParts parts;
    // The second notation is tried only when the first opening tag occurs nowhere. A first opening
    // tag without its closing tag leaves the link absent, even if a complete pair of the second
    // kind follows.
    parts.link = text.find(u"<BT>") != std::u16string::npos
                     ? FindPart(text, u"<BT>", u"</BT>", kLinkPartOffset, false)
                     : FindPart(text, u"<PT>", u"</PT>", kLinkPartOffset, false);
    parts.frameRule = FindPart(text, u"<BR>", u"</BR>", kRuleNameOffset, true);
    parts.pageRule = FindPart(text, u"<PR>", u"</PR>", kRuleNameOffset, true);
    return parts;
}

IFrameCallback* NewCreateFrameListCallback(int16 showProgress, UIDList* list, const PMString& title) {
    return MakeCallback<LVTRCreateFrameListCallback>(showProgress, list, title);
}

IFrameCallback* NewConvertFrameTagsToLinksCallback(int16 showProgress, UIDList* standardFrames,
                                                   const PMString& title) {
    return MakeCallback<LVTRConvertFrameTagsToLinksCallback>(showProgress, standardFrames, title);
}

LVTRCreateFrameListCallback::LVTRCreateFrameListCallback(int16 showProgressFlag, UIDList* frames,
                                                         const PMString& titleKey)
    : ownerName(GetActiveModuleName(), PMString::kNoTranslate), list(frames) {
    FinishConstruction(showProgressFlag, 0, titleKey);
}

int16 LVTRCreateFrameListCallback::IsLinkData(Ptr) {
    return 1;
}

int32 LVTRCreateFrameListCallback::ProcessLink() {
    IDataBase* database = frame.GetDataBase();
    // Location is negative for an item not yet listed, so an item met twice is appended once.
    if (!list || !database || !database->IsValidUID(frame.GetUID()) || list->Location(frame.GetUID()) >= 0 ||
        IsTaggedTextMarkerFrame(frame) || IsInsideTagFrame(frame))
        return 0;
    list->Append(frame.GetUID());
    return 0;
}

LVTRConvertFrameTagsToLinksCallback::LVTRConvertFrameTagsToLinksCallback(int16 showProgressFlag,
                                                                         UIDList* frames,
                                                                         const PMString& titleKey)
    : ownerName(GetActiveModuleName(), PMString::kNoTranslate), standardFrames(frames) {
    FinishConstruction(showProgressFlag, 0, titleKey);
}

LVTRConvertFrameTagsToLinksCallback::~LVTRConvertFrameTagsToLinksCallback() {
    // The progress display is closed before the alert can come up.
    CloseProgress();
    if (unmatchedCount <= 0)
        return;
    PMString message("This document contains ", PMString::kNoTranslate);
    message.AppendNumber(unmatchedCount);
    message.Append(
        PMString(" TLW Tag frame(s) with no corresponding standard frame.", PMString::kNoTranslate));
    CAlert::ErrorAlert(message);
}

int16 LVTRConvertFrameTagsToLinksCallback::IsLinkData(Ptr) {
    return 1;
}

int32 LVTRConvertFrameTagsToLinksCallback::ProcessLink() {
    IDataBase* database = frame.GetDataBase();
    // The pass deletes frames as it goes, so the UID is tested before the item is looked at.
    if (!database || !database->IsValidUID(frame.GetUID()) || !IsTaggedTextMarkerFrame(frame))
        return 0;
    const PMRect bounds = GetItemSpreadBounds(frame);
    // Page tags are settled before the list is searched: they are deleted with or without a page
    // rule and do not count as unmatched.
    if (IsPageTag(bounds)) {
        std::u16string text;
        if (GetFrameStoryText(frame, &text)) {
            const TagFrameParts parts = FindTagFrameParts(text);
            if (parts.pageRule.present)
                SetPageRule(frame, text, parts.pageRule);
        }
        DeleteTagFrame(frame);
        return 0;
    }
    if (!standardFrames)
        return 0;
    // The first listed frame within tolerance takes the tag. Where several standard frames lie on
    // the same spot, the later ones get nothing, and the loop must end here because the tag frame
    // no longer exists.
    for (int32 i = 0; i < standardFrames->Length(); ++i) {
        const UIDRef standard = standardFrames->GetRef(i);
        if (!database->IsValidUID(standard.GetUID()) || !BoundsMatch(GetItemSpreadBounds(standard), bounds))
            continue;
        Convert(frame, standard);
        DeleteTagFrame(frame);
        return 0;
    }
    ++unmatchedCount;
    return 0;
}
