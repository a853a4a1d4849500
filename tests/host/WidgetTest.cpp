// Widgets of the host kit: their state, the trees they form, their subjects' notifications, and what
// a user may do to them.
#include "HostFixture.h"

#include "CreateObject.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IListBoxController.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITextEditSelection.h"
#include "ITextValue.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "LiveObjects.h"
#include "UserActions.h"

#include <functional>

namespace {
// An observer without a boss that records what it hears.
class RecordingObserver : public IObserver {
public:
    // The function, if there is one, runs inside each Update, which lets a test change the
    // subject's observers in the middle of a notification.
    explicit RecordingObserver(std::function<void()> onUpdate = nullptr) : fOnUpdate(std::move(onUpdate)) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // References are not counted, because the observers live on the stack of their test. A test
    // therefore has to detach each one before it goes out of scope, or the subject would be left
    // with a dangling pointer.
    void AddRef() const override {}
    void Release() const override {}
    // An entry reads "widget change protocol", for example "0x5 0x768 0x62B". A subject that has
    // no control view is recorded with a default WidgetID.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        heard.push_back(host::FormatID(view ? view->GetWidgetID() : WidgetID()) + " " +
                        host::FormatID(change) + " " + host::FormatID(protocol));
        // The entry is recorded before the function runs, so it is there whatever the function
        // does to the subject.
        if (fOnUpdate)
            fOnUpdate();
    }
    void AutoAttach() override {}
    void AutoDetach() override {}
    void SetAttachIID(PMIID) override {}
    PMIID GetAttachIID() const override { return IID_IOBSERVER; }
    // The flag is stored and reported, but Update does not look at it. If a disabled observer
    // hears nothing, that is the subject's doing.
    void SetEnabled(bool16 enabled) override { fEnabled = enabled; }
    bool16 IsEnabled() const override { return fEnabled; }
    void LazyUpdate(ISubject*, PMIID, void*) override {}

    std::vector<std::string> heard;

private:
    std::function<void()> fOnUpdate;
    bool16 fEnabled = kTrue;
};

// The widgets are made directly from their kind's class, without a module or a view resource; a
// started host is enough for that.
class Widgets : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    // The kind picks the boss class and is then also stored in the widget, next to its ID.
    // Messages such as "widget 0x3 (check-box)" show both.
    static InterfacePtr<IControlView> Make(WidgetKind kind, uint32 id) {
        InterfacePtr<IControlView> widget(CreateObject2<IControlView>(host::WidgetKindClass(kind)));
        widget->SetWidgetID(WidgetID(id));
        widget->SetWidgetKind(kind);
        return widget;
    }

    // The panel must be of a kind that has IPanelControlData, because the pointer is used without
    // a check.
    static void Add(const InterfacePtr<IControlView>& panel, const InterfacePtr<IControlView>& widget) {
        InterfacePtr<IPanelControlData>(panel.get(), UseDefaultIID())->AddWidget(widget.get());
    }
};

