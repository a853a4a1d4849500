/*
 * Checks the items of a document that carry no links for overset text, page number markers,
 * outdated or missing pictures and missing PDF fonts, and passes each problem to the merge's
 * routines. A frame and a text processor share one found flag: accepting a frame clears it,
 * EndFrame adds the frame's own result, and EndStory adds the story's and tests the text only if
 * the flag is still 0. The frame pass must therefore come before the text pass of the same item.
 * Both factories return an object the caller owns, or null.
 */
#include "walkers/callbacks/reports/LVTRResourceCheckCallbacks.h"

#include "HostIDs.h"
#include "IDataBase.h"
#include "IFontMgr.h"
#include "IHierarchy.h"
#include "IPDFFontList.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTextConversions.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRFrameContent.h"

#include <new>

// Set to 1 by the first unlinked story with a marker and set back to 0 whenever a text processor
// is built, so it has to be read before the next check begins.
int8 pageNumberMarkersFound = 0;

namespace {

// The host's automatic page number and section marker characters.
constexpr UTF16TextChar kAutoPageNumberChar = 24;
constexpr UTF16TextChar kSectionMarkerChar = 25;
// The font manager's option that answers a name without falling back to another font.
constexpr int32 kFontExactNameOption = 0x40000000;
// The kind and flag of a link-resource issue that names a missing font.
constexpr int32 kMissingFontIssueKind = 2;
constexpr int32 kMissingFontIssueFlag = 1;

// The link flag the two processors of one resource check share.
int16 gResourceCheckFound = 0;

// The item is taken by value because the lookup gets its address and may change it; the caller's
// reference stays as it was.
void PageNameOf(UIDRef item, Str255 pageName) {
    int32 pageIndex = -1;
    pageName[0] = 0;
    GetPageItemPageInfo(&item, &pageIndex, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
}

bool HoldsPageNumberMarker(ITextModel* model) {
    // Leaves out the last character, the story's own closing return. A story of length 1 is empty
    // and the loop does not run.
    const int32 end = model->TotalLength() - 1;
    for (int32 at = 0; at < end; ++at) {
        const UTF16TextChar c = model->GetChar(at);
        if (c == kAutoPageNumberChar || c == kSectionMarkerChar)
            return true;
    }
    return false;
}

bool IsGraphicFrameItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    // Without the utility interface the answer is false, and the frame's picture and fonts are
    // then not examined.
    return types && types->IsGraphicFrame(item);
}

} // namespace

IFrameCallback* NewCheckResourcesFrameCallback(int16 showProgress, int32 total, const PMString& title) {
    // Only this factory resets the shared flag. The text factory leaves it alone, so building the
    // text processor second does not lose a result.
    gResourceCheckFound = 0;
    auto* callback =
        new (std::nothrow) LVTRCheckRsrcsFrameCallback(showProgress, total, title, &gResourceCheckFound);
    // The allocation gives null instead of throwing, and an object that reports a failed
    // construction is deleted here, so callers need only test for null.
    if (callback && callback->GetStatus() != 0) {
        delete callback;
        return nullptr;
    }
    return callback;
}

IStoryCallback* NewCheckResourcesTextCallback(const PMString& title, uint8 textFlag) {
    // Built with no progress of its own, and with any non-zero textFlag reduced to 1.
    auto* callback =
        new (std::nothrow) LVTRCheckRsrcsTextCallback(0, 0, title, &gResourceCheckFound, textFlag ? 1 : 0);
    if (callback && callback->GetStatus() != 0) {
        delete callback;
        return nullptr;
    }
    return callback;
}

LVTRCheckRsrcsTextCallback::LVTRCheckRsrcsTextCallback(int16 showProgressFlag, int32 progressTotal,
                                                       const PMString& titleKey, int16* foundOut,
                                                       int16 checkPages)
    : LVTRCheckForTextLinksCallback(showProgressFlag, progressTotal, titleKey, foundOut),
      checkPageNumbers(checkPages) {
    pageNumberMarkersFound = 0;
}

