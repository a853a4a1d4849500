// The two processors that list the keys of a document's links, frame links and text links into one text
// of the caller's, a separator between keys and, unless asked for, each key once; and the frame-kind
// filter that several frame processors share.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

// frameKind: which page items a frame processor takes.
constexpr int32 kFrameKindTextFrames = 0;
constexpr int32 kFrameKindOtherItems = 1;
constexpr int32 kFrameKindAllItems = 2;

// 1 when the item is of the kind; any other kind takes nothing.
int16 AcceptFrameKind(const UIDRef& item, int32 frameKind);
// Appends the key (a UTF-8 Pascal string) to the text, after the separator when the text is not empty.
// Unless allowDuplicates is set, a key that is already one of the text's keys is left out; keys are
// compared whole, so "1" still goes in after "10".
void AppendLinkKey(PMString* keys, ConstStringPtr key, const PMString& separator, int32 allowDuplicates);

class LVTRCollectFrameLinkKeysCallback : public LVTRLinkFrameCallback {
public:
    // `keys` (may be null, not owned) receives the keys. GetStatus answers 1 when memory ran out.
    LVTRCollectFrameLinkKeysCallback(int16 showProgressFlag, const PMString& titleKey, int32 kind,
                                     PMString* keys, const PMString& separator, int32 allowDuplicates);

    int16 AcceptFrame(UIDRef* item, int16* cancel) override;
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    int32 frameKind = kFrameKindAllItems;
    PMString* keys = nullptr;
    PMString separator;
    int32 allowDuplicates = 0;
};

class LVTRCollectTextLinkKeysCallback : public LVTRLinkStoryCallback {
public:
    LVTRCollectTextLinkKeysCallback(int16 showProgressFlag, const PMString& titleKey, PMString* keys,
                                    const PMString& separator, int32 allowDuplicates);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    int32 ProcessLink(ITextModel* model) override;

protected:
    PMString* keys = nullptr;
    PMString separator;
    int32 allowDuplicates = 0;
};