TEST_F(Widgets, EditBoxesReadAndWriteTheirNumbers) {
    struct Case {
        WidgetKind kind;
        const char* text;
        bool valid;
        PMReal value;
    };
    // Spaces around a number are accepted, and a real may have an exponent. An integer box does
    // not round "4.5" but calls it invalid; invalid and empty texts read as 0.
    const Case reads[] = {
        {WidgetKind::kIntEdit, "42", true, 42},      {WidgetKind::kIntEdit, " -7 ", true, -7},
        {WidgetKind::kIntEdit, "4.5", false, 0},     {WidgetKind::kIntEdit, "x", false, 0},
        {WidgetKind::kRealEdit, "12.5", true, 12.5}, {WidgetKind::kRealEdit, "1e2", true, 100},
        {WidgetKind::kRealEdit, "", false, 0},
    };
    for (const Case& c : reads) {
        InterfacePtr<IControlView> edit = Make(c.kind, 1);
        InterfacePtr<ITextControlData>(edit.get(), UseDefaultIID())->SetString(PMString(c.text));
        InterfacePtr<ITextValue> value(edit.get(), UseDefaultIID());
        // IsValid gives a bool16, and comparing it with kFalse turns it into the bool of the case.
        EXPECT_EQ(value->IsValid() != kFalse, c.valid) << c.text;
        EXPECT_EQ(value->GetTextAsValue(), c.value) << c.text;
    }
    struct Write {
        WidgetKind kind;
        PMReal value;
        const char* text;
    };
    // Writing rounds where reading refuses: in an integer box 2.5 becomes "3" and -2.4 becomes
    // "-2", while 1e12 is held at the largest int32. A real as small as -0.00001 is written as
    // "0", without a minus sign.
    const Write writes[] = {
        {WidgetKind::kRealEdit, 1.5, "1.5"},
        {WidgetKind::kRealEdit, 12.5, "12.5"},
        {WidgetKind::kRealEdit, 3, "3"},
        {WidgetKind::kRealEdit, -0.00001, "0"},
        {WidgetKind::kIntEdit, 2.5, "3"},
        {WidgetKind::kIntEdit, -2.4, "-2"},
        {WidgetKind::kIntEdit, 1e12, "2147483647"},
    };
    for (const Write& w : writes) {
        InterfacePtr<IControlView> edit = Make(w.kind, 1);
        InterfacePtr<ITextValue>(edit.get(), UseDefaultIID())->SetTextFromValue(w.value);
        EXPECT_EQ(InterfacePtr<ITextControlData>(edit.get(), UseDefaultIID())->GetString().GetUTF8String(),
                  w.text)
            << w.value;
    }
}

TEST_F(Widgets, AnEditBoxKeepsItsLimitAndItsSelectionWithinItsText) {
    InterfacePtr<IControlView> edit = Make(WidgetKind::kEditText, 1);
    InterfacePtr<ITextControlData> text(edit.get(), UseDefaultIID());
    InterfacePtr<ITextEditSelection> selection(edit.get(), UseDefaultIID());
    text->SetString(PMString("abcdefgh"));
    // An end past the text is allowed and is cut to its length: 0x7FFF becomes 8 for "abcdefgh".
    selection->Select(0, 0x7FFF);
    // -1 is no valid position, so a GetSelection that left these alone would be noticed.
    int32 start = -1, end = -1;
    selection->GetSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8);
    // A limit set later also applies to text already there: the text is cut to five characters and
    // the end of the selection moves from 8 to 5 with it.
    selection->SetMaxLength(5);
    EXPECT_EQ(text->GetString().GetUTF8String(), "abcde");
    selection->GetSelection(&start, &end);
    EXPECT_EQ(end, 5);
}

TEST_F(Widgets, APanelFindsWidgetsToTheDepthAskedAndReleasesThem) {
    // Counted before any widget is made, to compare with the count once the block has let go of
    // everything.
    const int32 bossesBefore = host::GetLiveObjectCounts().bosses;
    {
        InterfacePtr<IControlView> root = Make(WidgetKind::kPanel, 1);
        InterfacePtr<IControlView> group = Make(WidgetKind::kPanel, 2);
        InterfacePtr<IControlView> inner = Make(WidgetKind::kPanel, 3);
        InterfacePtr<IControlView> deep = Make(WidgetKind::kStaticText, 4);
        Add(root, group);
        Add(group, inner);
        // The chain is now root 1, group 2, inner 3, deep 4, which puts widget 4 three levels
        // below the root.
        Add(inner, deep);
        InterfacePtr<IPanelControlData> panel(root.get(), UseDefaultIID());
        EXPECT_EQ(panel->FindWidget(WidgetID(4)), deep.get());
        // Depth 1 means the panel's own children. Widget 4 lies at depth 3, so a search to depth 2
        // misses it and one to depth 3 finds it; without a depth the whole tree is searched.
        EXPECT_EQ(panel->FindWidget(WidgetID(4), 2), nullptr);
        EXPECT_EQ(panel->FindWidget(WidgetID(4), 3), deep.get());
        EXPECT_EQ(panel->FindWidget(WidgetID(2), 1), group.get());
        EXPECT_EQ(panel->FindWidget(WidgetID(9)), nullptr);
        // The widget's parent chain leads back to the root.
        InterfacePtr<IWidgetParent> parent(deep.get(), UseDefaultIID());
        // QueryParentFor walks up from the widget to a parent with the interface asked for. The
        // InterfacePtr takes over the reference that the query returns.
        InterfacePtr<IPanelControlData> holder(
            static_cast<IPanelControlData*>(parent->QueryParentFor(IID_IPANELCONTROLDATA)));
        EXPECT_EQ(holder->GetIndex(deep.get()), 0);
        // Group is the root's only child, so removing index 0 takes the whole branch away. The
        // second call finds no index 0 and reports this by returning false.
        EXPECT_TRUE(panel->RemoveWidget(0));
        EXPECT_FALSE(panel->RemoveWidget(0));
        EXPECT_EQ(panel->FindWidget(WidgetID(4)), nullptr);
        // The group is still alive through the test's own pointer, but no longer points to its old
        // parent.
        EXPECT_EQ(InterfacePtr<IWidgetParent>(group.get(), UseDefaultIID())->GetParent(), nullptr);
    }
    // Parents and children point to each other, so an equal count shows that those links do not
    // keep each other alive.
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, bossesBefore);
}

