/*
 * Gives scripts the steps that open a layout window, scroll and report the front view, choose the
 * preferred bounds, and rotate, shift or mark a page item. Each handler checks the form of its
 * words first, then finds its document, view or item, then has a command, utility or interface do
 * the work, and prints one line on success. The item steps share ItemNamed, which turns a written
 * UID into a reference into the front document. Handlers keep nothing between calls; what one step
 * changes reaches the next through the host's own objects.
 */
#include "LayoutSteps.h"

#include "CmdUtils.h"
#include "DocumentSteps.h"
#include "HostDocumentFiles.h"
#include "IActiveContext.h"
#include "IBoundsUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IGeometryPrefs.h"
#include "IHierarchy.h"
#include "IItemTestUtils.h"
#include "ILayoutControlData.h"
#include "ILayoutScrolling.h"
#include "ILayoutView.h"
#include "IMoveCmdData.h"
#include "IOpenLayoutCmdData.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "IWindow.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
namespace {
using Words = std::vector<std::string>;

// Brings a PMString into the same quoted form that messages use for words of the script.
std::string Quoted(const PMString& text) {
    return QuoteForRecord(text.GetUTF8String());
}

// The page item the word names in the front document: else the step fails.
bool ItemNamed(const std::string& word, IDocument** document, UIDRef* item, StepContext& context) {
    // The range matches the 32 bits of a UID, so the cast below is exact. Zero is refused because
    // it is the invalid UID.
    int64 number = 0;
    if (!ParseScriptNumber(word, 1, UINT32_MAX, &number))
        return context.Fail(QuoteForRecord(word) + " is not a UID (from 1)");
    if (!NeedFrontDocument(document, context))
        return false;
    IDataBase* database = GetDataBase(*document);
    const UID uid(static_cast<uint32>(number));
    const bool known = database->IsValidUID(uid);
    // Instantiate is called only for a UID the database knows; for others the three pointers stay
    // null and the test below fails.
    InterfacePtr<IHierarchy> node(known ? static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY))
                                        : nullptr);
    InterfacePtr<IGeometry> geometry(
        known ? static_cast<IGeometry*>(database->Instantiate(uid, IID_IGEOMETRY)) : nullptr);
    InterfacePtr<IPage> page(known ? static_cast<IPage*>(database->Instantiate(uid, IID_IPAGE)) : nullptr);
    // A page item has a place in a hierarchy and a geometry. Pages have these too and are ruled
    // out by their IPage interface, and a node at the top of a hierarchy is ruled out because it
    // has no parent.
    if (!node || !geometry || page || !node->GetParentUID().IsValid())
        return context.Fail("the document has no page item " + word);
    *item = UIDRef(database, uid);
    return true;
}

// The item must have passed ItemNamed, which has established that it has a geometry; hence no null
// check. Callers use this after the change, so that the printed bounds are the new ones.
std::string SpreadBoundsOf(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(
        static_cast<IGeometry*>(item.GetDataBase()->Instantiate(item.GetUID(), IID_IGEOMETRY)));
    return FormatBounds(geometry->GetSpreadBounds());
}

// Null when there is no active context or it has no view. The result is a plain pointer that the
// caller does not own; callers query their interfaces from it and check those instead.
ILayoutView* FrontView() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    return context ? context->GetContextView() : nullptr;
}

// open layout window "NAME": a window on the open document of that name, by the open-layout-window
// command; the document comes to the front.
bool OpenLayoutWindowStep(const Words& arguments, StepContext& context) {
    // The table name covers just the two words `open layout`, so the third fixed word arrives as
    // the first argument and is checked here.
    if (arguments.size() != 2 || arguments[0] != "window")
        return context.FailUsage();
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    IDocument* document = nullptr;
    // Stops at the first match, so of two open documents with the same name the earlier in the
    // list is taken. The comparison is exact, case included. Without a document list the loop does
    // not run and the step fails as if no name matched.
    for (int32 i = 0; list && i < list->GetDocCount() && !document; ++i)
        if (list->GetNthDoc(i)->GetName().GetUTF8String() == arguments[1])
            document = list->GetNthDoc(i);
    if (!document)
        return context.Fail("no open document is named " + QuoteForRecord(arguments[1]));
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenLayoutWinCmdBoss));
    InterfacePtr<IOpenLayoutCmdData> data(command.get(), UseDefaultIID());
    // Covers a missing command too, since no data interface can be had from a null one. The uses
    // of `command` below rely on this.
    if (!data)
        return context.Fail("the host has no open-layout-window command");
    // The command works on a document, which is passed as the root UID of its database.
    command->SetItemList(UIDList(UIDRef(database, database->GetRootUID())));
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return context.Fail("no window could be opened on " + Quoted(document->GetName()));
    // The window is read from the command's own data interface, so it can be asked for only after
    // the command has been processed.
    InterfacePtr<IWindow> window(data->QueryOpenedWindow());
    context.Print("layout window opened on " +
                  Quoted(window ? window->GetDocument()->GetName() : PMString()));
    return true;
}

