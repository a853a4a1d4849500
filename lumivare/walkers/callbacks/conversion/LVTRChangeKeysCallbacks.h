// The processors that rewrite the links they meet: change keys gives every link of the active module
// a new key (text links, frame links, and the rule tag and sequence label of page items), search and
// replace applies the change-keys options of the preferences to every name of every link. The text
// processors are twins of the frame processors; the page-item pass hands the new key to both and runs
// the frame processor first.
//
// A new key longer than a link key holds (64 bytes) is refused: nothing of the link changes, the text
// processor answers 1 for it and the frame processor leaves 1 in the engine status.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "modules/RulesModuleRecords.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

// The key the change-keys processors give, shared by the text and frame twins so that the page-item
// pass can hand its key on to either.
class LVTRNewKeyHolder {
public:
    // Copies the Pascal key (255 bytes at most).
    void SetNewKey(ConstStringPtr key);
    ConstStringPtr GetNewKey() const { return newKey; }

protected:
    LVTRNewKeyHolder() = default;
    ~LVTRNewKeyHolder() = default;
    // Whether newKey fits a link key.
    bool NewKeyFits() const;

    Str255 newKey = {0};
};

class LVTRChangeKeysTextCallback : public LVTRLinkStoryCallback, public LVTRNewKeyHolder {
public:
    // GetStatus answers 1 when memory ran out.
    LVTRChangeKeysTextCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    // The owner test; a tag that does not decode is no link and is left as it is.
    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    // Gives the link a new attribute (new unique id, empty spare string) holding the new key. 1 stops
    // the story: a key that does not fit, a record that cannot be encoded, an attribute not made.
    int32 ProcessLink(ITextModel* model) override;
    // The page-item pass: the new key is handed to `story` and `frame` (may be null) when they are
    // change-keys processors; the frame processor runs first. Nothing while the cancel flag is 1.
    int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                          IFrameCallback* frame) override;

protected:
    PMString spare; // empty: the spare string of the attributes made
};

class LVTRSrchRplcPhTextCallback : public LVTRChangeKeysTextCallback {
public:
    LVTRSrchRplcPhTextCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    // Applies the change-keys options. A link left with key and extraction record name keeps its
    // attribute (same identity and unique id) with the new record; one left without either loses its
    // attribute when the options remove emptied links, and keeps its old record otherwise (the story
    // goes on). 1 for a record that cannot be encoded.
    int32 ProcessLink(ITextModel* model) override;
    // The page-item pass without handing on a key.
    int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                          IFrameCallback* frame) override;
};

class LVTRChangeKeysFrameCallback : public LVTRLinkFrameCallback, public LVTRNewKeyHolder {
public:
    // GetStatus answers 1 when memory ran out.
    LVTRChangeKeysFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    // 1 when the item has a frame link, a usable rule tag or a label the scripting module gives.
    int16 IsLinkData(Ptr data) override;
    // A label beginning "SEQ-" (any case) becomes those four characters and the new key; the frame
    // link and the usable rule tag take the new key. A rule tag that cannot be stored leaves 335 in
    // the engine status, a record that cannot be encoded its code.
    int32 ProcessLink() override;

protected:
    PMString spare;
    objectRuleSlugRec ruleTag{};
};

class LVTRSrchRplcPhFrameCallback : public LVTRChangeKeysFrameCallback {
public:
    LVTRSrchRplcPhFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    // 1 for any stored record, decoded (the decoder's status goes to the engine status).
    int16 IsLinkData(Ptr data) override;
    // As the text twin: a link left without key or extraction record name loses its record when the
    // options remove emptied links, and keeps its old record otherwise.
    int32 ProcessLink() override;
};