TEST_F(Widgets, ADropDownsSelectionStaysOnItsItemAsItemsComeAndGo) {
    InterfacePtr<IControlView> widget = Make(WidgetKind::kDropDownList, 1);
    InterfacePtr<IStringListControlData> items(widget.get(), UseDefaultIID());
    InterfacePtr<IDropDownListController> dropDown(widget.get(), UseDefaultIID());
    for (const char* text : {"a", "b", "c"})
        items->AddString(PMString(text));
    // "b" is selected. The indices below change as items come and go before it, while the
    // selection stays on "b".
    dropDown->Select(1);
    // Inserting at position 0 moves "b" from 1 to 2; removing that item again brings it back to 1.
    items->AddString(PMString("first"), 0);
    EXPECT_EQ(dropDown->GetSelected(), 2);
    items->RemoveString(0);
    EXPECT_EQ(dropDown->GetSelected(), 1);
    // There is no item 7, and the call leaves the selection as it was instead of clearing it.
    dropDown->Select(7);
    EXPECT_EQ(dropDown->GetSelected(), 1);
    // This removes "b" itself, so nothing is selected; the selection does not pass to a neighbour.
    items->RemoveString(1);
    EXPECT_EQ(dropDown->GetSelected(), IDropDownListController::kNoSelection);
    dropDown->Select(0);
    items->Clear();
    EXPECT_EQ(dropDown->GetSelected(), IDropDownListController::kNoSelection);
}

TEST_F(Widgets, AListBoxSelectsOneRowOrSeveralByItsSubjectsFlagAndForgetsRemovedRows) {
    InterfacePtr<IControlView> list = Make(WidgetKind::kListBox, 1);
    InterfacePtr<IPanelControlData> rows(list.get(), UseDefaultIID());
    // The four rows are panels with the IDs 10 to 13. The list keeps them alive, since the pointer
    // from Make is gone after each round.
    for (uint32 id = 10; id < 14; ++id)
        rows->AddWidget(Make(WidgetKind::kPanel, id).get());
    InterfacePtr<IListBoxController> controller(list.get(), UseDefaultIID());
    InterfacePtr<ISubject> subject(list.get(), UseDefaultIID());
    controller->Select(1);
    // Without the flag a new selection replaces the old one, so row 1 is dropped.
    controller->Select(3);
    EXPECT_EQ(controller->GetSelectedRows(), std::vector<int32>{3});
    // Once the subject's selection flag is 1, Select adds to the rows: 3 is still selected from
    // before, and 1 joins it.
    subject->SetSelectionFlag(1);
    controller->Select(1);
    EXPECT_EQ(controller->GetSelectedRows(), (std::vector<int32>{1, 3}));
    // The selection follows its rows: removing row 0 moves both up; removing a selected row drops it.
    rows->RemoveWidget(0);
    EXPECT_EQ(controller->GetSelectedRows(), (std::vector<int32>{0, 2}));
    // The list now has three rows, and row 2 is the one first selected as row 3. Row 0 keeps both
    // its selection and its index.
    rows->RemoveWidget(2);
    EXPECT_EQ(controller->GetSelectedRows(), std::vector<int32>{0});
    controller->DeselectAll();
    EXPECT_EQ(controller->GetSelected(), -1);
}