// scroll to item UID: the front view looks at the item's top-left corner (its bounds with the stroke,
// on the pasteboard), as the plug-ins ask for it.
bool ScrollToStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 2 || arguments[0] != "item")
        return context.FailUsage();
    IDocument* document = nullptr;
    UIDRef item;
    if (!ItemNamed(arguments[1], &document, &item, context))
        return false;
    InterfacePtr<ILayoutScrolling> scrolling(FrontView(), UseDefaultIID());
    InterfacePtr<IBoundsUtils> bounds(UtilsBoss::QueryUtils<IBoundsUtils>());
    if (!scrolling || !bounds)
        return context.Fail("the front document has no layout view");
    // The identity matrix adds no further transformation to the bounds.
    const PMRect box = bounds->GetItemBounds(item, PMMatrix(), IBoundsUtils::kStrokeBoundsOption);
    // The scroll position is the negated corner: an item whose left is 72 and top is -36 scrolls
    // the view to (-72, 36).
    scrolling->ScrollTo({-box.left, -box.top}, 1, 0);
    context.Print("view scrolled to " + FormatReal(-box.left) + " " + FormatReal(-box.top));
    return true;
}

// show view: the front view's document, current page and where it was last scrolled to.
bool ShowViewStep(const Words& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    // Both interfaces come from the one view, so the document, page and scroll position reported
    // belong together. The page is printed as its UID, not as the page number a reader sees.
    ILayoutView* view = FrontView();
    InterfacePtr<ILayoutControlData> data(view, UseDefaultIID());
    InterfacePtr<ILayoutScrolling> scrolling(view, UseDefaultIID());
    if (!data || !scrolling)
        return context.Fail("there is no front layout view");
    const PMPoint at = scrolling->GetScrollPosition();
    context.Print("view of " + Quoted(data->GetDocument()->GetName()) + " page " +
                  std::to_string(data->GetPage().Get()) + " scrolled to " + FormatReal(at.x) + " " +
                  FormatReal(at.y) + " (" + std::to_string(scrolling->GetScrollCount()) + " scrolls)");
    return true;
}

// rotate item UID by DEGREES: counterclockwise about the centre of the preferred bounds, by the
// transform utility.
bool RotateItemStep(const Words& arguments, StepContext& context) {
    PMReal degrees = 0;
    if (arguments.size() != 3 || arguments[1] != "by")
        return context.FailUsage();
    // The number is checked before the item is looked up, so a malformed angle is reported even
    // when the UID is wrong as well.
    if (!ParseScriptReal(arguments[2], &degrees))
        return context.Fail(QuoteForRecord(arguments[2]) + " is not a decimal number");
    IDocument* document = nullptr;
    UIDRef item;
    if (!ItemNamed(arguments[0], &document, &item, context))
        return false;
    InterfacePtr<IGeometry> geometry(
        static_cast<IGeometry*>(item.GetDataBase()->Instantiate(item.GetUID(), IID_IGEOMETRY)));
    // The centre is found in the item's own coordinates and then mapped to the pasteboard, because
    // TransformItems is told to take its reference point there. A box from (0, 0) to (100, 40) has
    // its centre at (50, 20) before the mapping; passing that on unmapped would turn the item
    // about an unrelated point.
    const PMRect inner = Geometry::GetInnerBounds(geometry.get(), Geometry::GetPreferredBounds());
    const PMPoint centre = geometry->GetInnerToPasteboardMatrix().Transform(
        {(inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2});
    InterfacePtr<ITransformUtils> transforms(UtilsBoss::QueryUtils<ITransformUtils>());
    if (!transforms || transforms->TransformItems(UIDList(item), Transform::kPasteboardCoordinates, centre,
                                                  PMMatrix::Rotation(degrees)) != kSuccess)
        return context.Fail("item " + arguments[0] + " cannot be rotated so");
    context.Print("item " + arguments[0] + " rotated: bounds " + SpreadBoundsOf(item));
    return true;
}

// shift item UID by DX DY: the move command.
bool MoveItemStep(const Words& arguments, StepContext& context) {
    // For `shift item 210 by 12 -6` the arguments are 210, by, 12 and -6, which gives the offset
    // (12, -6). Both numbers must parse before anything is looked up.
    PMReal offset[2] = {0, 0};
    if (arguments.size() != 4 || arguments[1] != "by")
        return context.FailUsage();
    for (size_t i = 0; i < 2; ++i)
        if (!ParseScriptReal(arguments[2 + i], &offset[i]))
            return context.Fail(QuoteForRecord(arguments[2 + i]) + " is not a decimal number");
    IDocument* document = nullptr;
    UIDRef item;
    if (!ItemNamed(arguments[0], &document, &item, context))
        return false;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveCmdBoss));
    InterfacePtr<IMoveCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return context.Fail("the host has no move command");
    // The offset and the item list are the command's input and must be in place before
    // ProcessCommand runs it.
    data->SetOffset({offset[0], offset[1]});
    command->SetItemList(UIDList(item));
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return context.Fail("item " + arguments[0] + " cannot be moved so");
    context.Print("item " + arguments[0] + " moved: bounds " + SpreadBoundsOf(item));
    return true;
}

