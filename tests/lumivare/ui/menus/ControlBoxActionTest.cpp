// The control-box action on the selection: one text frame opens the kind picker, which creates or edits
// the box; a cancelled picker changes nothing; any other selection is refused.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"
#include "UIScript.h"

#include "HostText.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "ui/menus/LVTRControlBoxAction.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/layout/LVTRControlBoxes.h"

#include <string>

namespace {
using namespace text_building;
using host::DialogAction;
// Each test selects items in a new document, queues the answer to the picker or the alert, runs
// the action and reads the frame's kind back with GetControlBoxKind. The answers must be queued
// before the action, and CheckUIScriptRecord follows it to compare what was shown with what was
// expected. The fixture shares the document, its database and the active context that carries the
// selection.
constexpr int32 kPickerView = 304;
// The scripted choice in this widget is given as text; choosing "1" and pressing OK stores kind 1.
constexpr WidgetID kKindWidget{0x1B9E1B};
const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
const DialogAction kShow = Act(DialogAction::kShow);

class ControlBoxAction : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The mode is a global, so it is set here rather than taken from whatever ran earlier.
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        host::OpenDocumentWindow(fDocument);
        fContext = InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fContext);
    }
    void TearDown() override {
        // The context is released before the base class takes the host down.
        fContext.reset();
        InProgramLumivare::TearDown();
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    // Frames are 100 wide: left edges of 10 and 200 give 10 to 110 and 200 to 300, which do not
    // overlap.
    UID TextFrame(PMReal left) {
        return host::AddTextFrame(Ref(FirstSpread(fDocument)), PMRect{left, 10, left + 100, 100});
    }
    void Select(std::initializer_list<UID> items) {
        UIDList list(fDataBase);
        for (UID item : items)
            list.Append(item);
        ASSERT_TRUE(fContext->GetContextSelection()->SelectPageItems(list));
    }
    // -1 is this helper's own value for an item that is not a control box.
    int32 Kind(UID item) const {
        int32 kind = -1;
        return GetControlBoxKind(Ref(item), &kind) ? kind : -1;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<IActiveContext> fContext;
};

TEST_F(ControlBoxAction, OneTextFrameBecomesTheBoxOfThePickedKind) {
    const UID frame = TextFrame(10);
    Select({frame});
    host::UIScript::ExpectDialog(kLVTRPluginID, kPickerView,
                                 {kShow, Act(DialogAction::kSelect, kKindWidget, "1"), kOK});
    RunControlBoxAction(fContext.get());
    CheckUIScriptRecord();
    EXPECT_EQ(Kind(frame), 1);

    // Editing shows the box's kind; Cancel keeps it.
    host::UIScript::Reset();
    // "4" is chosen before Cancel, so a picker that stored the choice at once, not on OK, would
    // leave kind 4 behind.
    host::UIScript::ExpectDialog(kLVTRPluginID, kPickerView,
                                 {kShow, Act(DialogAction::kSelect, kKindWidget, "4"), kCancel});
    RunControlBoxAction(fContext.get());
    EXPECT_TRUE(HasEventContaining("\"Edit Control Box\""));
    // The entry expected for kind 1, which the first run stored.
    EXPECT_TRUE(HasEventContaining("\"Number of Copies\""));
    CheckUIScriptRecord();
    EXPECT_EQ(Kind(frame), 1);
}

TEST_F(ControlBoxAction, AnySelectionButOneTextFrameIsRefused) {
    const UID first = TextFrame(10);
    const UID second = TextFrame(200);
    // A single item without text: it passes on count and must be refused for its type.
    const UID graphic =
        host::AddPageItem(Ref(FirstSpread(fDocument)), kSplineItemBoss, PMRect{10, 200, 50, 250});
    // The first selection fails on the number of frames, the second on the kind of item.
    for (const auto& selection :
         {std::initializer_list<UID>{first, second}, std::initializer_list<UID>{graphic}}) {
        Select(selection);
        host::UIScript::ExpectAlert("Select one text frame");
        RunControlBoxAction(fContext.get());
        CheckUIScriptRecord();
    }
    EXPECT_EQ(Kind(first), -1);
    EXPECT_EQ(Kind(graphic), -1);
}

TEST_F(ControlBoxAction, TheMenuEntryEditsTheOneFrameThatIsABox) {
    const UID box = TextFrame(10);
    const UID plain = TextFrame(200);
    // Marks the frame directly, so the title can be tested without going through the picker.
    MarkControlBox(Ref(box), 1);
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(actions);
    const struct {
        std::initializer_list<UID> selection;
        const char* text;
    } cases[] = {{{box}, "Edit Control Box..."},
                 {{plain}, "Create Control Box..."},
                 {{box, plain}, "Create Control Box..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host::UIScript::Reset();
        Select(c.selection);
        // One frame opens the picker, which is cancelled so that no case changes the frames for
        // the next; two frames bring the alert, even though one of them is a box.
        if (c.selection.size() == 1)
            host::UIScript::ExpectDialog(kLVTRPluginID, kPickerView, {kCancel});
        else
            host::UIScript::ExpectAlert("Select one text frame");
        EXPECT_TRUE(actions->PerformAction(fContext.get(), kLVTRControlBoxActionID));
        CheckUIScriptRecord();
        // Read after the run, when the component has set the title for the current selection; the
        // name comes back as a key and needs translating.
        PMString name = actions->GetActionName(kLVTRControlBoxActionID);
        name.Translate();
        EXPECT_EQ(name.GetUTF8String(), c.text);
    }
}

} // namespace