TEST_F(Widgets, ASubjectTellsOnlyTheProtocolAskedAndCopesWithDetachingDuringUpdate) {
    InterfacePtr<IControlView> check = Make(WidgetKind::kCheckBox, 5);
    InterfacePtr<ISubject> subject(check.get(), UseDefaultIID());
    RecordingObserver all;
    RecordingObserver states;
    RecordingObserver texts;
    // This observer detaches `states` while the subject is in the middle of telling its observers.
    RecordingObserver leaving(
        [&] { subject->DetachObserver(&states, IID_ITRISTATECONTROLDATA, IID_IOBSERVER); });
    // Attaching with kInvalidInterfaceID as the protocol means hearing every protocol. `leaving`
    // is attached before `states`, so it detaches `states` before its turn comes.
    subject->AttachObserver(&all, kInvalidInterfaceID, IID_IOBSERVER);
    subject->AttachObserver(&leaving, kInvalidInterfaceID, IID_IOBSERVER);
    subject->AttachObserver(&states, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
    subject->AttachObserver(&texts, IID_ITEXTCONTROLDATA, IID_IOBSERVER);
    EXPECT_EQ(subject->CountObservers(), 4);

    // One change of state goes to `all` and `leaving`; `texts` waits for another protocol.
    InterfacePtr<ITriStateControlData>(check.get(), UseDefaultIID())->Select();
    EXPECT_EQ(all.heard, std::vector<std::string>{"0x5 0x768 0x62B"});
    EXPECT_TRUE(states.heard.empty()); // detached by the observer before it
    EXPECT_TRUE(texts.heard.empty());

    // A disabled observer stays attached but is passed over, so `all` still has one entry after
    // the title changes.
    all.SetEnabled(kFalse);
    InterfacePtr<ITextControlData>(check.get(), UseDefaultIID())->SetString(PMString("Title"));
    EXPECT_EQ(all.heard.size(), 1u);
    EXPECT_EQ(texts.heard, std::vector<std::string>{"0x5 0xFE0103 0x603"});
    // `states` is missing here because `leaving` has already detached it. Each observer is
    // detached with the protocol it was attached with.
    for (RecordingObserver* observer : {&all, &leaving, &texts})
        subject->DetachObserver(observer, observer == &texts ? IID_ITEXTCONTROLDATA : kInvalidInterfaceID,
                                IID_IOBSERVER);
    EXPECT_EQ(subject->CountObservers(), 0);
}

TEST_F(Widgets, RadioButtonsOfAClusterExcludeEachOther) {
    InterfacePtr<IControlView> cluster = Make(WidgetKind::kRadioCluster, 1);
    InterfacePtr<IControlView> a = Make(WidgetKind::kRadioButton, 2);
    InterfacePtr<IControlView> b = Make(WidgetKind::kRadioButton, 3);
    Add(cluster, a);
    Add(cluster, b);
    RecordingObserver heard;
    InterfacePtr<ISubject>(a.get(), UseDefaultIID())
        ->AttachObserver(&heard, kInvalidInterfaceID, IID_IOBSERVER);
    InterfacePtr<ITriStateControlData> stateA(a.get(), UseDefaultIID());
    InterfacePtr<ITriStateControlData> stateB(b.get(), UseDefaultIID());
    // The observer sits on button a alone, so what it hears shows how a is affected by b.
    stateA->Select();
    stateB->Select();
    EXPECT_TRUE(stateB->IsSelected());
    EXPECT_TRUE(stateA->IsDeselected());
    // The first entry is a's own selection. The second, with another change ID but the same
    // protocol, is its deselection when b was selected.
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"0x2 0x768 0x62B", "0x2 0xFE0101 0x62B"}));
    // `heard` was declared after the buttons and is destroyed before them, so it must be detached
    // while it still exists.
    InterfacePtr<ISubject>(a.get(), UseDefaultIID())
        ->DetachObserver(&heard, kInvalidInterfaceID, IID_IOBSERVER);
}