// set bounds preference stroke|path: the session's preferred bounds kind.
bool SetBoundsPreferenceStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 2 || arguments[0] != "preference" ||
        (arguments[1] != "stroke" && arguments[1] != "path"))
        return context.FailUsage();
    InterfacePtr<ISession> session(GetExecutionContextSession(), UseDefaultIID());
    // Each pointer is queried from the one before, so a missing session or workspace ends in null
    // preferences and the single check below covers all three.
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IGeometryPrefs> prefs(workspace.get(), UseDefaultIID());
    if (!prefs)
        return context.Fail("the session has no geometry preferences");
    // Nothing here restores the former kind, so later steps of the script work with the new one.
    prefs->SetPreferredBounds(arguments[1] == "stroke" ? Geometry::kStrokeBounds : Geometry::kPathBounds);
    context.Print("bounds preference " + arguments[1]);
    return true;
}

// mark item UID STATE: the item test's state, as one undoable step.
bool MarkItemStep(const Words& arguments, StepContext& context) {
    int64 state = 0;
    if (arguments.size() != 2)
        return context.FailUsage();
    // The whole int32 range is allowed, negative states included, so the cast below keeps the
    // value.
    if (!ParseScriptNumber(arguments[1], INT32_MIN, INT32_MAX, &state))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a whole number");
    IDocument* document = nullptr;
    UIDRef item;
    if (!ItemNamed(arguments[0], &document, &item, context))
        return false;
    InterfacePtr<IItemTestUtils> test(UtilsBoss::QueryUtils<IItemTestUtils>());
    // The lambda captures by reference, which relies on InSequence running it before this function
    // returns. A missing utility and a refused state both fail from inside the sequence.
    return InSequence("Mark Item", context, [&] {
        if (!test || test->SetItemState(item, static_cast<int32>(state)) != kSuccess)
            return context.Fail("item " + arguments[0] + " keeps no test state");
        // Prints the state read back from the item rather than the word from the script, so the
        // line shows what was really stored.
        context.Print("item " + arguments[0] + " test state " + std::to_string(test->GetItemState(item)));
        return true;
    });
}
} // namespace

// Names have at most two words because the lookup tries no more; further fixed words such as
// `window`, `by` or `preference` are left to the handlers. The usage text must be kept in step
// with what the handler accepts, as it is what a failing script shows.
void AddLayoutSteps(const AddStepFunction& add) {
    add("open layout", "open layout window \"NAME\"", OpenLayoutWindowStep);
    add("scroll to", "scroll to item UID", ScrollToStep);
    add("show view", "show view", ShowViewStep);
    add("rotate item", "rotate item UID by DEGREES", RotateItemStep);
    add("shift item", "shift item UID by DX DY", MoveItemStep);
    add("set bounds", "set bounds preference stroke|path", SetBoundsPreferenceStep);
    add("mark item", "mark item UID STATE", MarkItemStep);
}
} // namespace host
