/*
 * Rewrites the text of links in place: the proof replaces it with a text naming the link, the
 * optimiser shortens it to one character. IsLinkStart decodes the tag at the current position into
 * link, and ProcessLink then works from that record, so the two must run in this order for the
 * same tag. Each change in length is carried into total, rangeEnd and linkLength before position
 * moves behind the link; otherwise the scan would skip text or read past the end. The optimiser
 * reuses the proof's link test and page-item pass, and adds a barcode test and a lookup in the
 * record definition.
 */
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"

#include "ITextModel.h"
#include "InterfacePtr.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"
#include "walkers/document/LVTRTextFrameThreads.h"

int16 showLinkKeys = 0;

namespace {

constexpr char kLeftChevronKey[] = "0x1B9B00kLVTRLeftChevronStringKey";
constexpr char kRightChevronKey[] = "0x1B9B00kLVTRRightChevronStringKey";

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

} // namespace

int16 IsClaimedBarcodeFrame(const UIDRef& item) {
    uint8 extra = 0;
    // The module's own answer is not enough: an item it recognises without setting extra counts as
    // unclaimed.
    return Is2DBarcodeFrame(item, 0, &extra) != 0 && extra != 0 ? 1 : 0;
}

PMString MakeProofText(const dbLinkRec& link) {
    PMString text = Translated(kLeftChevronKey);
    PMString name;
    TLWPlatformPStringToPMString(name, link.extractionRecord, 0);
    text.Append(name);
    // The key is a Pascal string with its length in the first byte, so only the exact key "1"
    // matches; "12" has length 2 and is shown in brackets.
    const bool keyOne = link.key[0] == 1 && link.key[1] == '1';
    if (!keyOne || showLinkKeys != 0) {
        PMString key;
        TLWPlatformPStringToPMString(key, link.key, 0);
        text.Append("(");
        text.Append(key);
        text.Append(")");
    }
    text.Append(Translated(kRightChevronKey));
    // The text now contains a record name and perhaps a key, so it must not go through translation
    // again.
    text.SetTranslatable(kFalse);
    return text;
}

int16 IsLinkContentKept(const dbLinkRec& link, const ExtractionRecord& record) {
    return link.locked || record.locked ? 1 : 0;
}

LVTRProofStoryCallback::LVTRProofStoryCallback(int16 showProgressFlag, int32 progressTotal,
                                               const PMString& titleKey) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey);
}

int16 LVTRProofStoryCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    // Fills link as a side effect; ProcessLink reads the names and the lock from it.
    return IsDecodedLinkRun(model, attribute, position, runLength, ownerName, &link);
}

int32 LVTRProofStoryCallback::ProcessLink(ITextModel* model) {
    // The thread's closing character stays after the proof text; all before it but the first
    // character goes, and that one becomes the proof text, which so keeps the link's attributes.
    const int32 textLength = linkLength - linkAtThreadEnd;
    if (LastStatus == 0 && textLength > 0) {
        // Taken before the deletion, so that the difference further down covers both edits.
        const int32 before = model->TotalLength();
        if (textLength > 1) {
            // Deletion starts at the second character. For linkStart 10 and linkLength 6 with a
            // closing character, textLength is 5 and the four characters from 11 go.
            int32 start = linkStart + 1;
            DeleteTextRange(model, &start, textLength - 1);
        }
        int32 start = linkStart;
        if (ReplaceTextRange(model, &start, 1, MakeProofText(link), 0, valueFlag) == 0) {
            // Measured on the story, so a deletion that failed cannot leave the scan out of step.
            const int32 change = model->TotalLength() - before;
            // Continuing that example, a proof text of eight characters gives -4 + 7 = 3, so
            // linkLength becomes 9: the proof text and the closing character.
            total += change;
            rangeEnd += change;
            linkLength += change;
        }
    }
    // Also reached when nothing was changed, so a skipped link is still left behind and the scan
    // cannot meet it again.
    position = linkStart + linkLength;
    return 0;
}

int32 LVTRProofStoryCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                              IFrameCallback* frame) {
    return RunPageItemTextPass(database, item, story, frame, cancelFlag);
}

LVTROptimizeStoryCallback::LVTROptimizeStoryCallback(int16 showProgressFlag, int32 progressTotal,
                                                     const PMString& titleKey)
    : LVTRProofStoryCallback(0, 0, PMString()) {
    // The base was built with no progress and no title; this call passes the caller's values, and
    // its last argument asks for the record definition that ProcessLink searches.
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey, true);
}

int16 LVTROptimizeStoryCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    // The test is made on the first frame that shows the text, so one answer holds for every link
    // of the story.
    UIDRef first;
    GetFirstFrameOfText(&first, model);
    if (IsClaimedBarcodeFrame(first))
        return 0;
    return LVTRProofStoryCallback::IsLinkStart(model, attribute);
}

int32 LVTROptimizeStoryCallback::ProcessLink(ITextModel* model) {
    if (LastStatus == 0) {
        // Cleared first, so that a lookup which finds nothing cannot leave the record of the
        // previous link in use.
        extractionRecord = nullptr;
        LastStatus =
            FindExtractionRecordByName(definition, link.extractionRecord, &extractionRecord, LastStatus);
        // n is the link's text without its thread's closing character; a link of that character alone
        // has nothing to cut.
        const int32 n = linkLength - linkAtThreadEnd;
        if (extractionRecord && !IsLinkContentKept(link, *extractionRecord) &&
            extractionRecord->nodata != 1 && n > 0) {
            // A single character is already the wanted result. It counts as cut, and the change
            // below then comes to 0.
            bool cut = n < 2;
            if (!cut) {
                int32 start = linkStart + 1;
                // The attribute comes off the tail before the tail is deleted. If either step
                // fails, cut stays false and the recorded lengths keep their old values.
                cut = ClearLinkAttribute(model, &start, n - 1, GetLinkAttributeClassID()) == 0;
                start = linkStart + 1;
                cut = cut && DeleteTextRange(model, &start, n - 1) == 0;
            }
            if (cut) {
                // With linkLength 6 and a closing character, n is 5, four characters go, and the
                // change is 1 + 1 - 6 = -4.
                const int32 change = linkAtThreadEnd + 1 - linkLength;
                total += change;
                rangeEnd += change;
                linkLength = linkAtThreadEnd + 1;
            }
        }
        // A link the definition does not know is passed over, not an error of the walk.
        LastStatus = 0;
    }
    position = linkStart + linkLength;
    return 0;
}
