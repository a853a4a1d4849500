// The content-type query and the convert-to-text-frame command: what a frame holds follows its
// content through placements, conversion, undo and a saved file; a converted frame keeps itself.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocuments.h"
#include "HostPlacedContent.h"
#include "HostText.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFrameContentType.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILockPosition.h"
#include "IMemoryService.h"
#include "IPageItemTagData.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Follows what a frame holds while a graphic is placed in it, the frame is converted to text, and
// the steps are undone or the document is saved and reopened. Place and Convert change the
// document, TypeOf asks the query, and DumpWithoutRoot gives a picture of the document to compare
// before and after a step. The helpers build their references from fDataBase and fSpread, so SetUp
// must have made the document first, and fDataBase has to be fetched again once a reopen has
// replaced the document.
class FrameContentConversion : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Frames", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = spreads->GetNthSpreadUID(0);
        // Tests place this copy, which lies in the fixture's own roaming folder, and not the
        // shared original.
        std::filesystem::copy_file(FixturePath("host/placed/red-40x30.png"), File("red-40x30.png"));
    }

    std::string File(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    // Adds an empty frame to the first spread. The other rectangles used in these tests begin at
    // or beyond the edges of the default one, so the items do not overlap.
    UID Frame(const PMRect& bounds = {100, 100, 300, 200}) const {
        return host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, bounds);
    }
    // Returns the UID of the placed content, not of the frame. A failure is recorded and the test
    // goes on, because ASSERT cannot be used in a function that returns a value.
    UID Place(UID frame) {
        UID placed;
        std::string problem;
        EXPECT_EQ(host::PlaceFileInFrame(UIDRef(fDataBase, frame), IDFile(File("red-40x30.png")), 1, &placed,
                                         &problem),
                  kSuccess)
            << problem;
        return placed;
    }
    IFrameContentType::ContentType TypeOf(UID item) const {
        InterfacePtr<IFrameContentType> query(UtilsBoss::QueryUtils<IFrameContentType>());
        EXPECT_TRUE(query);
        return query ? query->GetContentType(UIDRef(fDataBase, item)) : IFrameContentType::kNotAFrame;
    }
    // Returns the result instead of checking it, since some tests expect a refusal.
    ErrorCode Convert(const std::vector<UID>& frames) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kConvertToTextFrameCmdBoss));
        if (!command)
            return kFailure;
        UIDList items(fDataBase);
        for (UID frame : frames)
            items.Append(frame);
        command->SetItemList(items);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // The result is already kept in error; clearing the global code stops a refused conversion
        // from carrying over into the next command.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    }

    // ExpectUndoRedoAndReopen takes this by address, so it may point to another document
    // afterwards.
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fSpread;
};
} // namespace

TEST_F(FrameContentConversion, TheQueryAnswersWhatEachItemHolds) {
    const UID empty = Frame();
    const UID graphic = Frame({300, 100, 400, 200});
    const UID placed = Place(graphic);
    const UID text = host::AddTextFrame(UIDRef(fDataBase, fSpread), {100, 300, 300, 400});
    EXPECT_EQ(TypeOf(empty), IFrameContentType::kUnassignedContent);
    EXPECT_EQ(TypeOf(graphic), IFrameContentType::kGraphicContent);
    EXPECT_EQ(TypeOf(text), IFrameContentType::kTextContent);
    // Placed content, a spread, the invalid UID and a UID that was never made all get the same
    // plain answer, so callers may ask about any item without testing it first.
    for (UID other : {placed, fSpread, kInvalidUID, UID(999999)}) {
        SCOPED_TRACE(other.Get());
        EXPECT_EQ(TypeOf(other), IFrameContentType::kNotAFrame);
    }
}

