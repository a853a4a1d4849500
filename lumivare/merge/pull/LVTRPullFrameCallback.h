// The pull of frame links: the frame processor that merges the current record into the variable links
// stored on page items. For each item with a link record it settles the link's value (the record of the
// item's page, the rules' changes), then either writes the value as text into a text frame or treats it
// as the name of a file and places that file (picture, PDF page, group picture, article) into the frame.
// It records what it did for the merge report, the asset preflight and the merge's page table.
//
// The file-link steps live in LVTRPullFileLinks.cpp, the text-frame steps in LVTRPullTextValues.cpp.
// While asset tracking is on (a preflight) the pull evaluates everything but never changes the document.
#pragma once

#include "PMString.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "links/LVTRLinkRecord.h"
#include "walkers/assets/LVTRAssetKinds.h"
#include "walkers/callbacks/LVTRFrameCallback.h"
#include "walkers/callbacks/LVTRProcessorLink.h"

class IDFile;
class ITextModel;
struct OpenSource;

// frameKindFilter
constexpr int32 kPullTextFramesOnly = 0;
constexpr int32 kPullOtherFramesOnly = 1;
constexpr int32 kPullAllFrames = 2;

// pullMode: the merge state's process mode.
constexpr int32 kPullModeProcessDocument = 1;
constexpr int32 kPullModeMergePages = 2;
constexpr int32 kPullModeLineTest = 3;

// Link types of an extraction record as the frame pull sees them; other values are files.
constexpr int16 kFrameLinkText = 0;
constexpr int16 kFrameLinkFile = 1;
constexpr int16 kFrameLinkArticle = 2;
constexpr int16 kFrameLinkGroupPicture = 3;
constexpr int16 kFrameLinkModuleFetch = 4;

// placeResult
constexpr int16 kPlacePlaced = 0;
constexpr int16 kPlaceGroupPictureFailed = 1000;
constexpr int16 kPlaceFileDamaged = 1001;
constexpr int16 kPlacePdfPageMissing = 1002;
constexpr int16 kPlaceFileMissing = 20000;

// The rule action that names the PDF page a frame places.
constexpr int16 kRuleActionPdfPage = 30;

class LVTRPullFrameCallback : public LVTRFrameCallback {
public:
    // Without a definition or a source, the definition in effect is used and, while a merge asks for it,
    // its source opened (as the story pull does). The three flags may be null; `key` may be null.
    // GetStatus answers 1 until everything was set up.
    LVTRPullFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                          int32 frameKindFilter, int16* processedFlag, int16* promptPicturesFlag,
                          int16* promptArticlesFlag, RecordDefinition* definition, OpenSource* source,
                          int16 recordState, ConstStringPtr key, int16 valueEncoding);
    ~LVTRPullFrameCallback() override;

    int16 AcceptFrame(UIDRef* item, int16* cancel) override; // slot 5
    int32 EndFrame() override;                               // slot 6
    int16 IsLinkData(Ptr data) override;                     // slot 7
    int32 ProcessLink() override;                            // slot 8
    // Slot 9: the record state and key (256 bytes) the pull used; either may be null.
    virtual void GetRecordKey(int16* state, StringPtr key);

protected:
    // The steps of ProcessLink (LVTRPullFrameCallback.cpp), each passing the engine status on.
    OSErr PrepareFrameLink(bool* proceed, bool* textPath, OSErr status);
    OSErr GetFrameLinkValue(OSErr status);
    OSErr FormatFrameLinkValue(OSErr status);
    OSErr ApplyFrameLinkRules(OSErr status);
    OSErr SettleFrameLinkOutcome(OSErr status);
    OSErr EvaluateFrameLinkBarcode(OSErr status);
    OSErr ReportFrameLink(OSErr status);

    // File links (LVTRPullFileLinks.cpp).
    OSErr ResolveFrameLinkFile(OSErr status);
    OSErr FillFileFrame(OSErr status);
    // `cancel` receives whether the user stopped the walk at the prompt (may be null).
    int16 CheckLinkFileFound(bool place, bool track, bool prompt, bool embed, int16* cancel);
    int16 PlaceFrameLinkFile(bool embed);
    int16 PlaceArticleText(const IDFile& file);
    uint8 UseMissingAssetSubstitute();
    void ApplyEmptyValueOption();
    int16 ReadPlacedFilePath();
    // Counts a use of an asset by the current frame, only while assets are tracked.
    void RecordFrameAssetUse(int32 index, int32 page, int32 cropTo, int16 transparent);

    // Values into text frames (LVTRPullTextValues.cpp).
    OSErr FillTextFrame(OSErr status);
    OSErr ReplaceFrameText(ITextModel* story, OSErr status);
    OSErr FillTwoDBarcodeFrame(ITextModel* story, OSErr status);

    // Shared by the steps.
    bool WritesDocument() const { return updateValues && hasValue && !trackAssets && !locked; }
    void SetCancelBit();
    void FreeValue();
    // Expands field placeholders in `value` for `recordNumber`.
    void ExpandValuePlaceholders();

    int32 frameKindFilter = kPullAllFrames;
    RecordDefinition* definition = nullptr;
    OpenSource* dataSource = nullptr;
    int16 recordState = 0;
    int16 valueEncoding = 0;
    Str255 recordKey = {0};
    ProcessorLinkRecord linkRecord;
    uint8 updateValues = 0;
    uint8 trackAssets = 0;
    uint8 hasValue = 0;
    uint8 deleteFrame = 0;
    uint8 locked = 0;
    uint8 associate = 0;
    uint8 barcodeFile = 0;
    int16 valueStatus = 0;
    AssetFetchInfo fetchInfo;
    int32 assetIndex = -1;
    uint8 fileFound = 0;
    int32 assetKind = kAssetGenericFile;
    Ptr value = nullptr;
    int32 valueLength = 0;
    ExtractionRecord* extractionRecord = nullptr;
    StyleRecord* styleRecord = nullptr;
    Str255 usedKey = {0};
    int16 picturePosition = 0;
    int16 horizontalAlign = 0;
    int16 verticalAlign = 0;
    int16 placeResult = kPlacePlaced;
    int32 pdfPage = -1;
    int32 pdfCropTo = 0;
    int16 pdfTransparent = 0;
    int32 pullMode = 0;
    int32 recordNumber = -1;
    RuleActionList* frameRules = nullptr;
    RuleActionList* linkRules = nullptr;
    struct PriceAttributes {
        PMReal pointSize = 12;
        PMReal baselineShift = 0;
        PMReal kerning = 0;
    } priceAttributes;
    PMString oldText;
    PMString newText;
    int16 linkProcessed = 0;
    int16* processedFlag = nullptr;
    int16* promptArticlesFlag = nullptr;
    int16* promptPicturesFlag = nullptr;
    int32 textStart = 0;
    int32 textEnd = 0;
    int32 textTail = 0;
    int16 barcodeResult = 0;
    int16 barcodeFlag = 0;

private:
    void ResetLinkState();
    OSErr SettleMagicKey(int16 kind, bool* proceed, OSErr status);
    void ReadFramePdfPageFromRules();
};

// Merges the current record into one page item and its children, the frame pull and the text pull
// made for each item (a graphic frame's link, a text frame's story, the text on a path). 1 when the
// pulls cannot be made or a text frame's story is missing; otherwise the item's result.
int32 PullPageItem(const UIDRef& item);
