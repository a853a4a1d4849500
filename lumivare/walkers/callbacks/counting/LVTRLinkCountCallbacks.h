// The processors that count a document's links and collect what a merge must know of them before it
// starts: the highest numeric key, whether consecutive numbers and barcodes are used, article links,
// links read through an import filter, group pictures and the frames that rules move or restyle. Each
// text processor has a frame twin; the callers run both over the same document. None of them changes
// the document.
//
// Every output pointer may be null; a null output is not written. Outputs accumulate over the walk.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

struct ExtractionRecord;
struct RecordDefinition;

// Counts the active module's text links, or only those whose extraction record is named `nameFilter`
// (a Pascal string, compared byte for byte) when it is given.
class LVTRGetLvTextLinkCountCallback : public LVTRLinkStoryCallback {
public:
    // GetStatus answers 1 when memory ran out.
    LVTRGetLvTextLinkCountCallback(int16 showProgressFlag, int32* linkCount, const PMString& titleKey,
                                   ConstStringPtr nameFilter);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

protected:
    int32* linkCount = nullptr;
    ConstStringPtr nameFilter = nullptr;
};

class LVTRGetLvFrameLinkCountCallback : public LVTRLinkFrameCallback {
public:
    LVTRGetLvFrameLinkCountCallback(int16 showProgressFlag, int32* linkCount, const PMString& titleKey,
                                    int32 frameKind, ConstStringPtr nameFilter);

    int16 AcceptFrame(UIDRef* item, int16* cancel) override;
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    int32* linkCount = nullptr;
    int32 frameKind = 2;
    ConstStringPtr nameFilter = nullptr;
};

// What the link parameters of one link say, shared by both twins.
struct LinkParameterOutputs {
    int32* linkCount = nullptr;
    int32* highestKey = nullptr;
    int16* usesConsecutiveNumber = nullptr;
    int16* usesBarcode = nullptr;
    int32* articleCount = nullptr;
    int32* importFilterCount = nullptr;
    PMString* firstArticleName = nullptr;
    PMString* firstImportFilterName = nullptr;
};

class LVTRGetTrTextParamsCallback : public LVTRLinkStoryCallback {
public:
    // GetStatus answers 1 without the record definition in effect or when memory ran out.
    LVTRGetTrTextParamsCallback(int16 showProgressFlag, int32* linkCount, int32* highestKey,
                                int16* usesConsecutiveNumber, int16* usesBarcode, const PMString& titleKey,
                                int32* articleCount, int32* actionFrameCount, int32* importFilterCount,
                                PMString* firstArticleName, PMString* firstImportFilterName);

    int32 EndStory(ITextModel* model) override;
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    // 1 (the story's pass stops) for a link whose extraction record the definition lacks.
    int32 ProcessLink(ITextModel* model) override;

protected:
    LinkParameterOutputs outputs;
    int32* actionFrameCount = nullptr;
    ExtractionRecord* extractionRecord = nullptr;
};

class LVTRGetTrFrameParamsCallback : public LVTRLinkFrameCallback {
public:
    LVTRGetTrFrameParamsCallback(int16 showProgressFlag, int32* linkCount, int32* highestKey,
                                 const PMString& titleKey, int32 frameKind, int16* usesConsecutiveNumber,
                                 int16* usesBarcode, int16* usesGroupPicture, int32* articleCount,
                                 int32* importFilterCount, PMString* firstArticleName,
                                 PMString* firstImportFilterName, int32* moveToLayerCount,
                                 PMString* first2DBarcodeReadName, int16* hasFrameContent,
                                 int16* hasAppearanceRule, int16* hasLostInline);

    int16 AcceptFrame(UIDRef* item, int16* cancel) override;
    int16 IsLinkData(Ptr data) override;
    // 1 (the walker goes on with the next item) for a link whose extraction record is missing.
    int32 ProcessLink() override;

protected:
    LinkParameterOutputs outputs;
    int32 frameKind = 2;
    int16* usesGroupPicture = nullptr;
    int32* moveToLayerCount = nullptr;
    PMString* first2DBarcodeReadName = nullptr;
    int16* hasFrameContent = nullptr;
    int16* hasAppearanceRule = nullptr;
    int16* hasLostInline = nullptr;
    ExtractionRecord* extractionRecord = nullptr;
};
