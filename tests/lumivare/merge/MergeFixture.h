// A template for merges: the frame pull's definition and data (FramePullFixture.h) on a saved-or-not
// document of two pages, the preferences a user-interface merge of a built document starts from, and
// starts from the menu entry and from another module.
#pragma once

#include "FakeModule.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "drivers/MergeStart.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/pull/FramePullFixture.h"
#include "merge/records/RecordOrder.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace text_building;

constexpr PMIID kScriptingIID{0x12D800};

class MergeFixture : public FramePullFixture {
protected:
    void SetUp() override {
        FramePullFixture::SetUp();
        if (HasFatalFailure())
            return;
        host::AddSpread(document, 1, kInvalidUID);
        gMergePrefs.locateDataFile = 0;
        gMergePrefs.textFramesMode = 0;
        gMergePrefs.duplicateRecords = 0;
        gMergePrefs.labelSortEnabled = 0;
        gMergePrefs.impositionMode = kImposeNUp;
        gMergePrefs.mergeType = kMergeBuildDocument;
        gMergeState.mergeRunning = 0;
    }
    void TearDown() override {
        FreeRecordNumberList(&gActiveRecordList);
        FramePullFixture::TearDown();
    }

    // A text frame on the first page whose story holds one link of key 1.
    void AddTextLink() {
        const UID frame = host::AddTextFrame(Ref(FirstSpread(document)), PMRect{10, 10, 200, 80});
        InterfacePtr<ITextModel> story = FrameStory(frame);
        ASSERT_EQ(Insert(story.get(), 0, "<name>"), kSuccess);
        ASSERT_EQ(TagLink(story.get(), 0, 6, Link("Name", "1")), kSuccess);
    }
    // The texts of the document's stories, sorted.
    std::vector<std::string> StoryTexts() {
        std::vector<std::string> texts;
        InterfacePtr<IStoryList> stories(document, UseDefaultIID());
        for (int32 i = 0; stories && i < stories->GetUserAccessibleStoryCount(); ++i) {
            InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(i));
            texts.push_back(StoryText(story.get()));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    void SaveDocument() { document->SetFile(IDFile(data.Path() + "/template.indd")); }

    // A user-interface start as the menu entry makes it: the range, the request to open the definition.
    OSErr Start(int32 first, int32 last) {
        gMergeState.stage = kMergeIdle;
        gMergeState.firstRecord = first;
        gMergeState.lastRecord = last;
        gMergeState.openDefinitionRequested = 1;
        return StartMerge(noErr, 0);
    }
    int32 Prepare(int32 first, int32 last) {
        gMergeState.stage = kMergeIdle;
        gMergeState.outputDocument = ::GetUIDRef(document);
        gMergeState.firstRecord = first;
        gMergeState.lastRecord = last;
        return PrepareMerge();
    }
    static void SetIndex(const std::vector<int32>& positions) {
        ClearRecordNumberList(&gActiveRecordList);
        for (const int32 position : positions)
            ASSERT_TRUE(AppendRecordNumber(&gActiveRecordList, position));
    }
    // A pre-processing script whose run gives `result` as its text.
    ModuleHandler ScriptGiving(const std::string& result) {
        return [result](ModuleCallBlock* block) {
            auto& data = *static_cast<ModuleDataBlock*>(block->data);
            Handle text = TLWNewHandle(static_cast<uint32>(result.size()));
            std::memcpy(*text, result.data(), result.size());
            *static_cast<Handle*>(GetModuleSlot(data.slots, 2)) = text;
            *static_cast<int32*>(GetModuleSlot(data.slots, 3)) = static_cast<int32>(result.size());
            block->status = 0;
        };
    }
};