TEST_F(FrameContentConversion, AGraphicFrameBecomesATextFrameKeepingItselfUndoneRedoneAndSaved) {
    const UID frame = Frame();
    {
        InterfacePtr<IPageItemTagData> tag(fDataBase, frame, UseDefaultIID());
        // Nine bytes, without the closing NUL; the size and the comparison after reopening use the
        // same 9. The tag is set before the first dump, so it belongs to every state.
        tag->SetBlob("AQMp-link", 9);
        tag->SetTagName(PMString("photo", PMString::kNoTranslate));
    }
    InterfacePtr<IGeometry> geometry(fDataBase, frame, UseDefaultIID());
    const PMRect bounds = geometry->GetSpreadBounds();
    // A story beside it, so that the document's story list is there before the steps begin.
    host::AddTextFrame(UIDRef(fDataBase, fSpread), {100, 300, 300, 400});
    // Three dumps are gathered in the order of the steps: before the placing, after it, and after
    // the conversion. That gives the undo and redo check two steps to walk.
    std::vector<std::vector<std::string>> states{DumpWithoutRoot(fDocument)};
    const UID placed = Place(frame);
    EXPECT_EQ(TypeOf(frame), IFrameContentType::kGraphicContent) << "a placement changes the type";
    states.push_back(DumpWithoutRoot(fDocument));

    ASSERT_EQ(Convert({frame}), kSuccess);
    states.push_back(DumpWithoutRoot(fDocument));
    EXPECT_EQ(TypeOf(frame), IFrameContentType::kTextContent);
    EXPECT_FALSE(fDataBase->IsValidUID(placed)) << "what the frame held goes";
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    EXPECT_TRUE(types->IsTextFrame(UIDRef(fDataBase, frame)));
    const UID story = host::GetTextFrameStory(fDataBase, frame);
    InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->TotalLength(), 1) << "an empty story: only its final character";
    EXPECT_EQ(geometry->GetSpreadBounds(), bounds);

    ExpectUndoRedoAndReopen(&fDocument, states, fRoaming.Path() + "/converted.dtpdoc");
    // TypeOf and the tag lookup go through fDataBase, so it must be the reopened document's before
    // either is used. The frame's UID stays valid across the save.
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(TypeOf(frame), IFrameContentType::kTextContent) << "the reopened file keeps the type";
    InterfacePtr<IPageItemTagData> tag(fDataBase, frame, UseDefaultIID());
    ASSERT_TRUE(tag);
    void* blob = tag->CopyBlob();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(std::memcmp(blob, "AQMp-link", 9), 0);
    InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(memory->GetSize(blob), 9u);
    // The blob is the test's to release, through the memory service, and only after its bytes and
    // size have been read.
    memory->Dispose(blob);
    EXPECT_EQ(tag->GetTagName(), PMString("photo"));
}

TEST_F(FrameContentConversion, AnEmptyFrameIsConvertedAndUndoMakesItUnassignedAgain) {
    const UID frame = Frame();
    ASSERT_EQ(Convert({frame}), kSuccess);
    EXPECT_EQ(TypeOf(frame), IFrameContentType::kTextContent);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // One Undo must take back the whole conversion, so the new story and the changed type have to
    // form a single step.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(TypeOf(frame), IFrameContentType::kUnassignedContent);
}

TEST_F(FrameContentConversion, WhatCannotHoldNewTextIsRefusedAndNothingChanges) {
    const UID good = Frame();
    // Filled with a graphic, so that even a partly done conversion would show as lost content.
    Place(good);
    const UID text = host::AddTextFrame(UIDRef(fDataBase, fSpread), {100, 300, 300, 400});
    const UID locked = Frame({300, 100, 400, 200});
    InterfacePtr<ILockPosition>(fDataBase, locked, UseDefaultIID())->SetLocked(kTrue);
    const UID onPath = Frame({300, 300, 400, 400});
    ASSERT_TRUE(host::AddTextOnPath(UIDRef(fDataBase, onPath)).IsValid());
    // Taken after all the items are set up, so any difference found in the loop comes from a
    // conversion.
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    // In the mixed case the good frame comes first: a command that converted items as it met them
    // would have changed it before reaching the text frame. An empty list counts as a failure too,
    // not as nothing to do.
    const struct {
        const char* name;
        std::vector<UID> items;
    } cases[] = {
        {"a text frame", {text}},
        {"a locked frame", {locked}},
        {"a path carrying text", {onPath}},
        {"the spread", {fSpread}},
        {"a good frame beside a text frame", {good, text}},
        {"no items", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.items), kFailure);
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
    EXPECT_EQ(TypeOf(good), IFrameContentType::kGraphicContent);
}
