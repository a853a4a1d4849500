/*
 * Collects report entries for text links, frame links and overset frames, and removes link
 * information from text and frames. The report processors decode a link in their link test and
 * hand it, with its item and page name, to the merge's routines; LastStatus runs through these
 * calls, so the first failure stops further entries while the walk itself goes on. The overset
 * report builds on the frame-link report but accepts frames without a link and examines their
 * story instead. The removal processors use neither the record definition nor LastStatus and
 * report failure through their return value.
 */
#include "walkers/callbacks/reports/LVTRReportCallbacks.h"

#include "ITagAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextQueries.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRStoryText.h"
#include "walkers/document/LVTRTextFrameThreads.h"

namespace {

// The page of an item: its 0-based index in the document's page list (-1 on no page) and its name.
// An anchored item is looked up through the frame that shows its anchor; the item itself is kept.
int32 PageOfItem(const UIDRef& item, StringPtr pageName) {
    UIDRef lookedUp = item;
    int32 pageIndex = -1;
    // An empty Pascal string and index -1 are set beforehand, because the status of the lookup is
    // not examined and these are the values for an item on no page.
    pageName[0] = 0;
    GetPageItemPageInfo(&lookedUp, &pageIndex, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
    return pageIndex;
}

} // namespace

PMString CutTextAtUnits(const PMString& text, int32 count) {
    if (text.CharCount() <= count)
        return text;
    // Reached only when the text is longer than count. It needs a count of at least 1, since the
    // last kept unit is read at count - 1.
    const UTF16TextChar last = text[count - 1];
    // Units D800 to DBFF open a surrogate pair. With a count of 72 and such a unit at index 71,
    // the cut falls after 71 units, so the pair is dropped whole.
    const bool highHalf = last >= 0xD800 && last <= 0xDBFF;
    return text.Substring(0, highHalf ? count - 1 : count);
}

LVTRVarLnkRptTextCallback::LVTRVarLnkRptTextCallback(int16 showProgressFlag, int32 progressTotal,
                                                     const PMString& titleKey) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey, true);
}

int16 LVTRVarLnkRptTextCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    return IsDecodedLinkRun(model, attribute, position, runLength, ownerName, &link);
}

int32 LVTRVarLnkRptTextCallback::ProcessLink(ITextModel*) {
    if (LastStatus == 0) {
        const UIDRef item = GetLinkFrame();
        Str255 pageName;
        PageOfItem(item, pageName);
        // The range is passed as the scan found it, including a closing character of the thread.
        // The returned status replaces LastStatus and so decides whether later links are added.
        LastStatus = GetMergeRoutines().addVarLinkReportRecord(definition, &link, item, linkStart, linkLength,
                                                               pageName, LastStatus);
    }
    // Moves on even when no entry was made, so the scan gets past the link in either case.
    position = linkStart + linkLength;
    return 0;
}

int32 LVTRVarLnkRptTextCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                                 IFrameCallback* frame) {
    return RunPageItemTextPass(database, item, story, frame, cancelFlag);
}

LVTRRemoveInfoCallback::LVTRRemoveInfoCallback(int16 showProgressFlag, int32 progressTotal,
                                               const PMString& titleKey)
    : ownerName(GetActiveModuleName(), PMString::kNoTranslate) {
    FinishConstruction(showProgressFlag, progressTotal, titleKey);
}

int16 LVTRRemoveInfoCallback::IsLinkStart(ITextModel*, IDataTagAttr* attribute) {
    // Compared with the owner name taken when the processor was built; a change of the active
    // module during a walk has no effect on it.
    return attribute && attribute->GetOwner() == ownerName ? 1 : 0;
}

int32 LVTRRemoveInfoCallback::ProcessLink(ITextModel* model) {
    int32 start = linkStart;
    // The whole link length is used, closing character included, because only the attribute is
    // taken off and no text is deleted.
    const int32 result = ClearLinkAttribute(model, &start, linkLength, GetLinkAttributeClassID());
    // The text keeps its length, so the old range still gives the right place to continue.
    position = linkStart + linkLength;
    return result;
}

