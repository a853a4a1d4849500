// Dragging rows within a list box: the module's source and target bound to the list box, the flavoured
// data between them, the drop-before row, and the user's drag.
#include "HostFixture.h"

#include "CDataExchangeHandlerFor.h"
#include "CDragDropSource.h"
#include "CListBoxDragDropTarget.h"
#include "CodeDefinedClasses.h"
#include "CreateObject.h"
#include "IControlView.h"
#include "IDragDropController.h"
#include "IListBoxController.h"
#include "IListBoxDragDrop.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "UserActions.h"

#include <cstring>

namespace {
// RowHandler declares this flavour, RowSource offers it and RowTarget asks for it, so the three
// must agree or a drag finds no handler or no taker.
constexpr PMFlavor kRowFlavor = 0x5354;
// RowTarget sends this as the change, and the observer in the first test matches on it.
constexpr ClassID kMovedMessage{0x7F5301};

// What the target last saw, for the test to read.
struct Drop {
    // No test lets a drop through with -2, and -1 already means "no row", so -2 shows that no drop
    // has been recorded.
    int32 from = -2;
    int32 before = -2;
    bool keepLast = false;
};
// The target is made from its ImplementationID and the tests hold no pointer to it, so it leaves
// its results here.
Drop gDrop;
// Both targets count here, so an unchanged count proves that neither of them processed a drop.
int gDrops = 0;

class RowHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    PMFlavor GetFlavor() const override { return kRowFlavor; }
};

// Offers the selected row, unless the list keeps its last row and that is the one selected.
class RowSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    // Runs as part of the list box, so the interfaces queried on `this` give the list's own
    // selection, rows and settings. Returning kFalse ends the attempt as "no drag".
    bool16 AddDragContent(IDragDropController* controller) override {
        InterfacePtr<IListBoxController> list(this, UseDefaultIID());
        InterfacePtr<IPanelControlData> rows(this, UseDefaultIID());
        InterfacePtr<IListBoxDragDrop> dragDrop(this, UseDefaultIID());
        // The dragged row is not passed in. The press has already selected it, so the selection
        // names it.
        const int32 row = list->GetSelected();
        // A negative selection means there is nothing to offer. With four rows and keep-last on,
        // row 3 equals 4 - 1 and stays, while rows 0 to 2 can go.
        if (row < 0 || (dragDrop->GetKeepLast() && row == rows->Length() - 1))
            return kFalse;
        IDataExchangeHandler* handler = controller->GetHandler(kRowFlavor);
        // A handler that still holds data is left as it is, and no drag starts.
        if (!handler || !handler->IsEmpty())
            return kFalse;
        // The row travels as the raw bytes of an int32, and RowTarget copies the same number of
        // bytes back into one.
        std::vector<uint8> bytes(sizeof row);
        std::memcpy(bytes.data(), &row, sizeof row);
        handler->SetData(bytes);
        // Targets judge a drag by its offered flavours, so the flavour is added only once its data
        // is in the handler.
        controller->AddFlavor(kRowFlavor);
        return kTrue;
    }
};

class RowTarget : public CListBoxDragDropTarget {
public:
    using CListBoxDragDropTarget::CListBoxDragDropTarget;
    bool16 CouldAcceptTypes(const IDragDropController* controller) const override {
        return controller->OffersFlavor(kRowFlavor);
    }
    // Reads the row from the handler and the place from the controller. A drop that
    // CouldAcceptTypes turned down does not get here.
    ErrorCode ProcessDragDrop(IDragDropController* controller) override {
        const std::vector<uint8> bytes = controller->GetHandler(kRowFlavor)->GetData();
        std::memcpy(&gDrop.from, bytes.data(), sizeof gDrop.from);
        gDrop.before = controller->GetDropBeforeRow();
        InterfacePtr<IListBoxDragDrop> dragDrop(this, UseDefaultIID());
        gDrop.keepLast = dragDrop->GetKeepLast() != kFalse;
        ++gDrops;
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        // gDrop is complete before this call because observers read it through the data pointer.
        // They must cast it back to Drop.
        subject->Change(kMovedMessage, IID_ILISTBOXDRAGDROP, &gDrop);
        return kSuccess;
    }
};

