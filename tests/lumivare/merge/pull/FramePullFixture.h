// A template for the frame pull: the story pull's definition "Catalog" and data file (PullFixture.h)
// with link kinds for frames (picture, article, group picture, text), frames on the first spread that
// carry a frame link ('AQMp'), and a pull whose fields the tests read and set.
#pragma once

#include "PullFixture.h"

#include "slugs/LVTRSlugStore.h"
#include "merge/pull/LVTRPullFrameCallback.h"

#include <string>

class FramePullFixture : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddExtraction("Picture", "Extra")->type = kFrameLinkFile;
        AddExtraction("Article", "Extra")->type = kFrameLinkArticle;
        AddExtraction("GroupPicture", "Extra")->type = kFrameLinkGroupPicture;
        AddExtraction("Text", "Name")->type = kFrameLinkText;
        gMergeState.recordSelection = 1;
    }

    UIDRef Ref(UID uid) const { return UIDRef(database, uid); }
    // A graphic frame (an empty spline) on the first page, 100 pt square at (left, top).
    UID GraphicFrame(PMReal left = 10, PMReal top = 10) {
        return host::AddPageItem(Ref(text_building::FirstSpread(document)), kSplineItemBoss,
                                 PMRect{left, top, left + 100, top + 100});
    }
    // A text frame holding `utf8`.
    UID TextFrame(const std::string& utf8, PMReal left = 200, PMReal top = 10) {
        const UID frame = host::AddTextFrame(Ref(text_building::FirstSpread(document)),
                                             PMRect{left, top, left + 150, top + 80});
        InterfacePtr<ITextModel> story = FrameStory(frame);
        if (story && !utf8.empty())
            text_building::Insert(story.get(), 0, utf8);
        return frame;
    }
    InterfacePtr<ITextModel> FrameStory(UID frame) {
        return text_building::Story(document, host::GetTextFrameStory(database, frame));
    }
    std::string FrameText(UID frame) {
        InterfacePtr<ITextModel> story = FrameStory(frame);
        return story ? text_building::StoryText(story.get()) : std::string("<no story>");
    }
    static dbLinkRec RuledLink(const std::string& extraction, const std::string& key,
                               const std::string& rule) {
        dbLinkRec link = Link(extraction, key);
        SetPString(link.ruleName, sizeof link.ruleName, rule);
        return link;
    }
    // Stores the link as the item's frame link (the store takes the blob).
    void StoreFrameLink(UID item, const dbLinkRec& link) {
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
        ASSERT_EQ(WriteSlugRecord(Ref(item), kSlugOnPageItem, kSlugFrameLink, blob, TLWGetPtrSize(blob), 0),
                  1);
    }
    dbLinkRec StoredFrameLink(UID item) {
        dbLinkRec link{};
        Ptr blob = nullptr;
        uint32 size = 0;
        if (ReadSlugRecord(Ref(item), kSlugOnPageItem, kSlugFrameLink, &blob, &size, 0) == 1)
            DecodeLinkTag(blob, 1, &link, noErr);
        return link;
    }
    // A frame link of the extraction record and key on a new graphic (or text) frame.
    UID LinkedGraphicFrame(const std::string& extraction, const std::string& key) {
        const UID frame = GraphicFrame();
        StoreFrameLink(frame, Link(extraction, key));
        return frame;
    }
    UID LinkedTextFrame(const std::string& extraction, const std::string& key, const std::string& utf8) {
        const UID frame = TextFrame(utf8);
        StoreFrameLink(frame, Link(extraction, key));
        return frame;
    }

    // The frame pull over the fixture's definition and source, its fields in view.
    class FramePullProbe : public LVTRPullFrameCallback {
    public:
        FramePullProbe(FramePullFixture* fixture, int32 kindFilter = kPullAllFrames,
                       int16* processed = nullptr, int16* promptPictures = nullptr,
                       int16* promptArticles = nullptr, int16 utf8 = 0)
            : LVTRPullFrameCallback(0, 0, PMString(), kindFilter, processed, promptPictures, promptArticles,
                                    fixture->definition, fixture->source, 0, nullptr, utf8) {}
        // Runs the pull over one item as the walker does; the item reference afterwards.
        UIDRef Pull(UIDRef item, int16* cancel = nullptr) {
            ProcessFrame(&item, cancel);
            return item;
        }
        using LVTRPullFrameCallback::assetIndex;
        using LVTRPullFrameCallback::deleteFrame;
        using LVTRPullFrameCallback::fileFound;
        using LVTRPullFrameCallback::hasValue;
        using LVTRPullFrameCallback::linkRecord;
        using LVTRPullFrameCallback::locked;
        using LVTRPullFrameCallback::newText;
        using LVTRPullFrameCallback::oldText;
        using LVTRPullFrameCallback::pdfPage;
        using LVTRPullFrameCallback::placeResult;
        using LVTRPullFrameCallback::pullMode;
        using LVTRPullFrameCallback::recordNumber;
        using LVTRPullFrameCallback::textEnd;
        using LVTRPullFrameCallback::trackAssets;
        using LVTRPullFrameCallback::updateValues;
        using LVTRPullFrameCallback::usedKey;
        using LVTRPullFrameCallback::valueStatus;
        void SetCancelFlagForTest(int16* cancel) { cancelFlag = cancel; }
        // The value steps of ProcessLink alone, on the item's stored link: what the link would show.
        // False when the pull passes over the item or the link.
        bool Evaluate(UIDRef item, std::string* valueOut, bool* textPathOut = nullptr) {
            frame = item;
            if (!AcceptFrame(&frame, nullptr))
                return false;
            Ptr data = nullptr;
            uint32 size = 0;
            ReadSlugRecord(frame, kSlugOnPageItem, kSlugFrameLink, &data, &size, 0);
            const int16 isLink = IsLinkData(data);
            if (data)
                TLWDisposePtr(data);
            if (isLink != 1)
                return false;
            bool proceed = false;
            bool textPath = false;
            OSErr status = PrepareFrameLink(&proceed, &textPath, noErr);
            if (textPathOut)
                *textPathOut = textPath;
            if (!proceed)
                return false;
            status = GetFrameLinkValue(status);
            status = FormatFrameLinkValue(status);
            status = ApplyFrameLinkRules(status);
            status = SettleFrameLinkOutcome(status);
            if (valueOut)
                *valueOut = value ? std::string(value, static_cast<size_t>(valueLength)) : std::string();
            FreeValue();
            return status == noErr;
        }
    };
};