// The host's user actions refuse what a real user could not do. They return false and name the
// widget and the reason in `problem`.
TEST_F(Widgets, AUserActsOnlyWhereAUserCould) {
    InterfacePtr<IControlView> panel = Make(WidgetKind::kPanel, 1);
    InterfacePtr<IControlView> edit = Make(WidgetKind::kEditText, 2);
    InterfacePtr<IControlView> check = Make(WidgetKind::kCheckBox, 3);
    InterfacePtr<IControlView> radio = Make(WidgetKind::kRadioButton, 4);
    for (const auto* widget : {&edit, &check, &radio})
        Add(panel, *widget);
    std::string problem;
    EXPECT_TRUE(host::UserTypeText(edit.get(), "typed", &problem)) << problem;
    // Typed text is taken literally and is not marked for translation.
    EXPECT_FALSE(InterfacePtr<ITextControlData>(edit.get(), UseDefaultIID())->GetString().IsTranslatable());
    EXPECT_FALSE(host::UserTypeText(check.get(), "x", &problem));
    EXPECT_EQ(problem, "widget 0x3 (check-box) takes no typing");
    // The control data knows a mixed state, but a user cannot click a plain check-box into it.
    EXPECT_FALSE(host::UserSetState(check.get(), ITriStateControlData::kUnknown, &problem));
    EXPECT_EQ(problem, "widget 0x3 (check-box) has no mixed state");
    // A radio button cannot be switched off by the user; the cluster test shows it going off when
    // another one is selected.
    EXPECT_FALSE(host::UserSetState(radio.get(), ITriStateControlData::kUnselected, &problem));
    EXPECT_FALSE(host::UserPress(edit.get(), &problem));
    EXPECT_EQ(problem, "widget 0x2 (edit-text) is not a button");
    // The edit box itself stays enabled. It is refused because the panel that holds it is
    // disabled, and hiding the panel works the same way below.
    panel->Disable();
    EXPECT_FALSE(host::UserTypeText(edit.get(), "x", &problem));
    EXPECT_EQ(problem, "widget 0x2 (edit-text) is disabled");
    panel->Enable();
    panel->Hide();
    EXPECT_FALSE(host::UserSetState(check.get(), ITriStateControlData::kSelected, &problem));
    EXPECT_EQ(problem, "widget 0x3 (check-box) is hidden");
    // The refused typing of "x" has left the first text untouched.
    EXPECT_EQ(InterfacePtr<ITextControlData>(edit.get(), UseDefaultIID())->GetString().GetUTF8String(),
              "typed");
}

TEST_F(Widgets, APictureButtonIsPressedAsAButtonAndShowsItsPicture) {
    InterfacePtr<IControlView> button = Make(WidgetKind::kPictureButton, 5);
    InterfacePtr<IControlView> picture = Make(WidgetKind::kPicture, 6);
    ASSERT_TRUE(button && picture);
    // The picture is set by its resource ID, which comes back in the description below.
    button->SetRsrcID(20727);
    RecordingObserver observer;
    InterfacePtr<ISubject> subject(button.get(), UseDefaultIID());
    // The observer listens to the button protocol alone, so the single entry below is the press
    // itself.
    subject->AttachObserver(&observer, IID_IBOOLEANCONTROLDATA, IID_IOBSERVER);
    std::string problem;
    ASSERT_TRUE(host::UserPress(button.get(), &problem)) << problem;
    EXPECT_EQ(InterfacePtr<IBooleanControlData>(button.get(), UseDefaultIID())->CountPresses(), 1);
    EXPECT_EQ(observer.heard.size(), 1u);
    // The observer is detached once the press is checked, because the button would otherwise keep
    // a pointer to it at the end of the test.
    subject->DetachObserver(&observer, IID_IBOOLEANCONTROLDATA, IID_IOBSERVER);
    EXPECT_EQ(host::DescribeWidget(button.get()), "widget 0x5 picture-button picture 20727");
    EXPECT_EQ(host::DescribeWidget(picture.get()), "widget 0x6 picture off") << "no picture yet: none named";
    // A refused press gives a message of its own here, unlike the "is not a button" of an edit
    // box.
    EXPECT_FALSE(host::UserPress(picture.get(), &problem)) << "a picture without a handler is no button";
    EXPECT_EQ(problem, "widget 0x6 (picture) does nothing when pressed");
}
} // namespace
