// Layer operations as commands: new, delete, rename, show, lock and move to layer keep the pages layer
// first, a layer for page items, and names unique; each is undone, redone and saved.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerCmdData.h"
#include "ILayerList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {
class LayerCommands : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Layers", PMString::kNoTranslate);
        settings.pages = 2;
        // Two pages at one page per spread give two spreads, so the spread at index 1 fetched
        // below exists.
        settings.pagesPerSpread = 1;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        fLayer1 = host::FindLayer(fDocument, PMString("Layer 1"));
        fPages = host::FindLayer(fDocument, PMString("Pages"));
        // Position 1 is the first place after the pages layer, so the list starts as Pages, Back,
        // Layer 1.
        fBack = host::AddLayer(fDocument, PMString("Back"), 1);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = spreads->GetNthSpreadUID(1);
        fFrame = host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, {10, 10, 20, 20});
    }

    template <class T> InterfacePtr<T> At(UID uid) const {
        // The database returns the interface asked for by T's own ID, which is what makes the cast
        // to T valid.
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    // Processes the layer command on `items` with the data `set` gives; its error, and its item list
    // afterwards in `result`.
    ErrorCode Run(ClassID cls, const std::vector<UID>& items, const std::function<void(ILayerCmdData*)>& set,
                  UID* result = nullptr) const {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
        InterfacePtr<ILayerCmdData> data(command.get(), UseDefaultIID());
        EXPECT_TRUE(data);
        set(data.get());
        // The list is tied to the database its UIDs belong to, and may stay empty for a command
        // that is tested without items.
        UIDList list(fDataBase);
        for (UID uid : items)
            list.Append(uid);
        command->SetItemList(list);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // The list is read after processing because a command may replace it: the new layer
        // command is given the root and hands back the layer it made. Callers that pass an empty
        // list must leave `result` null, since At(0) needs an item.
        if (result)
            *result = command->GetItemList().At(0);
        return error;
    }
    std::vector<std::string> Layers() const {
        std::vector<std::string> names;
        InterfacePtr<ILayerList> layers(fDocument, UseDefaultIID());
        // The layers come in list order with the pages layer at index 0. A state is added to the
        // name only when it differs from visible and unlocked, as in "Remarks hidden locked".
        for (int32 i = 0; i < layers->GetCount(); ++i) {
            InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
            names.push_back(layer->GetName().GetUTF8String() + (layer->IsVisible() ? "" : " hidden") +
                            (layer->IsLocked() ? " locked" : ""));
        }
        return names;
    }
    std::vector<std::string> Dump() const { return DumpWithoutRoot(fDocument); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fPages, fLayer1, fBack, fSpread, fFrame;
};

// For commands that need no more than their items, and for failing cases where the items alone are
// reason enough to refuse.
const auto kNoData = [](ILayerCmdData*) {};

TEST_F(LayerCommands, EachCommandChangesItsLayers) {
    UID made;
    // The layer does not exist yet, so the command works on the document's root. Position 2 is
    // where Layer 1 stands, and Layer 1 moves up to 3.
    ASSERT_EQ(Run(
                  kNewLayerCmdBoss, {fDataBase->GetRootUID()},
                  [](ILayerCmdData* data) {
                      data->SetName(PMString("Notes"));
                      data->SetPosition(2);
                  },
                  &made),
              kSuccess);
    EXPECT_EQ(made, host::FindLayer(fDocument, PMString("Notes")));
    // A document layer has a counterpart on the spreads, and page items hang below that one. A
    // layer made after the spreads must still get it, or items could not be moved there.
    EXPECT_EQ(At<ISpread>(fSpread)->GetSpreadLayerUID(made).IsValid(), true) << "every spread has its layer";
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Pages", "Back", "Notes", "Layer 1"}));

    ASSERT_EQ(
        Run(kSetLayerNameCmdBoss, {made}, [](ILayerCmdData* data) { data->SetName(PMString("Remarks")); }),
        kSuccess);
    // The flag gives the new state, not a switch: false hides with the show command, and true
    // locks with the lock command. One command can change several layers.
    ASSERT_EQ(Run(kShowLayerCmdBoss, {made, fBack}, [](ILayerCmdData* data) { data->SetFlag(kFalse); }),
              kSuccess);
    ASSERT_EQ(Run(kLockLayerCmdBoss, {made}, [](ILayerCmdData* data) { data->SetFlag(kTrue); }), kSuccess);
    EXPECT_EQ(Layers(),
              (std::vector<std::string>{"Pages", "Back hidden", "Remarks hidden locked", "Layer 1"}));

    // The data names the document layer, but the frame's new parent is that layer's spread layer
    // on the frame's own spread, as the next check shows.
    ASSERT_EQ(Run(kMoveToLayerCmdBoss, {fFrame}, [this](ILayerCmdData* data) { data->SetLayer(fBack); }),
              kSuccess);
    InterfacePtr<IHierarchy> frame = At<IHierarchy>(fFrame);
    EXPECT_EQ(frame->GetParentUID(), At<ISpread>(fSpread)->GetSpreadLayerUID(fBack));
    EXPECT_EQ(At<IHierarchy>(At<ISpread>(fSpread)->GetSpreadLayerUID(fLayer1))->GetChildCount(), 0);

    // Deleting a layer takes its items with it.
    ASSERT_EQ(Run(kDeleteLayerCmdBoss, {fBack}, kNoData), kSuccess);
    // The frame was moved to Back above, so it has to go with that layer, although Back is hidden.
    EXPECT_FALSE(fDataBase->IsValidUID(fFrame));
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Pages", "Remarks hidden locked", "Layer 1"}));
}

TEST_F(LayerCommands, ACommandThatWouldBreakTheLayerListFailsAndChangesNothing) {
    // The inner lambda keeps only the pointer, which stays valid because the names passed in are
    // string literals.
    const auto named = [](const char* name) {
        return [name](ILayerCmdData* data) { data->SetName(PMString(name)); };
    };
    // Each case is refused for its own reason. Back and Layer 1 are all the layers for page items,
    // so deleting both would leave none, though Back alone can be deleted. In the renaming of two
    // layers the names would no longer be unique. A spread layer is part of the hierarchy but is
    // not a page item, so it cannot be moved to a layer.
    const struct {
        const char* label;
        ClassID cls;
        std::vector<UID> items;
        std::function<void(ILayerCmdData*)> set;
    } cases[] = {
        {"a new layer of a name in use", kNewLayerCmdBoss, {fDataBase->GetRootUID()}, named("Back")},
        {"a new layer without a name", kNewLayerCmdBoss, {fDataBase->GetRootUID()}, named("")},
        {"a new layer in place of the pages layer",
         kNewLayerCmdBoss,
         {fDataBase->GetRootUID()},
         [](ILayerCmdData* data) {
             data->SetName(PMString("First"));
             data->SetPosition(0);
         }},
        {"renaming to another layer's name", kSetLayerNameCmdBoss, {fBack}, named("Layer 1")},
        {"renaming the pages layer", kSetLayerNameCmdBoss, {fPages}, named("Seiten")},
        {"renaming two layers at once", kSetLayerNameCmdBoss, {fBack, fLayer1}, named("Both")},
        {"deleting the pages layer", kDeleteLayerCmdBoss, {fPages}, kNoData},
        {"deleting every layer for page items", kDeleteLayerCmdBoss, {fBack, fLayer1}, kNoData},
        {"deleting a layer twice", kDeleteLayerCmdBoss, {fBack, fBack}, kNoData},
        {"hiding a page item", kShowLayerCmdBoss, {fFrame}, kNoData},
        {"locking nothing", kLockLayerCmdBoss, {}, kNoData},
        {"moving a page item to the pages layer",
         kMoveToLayerCmdBoss,
         {fFrame},
         [this](ILayerCmdData* data) { data->SetLayer(fPages); }},
        {"moving a spread layer",
         kMoveToLayerCmdBoss,
         {At<ISpread>(fSpread)->GetSpreadLayerUID(fLayer1)},
         [this](ILayerCmdData* data) { data->SetLayer(fBack); }},
    };
    // One dump taken before the loop serves every case, so a change left by one refused command
    // would also show in the cases after it.
    const std::vector<std::string> before = Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(Run(c.cls, c.items, c.set), kSuccess);
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(LayerCommands, LayerCommandsAreUndoneRedoneAndSaved) {
    // The list starts with the untouched document and gets one dump after each of the four
    // commands, five in all. Neighbouring states are therefore one command apart, and a command
    // added here needs its own dump.
    std::vector<std::vector<std::string>> states{Dump()};
    UID made;
    ASSERT_EQ(Run(
                  kNewLayerCmdBoss, {fDataBase->GetRootUID()},
                  [](ILayerCmdData* data) { data->SetName(PMString("Notes")); }, &made),
              kSuccess);
    states.push_back(Dump());
    // The frame goes to the new layer so that the deletion below removes a layer with content, and
    // undoing it has to bring back both the layer and the frame.
    ASSERT_EQ(Run(kMoveToLayerCmdBoss, {fFrame}, [made](ILayerCmdData* data) { data->SetLayer(made); }),
              kSuccess);
    states.push_back(Dump());
    ASSERT_EQ(Run(kShowLayerCmdBoss, {fBack}, [](ILayerCmdData* data) { data->SetFlag(kFalse); }), kSuccess);
    states.push_back(Dump());
    ASSERT_EQ(Run(kDeleteLayerCmdBoss, {made}, kNoData), kSuccess);
    states.push_back(Dump());

    // The file goes into the fixture's roaming folder, and the last state, with the new layer
    // deleted and Back hidden, is the one the document is in when this is called.
    ExpectUndoRedoAndReopen(&fDocument, states, fRoaming.Path() + "/layers.dtpdoc");
}
} // namespace
