// The pull of text links: the story processor that merges the current record into the variable links
// of a story. For each link it settles the link's key, fetches and prepares the field value, runs the
// link's rule, puts the value in place of the link's text (the link attribute stays on the new text),
// formats prices and applies the text actions the rule asked for; at the end of a story it removes
// the lines that deleted placeholders left empty and hands the story on (variable tables, copy-fit,
// overset log, action frames).
//
// While asset tracking is on the pull evaluates everything but never changes the text.
#pragma once

#include "IDFile.h"
#include "IDataBase.h"
#include "PMString.h"
#include "WideString.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "links/LVTRLinkRecord.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

class IFrameCallback;
struct OpenSource;

// The key a link whose key comes from another link keeps when no such link is found.
constexpr const char* kNoLinkKey = "<No Link>";
// The pull's own failures.
constexpr OSErr kPullMemoryErr = 113;
constexpr OSErr kPullImportErr = 348;
constexpr OSErr kPullImportTransTableErr = 262;
constexpr OSErr kPullExportTransTableErr = 264;
// Value statuses of a link.
constexpr int16 kPullValueFound = 0;
constexpr int16 kPullLookupError = -1;
constexpr int16 kPullRecordNotFound = -2;
constexpr int16 kPullEmptyValue = -3;
constexpr int16 kPullStop = -6;

// Lines that deleted placeholders may have left empty: four inline, then a heap array that grows by
// half whenever it is full.
struct PullEmptyLine {
    int32 index; // a text index in the line
    int16 flags; // bit 0: delete the line whatever it holds
};
class PullEmptyLineList {
public:
    PullEmptyLineList() = default;
    PullEmptyLineList(const PullEmptyLineList&) = delete;
    PullEmptyLineList& operator=(const PullEmptyLineList&) = delete;
    ~PullEmptyLineList();

    int32 Count() const { return count; }
    const PullEmptyLine& At(int32 i) const { return Items()[i]; }
    PullEmptyLine& Last() { return Items()[count - 1]; }
    // False when memory ran out (the list is then as it was).
    bool Append(const PullEmptyLine& line);
    void RemoveLast() { --count; }

private:
    PullEmptyLine* Items() { return heap ? heap : inlineItems; }
    const PullEmptyLine* Items() const { return heap ? heap : inlineItems; }

    PullEmptyLine inlineItems[4] = {};
    PullEmptyLine* heap = nullptr;
    int32 count = 0;
    int32 capacity = 4;
};

class LVTRPullStoryCallback : public LVTRLinkProcessor<LVTRStoryCallback> {
public:
    // Without a definition or a source, the definition in effect is used and, while a merge runs or a
    // record range is open, its source opened. `changedOut` (may be null) collects the stories changed;
    // `secondContext` is kept for the caller; `missingFileAnswer` (may be null) is the word through which
    // the reader of linked text files remembers the user's answer about missing files. `key` may be
    // null. GetStatus answers 1 until everything was set up.
    LVTRPullStoryCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                          int16* changedOut, int16* secondContext, int16* missingFileAnswer,
                          RecordDefinition* definition, OpenSource* source, int16 recordState,
                          ConstStringPtr key, int16 utf8Values);
    ~LVTRPullStoryCallback() override;

    int16 BeginStory(ITextModel* model, int32* start, int32* length) override;
    int32 EndStory(ITextModel* model) override;
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

    // The record state and key (256 bytes) the pull used; either may be null.
    virtual void GetRecordKey(int16* state, StringPtr key);
    // One anchored item of a story: the frame processor and then this processor over its text; a group
    // passes each of its frames on.
    virtual int32 ProcessInlineItem(IDataBase* database, UID item, IFrameCallback* frameCallback,
                                    IStoryCallback* storyCallback);

protected:
    // The price formatting of the link just replaced (LVTRPriceFormat.cpp).
    void SaveLinkCharacterAttributes(ITextModel* model, int32 offset);
    void ReapplyLinkCharacterAttributes(ITextModel* model);
    OSErr FormatPriceText(ITextModel* model, OSErr status);
    OSErr ApplyPriceAttributes(ITextModel* model, OSErr status);

    // The steps of ProcessLink, each passing the engine status on.
    OSErr ResolvePullLinkKey(ITextModel* model, bool* process, OSErr status);
    int32 ChoosePullRecord(ITextModel* model, OSErr* status);
    OSErr FetchPullValue(int32 recordNumber, OSErr status);
    OSErr PreparePullValue(OSErr status);
    OSErr ApplyPullLinkRules(OSErr status);
    void TallyPullOutcome();
    void CaptureLinkText(ITextModel* model);
    OSErr EvaluatePullBarcode(OSErr status);
    OSErr ReplaceLinkText(ITextModel* model, OSErr status);
    OSErr ApplyTextActions(ITextModel* model, OSErr status);
    OSErr ReportPulledLink(OSErr status);

    OpenSource* dataSource = nullptr;
    int16 recordState = 0;
    int16 utf8Values = 0;
    Str255 recordKey = {0};

    // Per link.
    uint8 applyLinks = 0;
    uint8 hasValue = 0;
    uint8 deletePlaceholder = 0;
    uint8 locked = 0;
    uint8 associated = 0;
    uint8 resetStyles = 0;
    uint8 replacementPending = 0;
    uint8 priceDetected = 0;
    int16 deleteLineMode = 0;
    uint8 assetTracking = 0;
    int16 valueStatus = 0;

    struct LinkedFile {
        int32 index = -1;
        PMString name;
        IDFile file;
    } linkedFile;

    struct FetchBlock {
        Ptr value = nullptr;
        int32 length = 0;
        ExtractionRecord* extractionRecord = nullptr;
        StyleRecord* styleRecord = nullptr;
        int32 recordSelection = 1;
        int32 recordNumber = -1;
        int16 status = -1;
    } fetch;

    int32 pricePart = 0;
    RuleActionList* actionList = nullptr;

    // The number part's character attributes, saved before the value replaces the link's text.
    struct SavedAttributes {
        int32 fontUID = 0;
        PMReal pointSize = 12;
        PMReal baselineShift = 0;
        PMReal kerning = 0;
    } savedAttributes;

    WideString oldText;
    WideString newText;
    PullEmptyLineList emptyLines;
    int16 storyChanged = 0;
    int16* changedOut = nullptr;
    int16* secondContext = nullptr;
    int16* missingFileAnswer = nullptr;
    int32 decimalDigits = 0;
    int16 barcodeResult = 0;
    int16 isBarcode = 0;

private:
    void ResetLinkState();
    void FreeValue();
    // The link's text range [linkStart, LinkTextEnd()).
    int32 LinkTextEnd() const { return linkStart + linkLength - linkAtThreadEnd; }
    // The text of the link's current value (platform bytes, or UTF-8 where values are UTF-8).
    PMString ValueText() const;
    // Moves rangeEnd and total by a change of the text's length.
    void MoveRangeBy(int32 change);
    void SetCancelBit();
    // Expands field placeholders in the value, for the record and the link's frame.
    void ExpandValuePlaceholders();
    OSErr SettleMagicKey(ITextModel* model, const ExtractionRecord* extraction, bool* process, OSErr status);
    OSErr DeleteLinkPlaceholder(ITextModel* model, OSErr status);
    OSErr ReplaceLinkTextWith(ITextModel* model, const PMString& text);
    void RemoveEmptyLines(ITextModel* model);
    OSErr FinishChangedStory(ITextModel* model, OSErr status);
};
