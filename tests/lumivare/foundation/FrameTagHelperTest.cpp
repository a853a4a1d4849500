// The frame tag helper over the tag data of page items.
#include "InProgramLumivare.h"

#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRFrameTagHelper.h"

#include <vector>

namespace {
// Checks the frame tag helper's search, name collection, filter and naming against the tag data of
// four new frames. SetUp makes a fresh document for each test, so the frames start without names.
// Tests read and write tag data directly through TagData to prepare or verify what the helper
// does. A page and a spread, which have no tag data, are mixed into the lists to show how each
// operation treats them.
class FrameTagHelper : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        const UIDRef spread(fDataBase, spreads->GetNthSpreadUID(0));
        for (UID& frame : fFrames)
            frame = host::AddPageItem(spread, kSplineItemBoss);
    }

    // The default storage is the one the helper reads; passing another ID reaches a separate set
    // of tag data on the same frame.
    InterfacePtr<IPageItemTagData> TagData(UID frame, PMIID storage = IID_IPAGEITEMTAGDATA) {
        return InterfacePtr<IPageItemTagData>(
            static_cast<IPageItemTagData*>(fDataBase->Instantiate(frame, storage)));
    }
    // The first page and the first spread: objects of the layout without tag data.
    UIDList LayoutObjects() {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        UIDList objects(fDataBase);
        objects.Append(pages->GetNthPageUID(0));
        objects.Append(spreads->GetNthSpreadUID(0));
        return objects;
    }
    // Takes indices into fFrames and keeps their order and repeats, which the filter test relies
    // on.
    UIDList List(std::initializer_list<int> frames) {
        UIDList list(fDataBase);
        for (int frame : frames)
            list.Append(fFrames[frame]);
        return list;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fFrames[4];
    LVTRFrameTagHelper fHelper;
};

// Every page item carries the tag data, whatever it holds; pages and spreads in a selection do not.
TEST_F(FrameTagHelper, TaggedItemsAreThoseCarryingTagDataWhateverItHolds) {
    // Frames 1 and 3 share a name, frame 2 has a blob but no name, and frame 0 has a name only in
    // the catalog storage, which must not turn up among the collected names.
    TagData(fFrames[1])->SetTagName(PMString("Price", PMString::kNoTranslate));
    TagData(fFrames[2])->SetBlob("b", 1);
    TagData(fFrames[3])->SetTagName(PMString("Price", PMString::kNoTranslate));
    TagData(fFrames[0], IID_ICATALOGPAGEITEMTAGDATA)->SetTagName(PMString("Catalog only"));

    UIDList layout = LayoutObjects();
    EXPECT_EQ(fHelper.AnyItemTagged(layout), 0);
    EXPECT_EQ(fHelper.AnyItemTagged(UIDList(fDataBase)), 0);
    layout.Append(fFrames[0]);
    EXPECT_EQ(fHelper.AnyItemTagged(layout), 1) << "a frame whose tag data holds nothing yet";

    // The existing entry shows that collecting adds to the vector and does not clear it.
    std::vector<PMString> names{PMString("Existing")};
    UIDList all = LayoutObjects();
    for (UID frame : fFrames)
        all.Append(frame);
    // The 6 counts the list's objects, two of the layout and four frames, not the names found.
    EXPECT_EQ(fHelper.CollectTagNames(all, names), 6);
    EXPECT_EQ(names, (std::vector<PMString>{PMString("Existing"), PMString(""), PMString("Price")}))
        << "the names of the VDP storage, the empty one too, each once";

    // The list is frame 0, page, frame 2, spread, frame 0. Filtering must drop the two layout
    // objects and keep the rest in order, including the repeated frame.
    UIDList list = List({0});
    list.Append(layout.At(0));
    list.Append(fFrames[2]);
    list.Append(layout.At(1));
    list.Append(fFrames[0]);
    fHelper.KeepTaggedItems(list);
    EXPECT_EQ(list, List({0, 2, 0}));
}

TEST_F(FrameTagHelper, SetTagNameIsOneUndoableCommand) {
    const PMString name("Headline", PMString::kNoTranslate);
    // An empty list is refused, and the undo count below shows that this call left no step behind.
    EXPECT_EQ(fHelper.SetTagName(UIDList(fDataBase), name), kFailure);
    EXPECT_EQ(fHelper.SetTagName(List({0, 2}), name), kSuccess);
    EXPECT_EQ(TagData(fFrames[0])->GetTagName(), name);
    EXPECT_EQ(TagData(fFrames[2])->GetTagName(), name);
    EXPECT_FALSE(TagData(fFrames[0])->HasBlob()) << "only the name was written";

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Naming two frames makes a single step, so one undo is enough to take the name off again.
    EXPECT_EQ(processor->CountUndoSteps(fDataBase), 1);
    processor->Undo(fDataBase);
    EXPECT_FALSE(TagData(fFrames[0])->HasTagName());

    // A list whose last object has no tag data fails as a whole: nothing is written. Keeping the
    // tagged items first, as the frame suite does, names even frames that held no tag data before.
    UIDList selection = List({1, 3});
    selection.Append(LayoutObjects().At(0));
    EXPECT_EQ(fHelper.SetTagName(selection, name), kFailure);
    // Frame 1 comes before the page in the list and still has no name, so the failure does not
    // leave a partly named selection.
    EXPECT_FALSE(TagData(fFrames[1])->HasTagName());
    fHelper.KeepTaggedItems(selection);
    EXPECT_EQ(fHelper.SetTagName(selection, name), kSuccess);
    EXPECT_EQ(TagData(fFrames[1])->GetTagName(), name);
    EXPECT_EQ(TagData(fFrames[3])->GetTagName(), name);
}
} // namespace