// Takes only some other flavour.
class PickyTarget : public CListBoxDragDropTarget {
public:
    using CListBoxDragDropTarget::CListBoxDragDropTarget;
    // RowSource never offers this flavour, so the answer for its drags is kFalse and the drop is
    // refused.
    bool16 CouldAcceptTypes(const IDragDropController* controller) const override {
        return controller->OffersFlavor(0x5452);
    }
    ErrorCode ProcessDragDrop(IDragDropController*) override {
        // Counted so that a drop delivered despite the refusal would show in gDrops.
        ++gDrops;
        return kSuccess;
    }
};

constexpr ImplementationID kSourceImpl{0x7F5301};
constexpr ImplementationID kTargetImpl{0x7F5302};
constexpr ImplementationID kPickyTargetImpl{0x7F5303};
constexpr ImplementationID kHandlerImpl{0x7F5304};

class ListBoxDragDrop : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        // These globals outlive a single test, so each test has to start from fresh values.
        gDrop = Drop{};
        gDrops = 0;
        std::string problem;
        // The handler is found by its boss's interface; the source and targets need only be registered.
        ASSERT_TRUE(host::DefineClassFromCode(
            ClassID(0x7F5301),
            host::SessionImplementationOf<RowHandler>(IID_IDATAEXCHANGEHANDLER, kHandlerImpl), &problem))
            << problem;
        ASSERT_TRUE(host::DefineClassFromCode(
            ClassID(0x7F5302), host::SessionImplementationOf<RowSource>(IID_IDRAGDROPSOURCE, kSourceImpl),
            &problem));
        ASSERT_TRUE(host::DefineClassFromCode(
            ClassID(0x7F5303), host::SessionImplementationOf<RowTarget>(IID_IDRAGDROPTARGET, kTargetImpl),
            &problem));
        ASSERT_TRUE(host::DefineClassFromCode(
            ClassID(0x7F5304),
            host::SessionImplementationOf<PickyTarget>(IID_IDRAGDROPTARGET, kPickyTargetImpl), &problem));
        fList = InterfacePtr<IControlView>(
            CreateObject2<IControlView>(host::WidgetKindClass(WidgetKind::kListBox)));
        // The problem texts name the widget by this ID, as in "widget 0x77 (list-box)".
        fList->SetWidgetID(WidgetID(0x77));
        fList->SetWidgetKind(WidgetKind::kListBox);
        InterfacePtr<IPanelControlData> rows(fList.get(), UseDefaultIID());
        // Gives four rows with IDs 10 to 13. Drags address them by position, 0 to 3, and 4 as a
        // drop place means below the last.
        for (uint32 id = 10; id < 14; ++id) {
            InterfacePtr<IControlView> row(
                CreateObject2<IControlView>(host::WidgetKindClass(WidgetKind::kPanel)));
            row->SetWidgetID(WidgetID(id));
            rows->AddWidget(row.get());
        }
    }
    void TearDown() override {
        // The fixture lets go of its widget before the base class tears down.
        fList.reset();
        HostFixture::TearDown();
    }

    InterfacePtr<IListBoxDragDrop> DragDrop() const {
        return InterfacePtr<IListBoxDragDrop>(fList.get(), UseDefaultIID());
    }

    // The user's drag: its outcome, or the problem when the user could not do it.
    std::string Drag(int32 row, int32 before) {
        std::string outcome;
        std::string problem;
        // Outcome and problem share one return value, so a test compares a single string:
        // "dropped", "no drag", "drop refused" or a sentence about the widget.
        return host::UserDrag(fList.get(), row, before, &outcome, &problem) ? outcome : problem;
    }

    InterfacePtr<IControlView> fList;
};