int32 LVTRRemoveInfoCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                              IFrameCallback* frame) {
    return RunPageItemTextPass(database, item, story, frame, nullptr);
}

LVTRVarLnkRptFrameCallback::LVTRVarLnkRptFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                       const PMString& titleKey, int32 kind)
    : frameKind(kind) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey, true);
}

int16 LVTRVarLnkRptFrameCallback::AcceptFrame(UIDRef* item, int16*) {
    // A null item is refused before it is dereferenced.
    return item ? AcceptFrameKind(*item, frameKind) : 0;
}

int16 LVTRVarLnkRptFrameCallback::IsLinkData(Ptr data) {
    return IsDecodedLinkData(data, &link);
}

int32 LVTRVarLnkRptFrameCallback::ProcessLink() {
    // Decodes into link, which the entry in ProcessLink is made from.
    if (LastStatus != 0)
        return 0;
    Str255 pageName;
    PageOfItem(frame, pageName);
    LastStatus =
        GetMergeRoutines().addVarLinkReportRecord(definition, &link, frame, -1, -1, pageName, LastStatus);
    return 0;
}

LVTROversetTxtRptFrameCallback::LVTROversetTxtRptFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                               const PMString& titleKey, int32 kind)
    : LVTRVarLnkRptFrameCallback(showProgressFlag, progressTotal, titleKey, kind) {}

int16 LVTROversetTxtRptFrameCallback::IsLinkData(Ptr) {
    // The data is not decoded here, so link says nothing about the current frame and ProcessLink
    // works from frame alone.
    return 1;
}

int32 LVTROversetTxtRptFrameCallback::ProcessLink() {
    UIDRef storyRef;
    GetTextFrameStoryRef(&storyRef, frame, 0, nullptr);
    // A frame from which no text model can be had is passed over with 0, not treated as an error.
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!story)
        return 0;
    int16 overset = 0;
    const int32 result = IsStoryOverset(story.get(), 0, &overset);
    // The overset test comes before the look at LastStatus, so a failure of the test is still
    // returned after entries have stopped.
    if (result != 0 || !overset || LastStatus != 0)
        return result;
    PMString text;
    GetTextFrameText(frame, &text, 0, 0);
    int8 hasLinks = 0;
    const int32 linksStatus = PageItemHasLinks(frame, &hasLinks);
    const int16 copyFitTag = FitFrameHasTag(frame) ? 1 : 0;
    Str255 pageName;
    // The page number the user reads: the page's place in the document from 1, 0 on no page.
    const int32 page = PageOfItem(frame, pageName) + 1;
    // The entry is added before linksStatus is stored: a failed link test still leaves this frame
    // in the report but keeps later frames out.
    LVTRDialogs().AddOversetReportEntry(frame, CutTextAtUnits(text, kOversetReportTextLength), hasLinks,
                                        copyFitTag, page);
    LastStatus = static_cast<int16>(linksStatus);
    return result;
}

LVTRRemoveInfoFrameCallback::LVTRRemoveInfoFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                         const PMString& titleKey) {
    FinishConstruction(showProgressFlag, progressTotal, titleKey);
}

int16 LVTRRemoveInfoFrameCallback::IsLinkData(Ptr data) {
    // Non-null data means the frame carries a link; only without it is the rule tag looked for.
    if (data)
        return 1;
    return HasActiveRuleTag(frame);
}

int32 LVTRRemoveInfoFrameCallback::ProcessLink() {
    // Null data of length 0 takes the place of the frame link. This also runs for an item accepted
    // only for its rule tag.
    WriteSlugRecord(frame, kSlugOnPageItem, kSlugFrameLink, nullptr, 0,
                    GetSlugRecordMode(kSlugFrameLink, gOperatingMode));
    // Done after the link is gone, so a refusal here affects the return value only.
    return RulesRemoveItemRuleTag(frame) != 0 ? 1 : 0;
}