int32 LVTRCheckRsrcsTextCallback::EndStory(ITextModel* model) {
    // Combined with OR, so a link found earlier in the frame is not lost when this story has none.
    if (found)
        *found |= foundHere;
    const bool linked = found ? *found != 0 : foundHere != 0;
    int32 result = 0;
    if (!linked && model) {
        int16 overset = 0;
        result = IsStoryOverset(model, 0, &overset);
        if (result == 0 && overset) {
            Str255 pageName;
            PageNameOf(linkFrame, pageName);
            GetMergeRoutines().addTextFrameResourceIssue(pageName);
        }
        // Once one marker has been found, later stories are not searched, which saves reading them
        // character by character.
        if (checkPageNumbers && !pageNumberMarkersFound && HoldsPageNumberMarker(model))
            pageNumberMarkersFound = 1;
    }
    // Cleared for the next story; otherwise one linked story would make all later ones count as
    // linked.
    foundHere = 0;
    return result;
}

int32 LVTRCheckRsrcsTextCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                                  IFrameCallback* frame) {
    return RunPageItemTextPass(database, item, story, frame, cancelFlag);
}

LVTRCheckRsrcsFrameCallback::LVTRCheckRsrcsFrameCallback(int16 showProgressFlag, int32 progressTotal,
                                                         const PMString& titleKey, int16* foundOut)
    : LVTRCheckForFrameLinksCallback(showProgressFlag, progressTotal, titleKey, foundOut) {}

int16 LVTRCheckRsrcsFrameCallback::AcceptFrame(UIDRef*, int16*) {
    // Starts each frame afresh, so that a link in one item does not keep the next from being
    // checked.
    if (found)
        *found = 0;
    return 1;
}

int32 LVTRCheckRsrcsFrameCallback::EndFrame() {
    if (found)
        *found |= foundHere;
    int32 result = 0;
    // Uses the frame's own result, not the shared flag, and limits the picture checks to graphic
    // frames.
    if (foundHere == 0 && IsGraphicFrameItem(frame)) {
        int32 linkStatus = 0;
        Str255 name = {0};
        // A non-zero answer means no usable link status, and then neither the picture nor its
        // fonts are reported.
        if (GetFrameContentLinkStatus(frame, &linkStatus, name) == 0) {
            if (linkStatus == kFrameLinkOutOfDate || linkStatus == kFrameLinkMissing) {
                Str255 pageName;
                PageNameOf(frame, pageName);
                GetMergeRoutines().addPlacedPictureIssue(name, pageName, 0, linkStatus);
            }
            // Runs for an up-to-date picture as well, since its fonts can be missing all the same.
            // Its result becomes that of the frame.
            result = CheckPlacedFonts();
        }
    }
    foundHere = 0;
    return result;
}

int16 LVTRCheckRsrcsFrameCallback::CheckPlacedFonts() {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    // The one case that answers 1; an empty frame, other content or an unavailable interface gives
    // 0.
    if (!node)
        return 1;
    if (node->GetChildCount() < 1)
        return 0;
    // Only the first child is taken as the placed content.
    const UIDRef content(frame.GetDataBase(), node->GetChildUID(0));
    // The font list is asked for only when the content is a placed PDF.
    if (frame.GetDataBase()->GetClass(content.GetUID()) != kPDFItemBoss)
        return 0;
    InterfacePtr<IPDFFontList> fonts(content, UseDefaultIID());
    InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!fonts || !manager)
        return 0;
    for (int32 i = 0; i < fonts->GetFontCount(); ++i) {
        const PMString name = fonts->GetNthFontName(i);
        // The exact-name option matters: with a substitute font in the answer, a missing font
        // would look present. The pointer takes over the reference from QueryFont and releases it
        // on each turn.
        InterfacePtr<IPMFont> font(manager->QueryFont(name, 0, kFontExactNameOption, 0, 0));
        if (font)
            continue;
        Str255 utf8Name = {0};
        TLWPMStringToUTF8PString(name, utf8Name, sizeof utf8Name);
        // One issue is added per missing name, and the loop goes on, so a PDF lacking three fonts
        // gives three issues.
        GetMergeRoutines().addLinkResourceIssue(utf8Name, nullptr, kMissingFontIssueKind,
                                                kMissingFontIssueFlag);
    }
    return 0;
}