TEST_F(ListBoxDragDrop, TheDroppedRowReachesTheTargetWithItsDropBeforeRow) {
    ASSERT_TRUE(DragDrop()->Bind(kSourceImpl, kTargetImpl));
    struct Case {
        int32 row;
        int32 before;
    };
    // Before a row, below the last (the row count) and on no row (-1): the target sees each as given.
    for (const Case c : {Case{0, 3}, Case{3, 0}, Case{1, 4}, Case{2, -1}, Case{2, 2}}) {
        SCOPED_TRACE(std::to_string(c.row) + " before " + std::to_string(c.before));
        EXPECT_EQ(Drag(c.row, c.before), "dropped");
        EXPECT_EQ(gDrop.from, c.row);
        EXPECT_EQ(gDrop.before, c.before);
        // Pressing on the row selected it before the drag began.
        EXPECT_EQ(InterfacePtr<IListBoxController>(fList.get(), UseDefaultIID())->GetSelected(), c.row);
    }
    // The source and target are parts of the list box: the target's notification comes from its subject.
    struct Heard : IObserver {
        IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
        // The observer lives on the test's stack, so reference counting does nothing and can never
        // delete it.
        void AddRef() const override {}
        void Release() const override {}
        void Update(ClassID change, ISubject*, PMIID protocol, void* data) override {
            if (change == kMovedMessage && protocol == IID_ILISTBOXDRAGDROP)
                moves.push_back(static_cast<Drop*>(data)->from);
        }
        void AutoAttach() override {}
        void AutoDetach() override {}
        void SetAttachIID(PMIID) override {}
        PMIID GetAttachIID() const override { return IID_IOBSERVER; }
        void SetEnabled(bool16) override {}
        bool16 IsEnabled() const override { return kTrue; }
        void LazyUpdate(ISubject*, PMIID, void*) override {}
        std::vector<int32> moves;
    } heard;
    InterfacePtr<ISubject> subject(fList.get(), UseDefaultIID());
    // Attached after the five drags above, so only the next one is heard.
    subject->AttachObserver(&heard, IID_ILISTBOXDRAGDROP, IID_IOBSERVER);
    EXPECT_EQ(Drag(1, 0), "dropped");
    // The subject belongs to the list box, which outlives `heard`, so the observer must be
    // detached before it goes out of scope.
    subject->DetachObserver(&heard, IID_ILISTBOXDRAGDROP, IID_IOBSERVER);
    EXPECT_EQ(heard.moves, std::vector<int32>{1});
}

TEST_F(ListBoxDragDrop, NoDragWithoutContentAndNoDropWithoutTheFlavour) {
    EXPECT_EQ(Drag(0, 2), "no drag"); // nothing bound
    ASSERT_TRUE(DragDrop()->Bind(kSourceImpl, kTargetImpl));
    DragDrop()->SetKeepLast(kTrue);
    EXPECT_EQ(Drag(3, 0), "no drag"); // the source keeps the last row where it is
    EXPECT_EQ(Drag(0, 3), "dropped");
    EXPECT_TRUE(gDrop.keepLast);
    // Keep-last is still on, but row 0 is not the last, so the source does offer content and the
    // refusal comes from the target.
    ASSERT_TRUE(DragDrop()->Bind(kSourceImpl, kPickyTargetImpl));
    EXPECT_EQ(Drag(0, 3), "drop refused");
    // An empty ID binds no target and still succeeds. The drag starts, but nothing takes the drop.
    ASSERT_TRUE(DragDrop()->Bind(kSourceImpl, ImplementationID()));
    EXPECT_EQ(Drag(0, 3), "drop refused");
    // Only the drop taken by RowTarget counts. The refused ones ran no ProcessDragDrop.
    EXPECT_EQ(gDrops, 1);
}

TEST_F(ListBoxDragDrop, ABindingThatCannotBeMadeKeepsTheOldOne) {
    ASSERT_TRUE(DragDrop()->Bind(kSourceImpl, kTargetImpl));
    // Leaves only the messages of the two failed bindings to compare.
    fProblems.clear();
    EXPECT_FALSE(DragDrop()->Bind(kSourceImpl, ImplementationID(0x7F53FF)));
    EXPECT_FALSE(DragDrop()->Bind(kTargetImpl, kTargetImpl)); // a target is no source
    EXPECT_EQ(Problems(), (std::vector<std::string>{"list box: implementation 0x7F53FF is not registered",
                                                    "list box: implementation 0x7F5302 is of another kind"}));
    fProblems.clear();
    // The drop still arrives, so neither failure disturbed the first pair.
    EXPECT_EQ(Drag(0, 2), "dropped");
}

TEST_F(ListBoxDragDrop, AUserDragsOnlyRowsThatExistToPlacesThatExist) {
    ASSERT_TRUE(DragDrop()->Bind(kSourceImpl, kTargetImpl));
    // Rows run from 0 to 3, while drop places run from -1 to 4. Row 4, place 5 and place -2 each
    // lie one step outside.
    EXPECT_EQ(Drag(4, 0), "widget 0x77 (list-box) has no row 4");
    EXPECT_EQ(Drag(0, 5), "widget 0x77 (list-box) has no row 5 to drop before");
    EXPECT_EQ(Drag(0, -2), "widget 0x77 (list-box) has no row -2 to drop before");
    // Row 0 and place 1 both exist, so only the disabled state can stop this drag.
    fList->Disable();
    EXPECT_EQ(Drag(0, 1), "widget 0x77 (list-box) is disabled");
    EXPECT_EQ(gDrops, 0);
}
} // namespace
