// The copy-fit action filter: the host's Save, Save As, Print and Export are recorded on the session
// workspace and run through the plug-in's component, which warns of overset text when asked to and
// otherwise runs them through the host's own component, whose states they keep.
#include "CopyFitDocument.h"

#include "FileSaveChoice.h"
#include "HostSelection.h"
#include "IActionComponent.h"
#include "IActionFilter.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "IPMStream.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "IWorkspace.h"
#include "StreamUtil.h"
#include "UIScript.h"
#include "UtilsBoss.h"
#include "ui/BrimsetPanel.h"
#include "ui/IBrimsetActionFilterData.h"
#include "ui/OwnComponentTable.h"

#include <boost/filesystem.hpp>

namespace {
class ActionFilter : public CopyFitDocument {
protected:
    InterfacePtr<IActionManager> Actions() {
        return InterfacePtr<IActionManager>(GetExecutionContextSession(), UseDefaultIID());
    }
    InterfacePtr<IBrimsetActionFilterData> FilterData() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<IBrimsetActionFilterData>(workspace.get(), UseDefaultIID());
    }
    std::string Saved() { return fRoaming.Path() + "/saved.doc"; }
};

TEST_F(ActionFilter, TheFourActionsAreRecordedWithTheHostsComponentAndRunThroughThePlugIns) {
    InterfacePtr<IBrimsetActionFilterData> data = FilterData();
    ASSERT_TRUE(data);
    for (ActionID action : {kSaveActionID, kSaveAsActionID, kPrintActionID, kExportActionID}) {
        EXPECT_EQ(data->Lookup(static_cast<int32>(action.Get())),
                  static_cast<int32>(kHostFileActionsBoss.Get()));
        InterfacePtr<IActionComponent> component(Actions()->QueryActionComponent(action));
        EXPECT_EQ(GetClass(component.get()), kBrimsetActionComponentBoss);
    }
    EXPECT_EQ(data->Lookup(static_cast<int32>(kBrimsetAboutActionID.Get())), 0);

    // Record replaces, remove keeps the order of the rest.
    data->Record(99, 1);
    data->Record(99, 2);
    EXPECT_EQ(data->Lookup(99), 2);
    data->Remove(99);
    data->Remove(99);
    EXPECT_EQ(data->Lookup(99), 0);
    EXPECT_NE(data->Lookup(260), 0);
}

TEST_F(ActionFilter, SaveWarnsOfOversetTextOnlyWhenAskedTo) {
    const UIDRef frame = Frame("Jonas Weber Jonas Weber Jonas Weber");
    // Option off: the action saves at once.
    gFitPrefs.interceptAction260 = 0;
    host::ExpectFileSave(Saved());
    EXPECT_TRUE(Actions()->PerformAction(nullptr, kSaveActionID));
    EXPECT_TRUE(boost::filesystem::exists(Saved()));
    boost::filesystem::remove(Saved());

    // Option on, overset frame: Yes shows the frame (a caret in its text) and the panel, and saves
    // nothing. The option is saved, as the preferences dialog saves it: the panel reloads the file.
    gFitPrefs.interceptAction260 = 1;
    SaveFitPrefsFile();
    text_building::Insert(StoryOf(frame).get(), 0, "More ");
    host::UIScript::ExpectAlert("overset text", "Yes");
    EXPECT_TRUE(Actions()->PerformAction(nullptr, kSaveActionID));
    EXPECT_TRUE(IsBrimsetPanelVisible());
    EXPECT_EQ(host::GetSelectionFacts().selected, StoryRef(frame).GetUID());
    EXPECT_TRUE(GetDataBase(fDocument)->IsModified()) << "nothing was saved";

    // No: the action runs.
    host::UIScript::ExpectAlert("overset text", "No");
    EXPECT_TRUE(Actions()->PerformAction(nullptr, kSaveActionID));
    EXPECT_FALSE(GetDataBase(fDocument)->IsModified());

    // The disabled byte switches the question off.
    gFitPrefs.disabled = 1;
    text_building::Insert(StoryOf(frame).get(), 0, "More ");
    EXPECT_TRUE(Actions()->PerformAction(nullptr, kSaveActionID));
    EXPECT_FALSE(GetDataBase(fDocument)->IsModified());
    gFitPrefs.disabled = 0;
}

TEST_F(ActionFilter, TheActionsStatesFollowTheirOwnComponent) {
    EXPECT_EQ(Actions()->GetActionState(kPrintActionID) & kEnabledAction, kEnabledAction);
    host::UIScript::Reset();
    gFitPrefs.interceptAction2563 = 1;
    SaveFitPrefsFile();
    EXPECT_TRUE(Actions()->PerformAction(nullptr, kPrintActionID)) << "no overset frame: it runs at once";
    EXPECT_EQ(host::UIScript::Events().back(), "print document \"Fitted\"");
    host::CloseAllDocuments();
    EXPECT_FALSE(Actions()->PerformAction(nullptr, kSaveActionID)) << "without a document Save is disabled";
    EXPECT_EQ(Actions()->GetActionState(kSaveActionID), kDisabled_Unselected);
}

TEST(OwnComponents, TheTableStreamsAndDamagedCountsReadEmpty) {
    std::vector<OwnComponentEntry> table = {{0xFE0F44, false, 0}, {0x1234, true, 17}};
    std::vector<uint8> bytes;
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
        XferOwnComponents(stream.get(), &table);
    }
    const std::vector<uint8> expected = {0, 0, 0, 2, 0,    0xFE, 0x0F, 0x44, 0, 0, 0,
                                         0, 0, 0, 0, 0x12, 0x34, 1,    0,    0, 0, 17};
    EXPECT_EQ(bytes, expected);
    auto read = [](std::vector<uint8> input) {
        std::vector<OwnComponentEntry> out = {{1, true, 1}};
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(input));
        XferOwnComponents(stream.get(), &out);
        return out;
    };
    const std::vector<OwnComponentEntry> back = read(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].componentClass, 0x1234);
    EXPECT_TRUE(back[1].created);
    EXPECT_EQ(back[1].uid, 17u);
    EXPECT_TRUE(read({0x80, 0, 0, 0}).empty());
    EXPECT_TRUE(read({0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}).empty());
}
} // namespace
