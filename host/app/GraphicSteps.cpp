/*
 * Gives scripts the steps that place files, apply fills, embed and show links, and copy and paste
 * page items. A step checks its words and turns the UID it is given into a UIDRef through
 * ItemNamed before it does anything else. Those that change the document then run their edit
 * inside InSequence, so a failure takes the edit back; showing a link and copying run without a
 * sequence. Copy and paste work together through the session's clipboard, which must hold page
 * items before a paste can succeed.
 */
#include "GraphicSteps.h"

#include "CmdUtils.h"
#include "DocumentSteps.h"
#include "HostPlacedContent.h"
#include "HostScript.h"
#include "HostStyles.h"
#include "IApplyAttributesCmdData.h"
#include "IClipboardController.h"
#include "ICommand.h"
#include "ICopyCmdData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IGraphicAttrInt32.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicAttributeUtils.h"
#include "IHierarchy.h"
#include "ILinkUtils.h"
#include "IPageItemScrapData.h"
#include "IScrapData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

#include <filesystem>

namespace host {
namespace {
using Words = std::vector<std::string>;

// The page item of the front document that the word names by its UID; else the step fails.
bool ItemNamed(const std::string& word, UIDRef* item, StepContext& context) {
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    int64 number = 0;
    // The upper bound is the largest uint32, so the cast below keeps the number as typed.
    if (!ParseScriptNumber(word, 1, UINT32_MAX, &number))
        return context.Fail(QuoteForRecord(word) + " is not a UID (from 1)");
    IDataBase* database = GetDataBase(document);
    const UID uid(static_cast<uint32>(number));
    InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY)));
    InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(database->Instantiate(uid, IID_IGEOMETRY)));
    // An object counts as a page item here only if it has a hierarchy, a geometry and a valid
    // parent. One that stands at the top of its hierarchy is refused even though it exists. The
    // caller's `item` is set only after these tests.
    if (!node || !geometry || !node->GetParentUID().IsValid())
        return context.Fail("the document has no page item " + word);
    *item = UIDRef(database, uid);
    return true;
}

// `place "FILE" into frame UID [page N]`: a PNG, JPEG or TIFF image, or page N (default 1) of a PDF file.
bool PlaceStep(const Words& arguments, StepContext& context) {
    // The word count is tested first, which makes the later indexes valid. `a.pdf into frame 230
    // page 3` has six words, with `page` at 4 and the number at 5; without a page there are four.
    if ((arguments.size() != 4 && arguments.size() != 6) || arguments[0].empty() || arguments[1] != "into" ||
        arguments[2] != "frame" || (arguments.size() == 6 && arguments[4] != "page"))
        return context.FailUsage();
    int64 page = 1;
    if (arguments.size() == 6 && !ParseScriptNumber(arguments[5], 1, INT32_MAX, &page))
        return context.Fail(QuoteForRecord(arguments[5]) + " is not a page number (from 1)");
    UIDRef frame;
    if (!ItemNamed(arguments[3], &frame, context))
        return false;
    std::error_code error;
    // A relative name is resolved against the current directory. The error_code overload reports
    // failure through `error` instead of throwing a filesystem error, and the word as typed is
    // then used in place of the path.
    const std::string path = std::filesystem::absolute(arguments[0], error).string();
    UID placed;
    std::string problem;
    return InSequence("Place", context, [&] {
        // The page number is passed on for images too, as 1 unless the script named another.
        // PlaceFileInFrame fills `problem`, which becomes the step's message when it fails.
        if (PlaceFileInFrame(frame, IDFile(error ? arguments[0] : path), static_cast<int32>(page), &placed,
                             &problem) != kSuccess)
            return context.Fail(problem);
        context.Print("file " + QuoteForRecord(IDFile(arguments[0]).GetName()) + " placed into frame " +
                      arguments[3] + ": item " + std::to_string(placed.Get()));
        return true;
    });
}

// `fill item UID "SWATCH" [tint T] [nonprinting]`: the fill colour, its tint (0 to 100 per cent) and
// the non-printing state, given through the apply-attributes command.
bool FillStep(const Words& arguments, StepContext& context) {
    if (arguments.size() < 3 || arguments[0] != "item" || arguments[2].empty())
        return context.FailUsage();
    // -1 stands for a tint that was not named, which keeps it apart from 0, a valid tint.
    int64 tint = -1;
    bool nonprinting = false;
    // The options may come in either order but once each: a second `tint` finds the value no
    // longer negative, falls to the last branch and fails with the usage.
    for (size_t i = 3; i < arguments.size(); ++i) {
        if (arguments[i] == "tint" && i + 1 < arguments.size() && tint < 0) {
            if (!ParseScriptNumber(arguments[i + 1], 0, 100, &tint))
                return context.Fail(QuoteForRecord(arguments[i + 1]) + " is not a tint from 0 to 100");
            // Steps over the tint's value; the loop's own increment then moves on to the next
            // option. With `tint 40` at 3 and 4, the next word read is 5.
            ++i;
        } else if (arguments[i] == "nonprinting" && !nonprinting) {
            nonprinting = true;
        } else {
            return context.FailUsage();
        }
    }
    UIDRef item;
    if (!ItemNamed(arguments[1], &item, context))
        return false;
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    // The swatch is looked up by name before the command is made, so an unknown name fails without
    // starting a sequence.
    const UID swatch = FindSwatch(document, PMString::FromUTF8(arguments[2], PMString::kNoTranslate));
    if (!swatch.IsValid())
        return context.Fail("the document has no swatch " + QuoteForRecord(arguments[2]));
    InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
    InterfacePtr<IApplyAttributesCmdData> data(command.get(), UseDefaultIID());
    if (!utils || !data)
        return context.Fail("the fill cannot be applied");
    // The temporary InterfacePtr releases the step's own reference to the attribute when this
    // statement ends.
    data->AddAttribute(InterfacePtr<IGraphicAttrUID>(utils->CreateFillColorAttribute(swatch)).get());
    // An attribute is added only for what the script named, so a line without a tint sends none,
    // while `tint 0` does send one.
    if (tint >= 0)
        data->AddAttribute(
            InterfacePtr<IGraphicAttrRealNumber>(utils->CreateFillTintAttribute(static_cast<PMReal>(tint)))
                .get());
    // The step can only turn this state on; leaving the word out adds no attribute and does not
    // turn it off.
    if (nonprinting)
        data->AddAttribute(InterfacePtr<IGraphicAttrInt32>(utils->CreateNonprintAttribute(kTrue)).get());
    command->SetItemList(UIDList(item));
    return InSequence("Fill", context, [&] {
        if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
            return context.Fail("item " + arguments[1] + " cannot take the fill");
        // The description is read from the item after the command has run, so it reports what the
        // item now holds rather than the words of the script.
        context.Print("item " + arguments[1] + DescribeGraphicAttributes(item.GetDataBase(), item.GetUID()));
        return true;
    });
}

// `embed link item UID`: the placed file of the content item is kept in the document.
bool EmbedStep(const Words& arguments, StepContext& context) {
    // This step is registered as `embed`, so `link` is still among its arguments. ShowLinkStep is
    // registered as `show link` and finds `item` first.
    if (arguments.size() != 3 || arguments[0] != "link" || arguments[1] != "item")
        return context.FailUsage();
    UIDRef item;
    if (!ItemNamed(arguments[2], &item, context))
        return false;
    InterfacePtr<ILinkUtils> links(UtilsBoss::QueryUtils<ILinkUtils>());
    // Asking first lets an item whose link cannot be embedded fail before a sequence is opened.
    if (!links || !links->CanEmbedLink(item))
        return context.Fail("the link of item " + arguments[2] + " cannot be embedded");
    return InSequence("Embed Link", context, [&] {
        if (links->EmbedLinks(UIDList(item)) != kSuccess)
            return context.Fail("the link of item " + arguments[2] + " could not be embedded");
        context.Print("link of item " + arguments[2] + " embedded");
        return true;
    });
}

// `show link item UID`: the status of the placed file of the content item, as the dump gives it.
bool ShowLinkStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 2 || arguments[0] != "item")
        return context.FailUsage();
    UIDRef item;
    if (!ItemNamed(arguments[1], &item, context))
        return false;
    // An empty description is how an item without a placed file shows itself. The step only reads,
    // so it needs no sequence.
    const std::string placed = DescribePlacedContent(item.GetDataBase(), item.GetUID());
    if (placed.empty())
        return context.Fail("item " + arguments[1] + " holds no placed file");
    context.Print("item " + arguments[1] + placed);
    return true;
}

// `copy item UID`: copies of the item go to the clipboard.
bool CopyStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 2 || arguments[0] != "item")
        return context.FailUsage();
    UIDRef item;
    if (!ItemNamed(arguments[1], &item, context))
        return false;
    // The document is only the source here, and the result goes to the clipboard, so there is no
    // edit to undo.
    if (CopyPageItemsToClipboard(UIDList(item)) != kSuccess)
        return context.Fail("item " + arguments[1] + " cannot be copied");
    context.Print("item " + arguments[1] + " copied");
    return true;
}

// `paste into frame UID`: the clipboard's page item becomes the frame's content.
bool PasteIntoStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 2 || arguments[0] != "frame")
        return context.FailUsage();
    UIDRef frame;
    if (!ItemNamed(arguments[1], &frame, context))
        return false;
    InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), UseDefaultIID());
    // The clipboard is prepared before its scrap is queried, and a failure here ends the step
    // before the scrap is read.
    if (!clipboard || clipboard->PrepareClipboard() != kSuccess)
        return context.Fail("the clipboard cannot be read");
    InterfacePtr<IScrapData> scrap(clipboard->QueryScrapData());
    InterfacePtr<IPageItemScrapData> items(scrap.get(), UseDefaultIID());
    // The flavor must say page items and the scrap must offer their interface; text on the
    // clipboard, for example, is refused here.
    if (!scrap || scrap->GetFlavor() != kPageItemFlavor || !items)
        return context.Fail("the clipboard holds no page item");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPasteIntoCmdBoss));
    InterfacePtr<ICopyCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return context.Fail("the host cannot make the paste-into command");
    // The copy mode and the keep-position setting come from the scrap, so they are those stored
    // with the copied items and not choices of this step.
    data->Set(items->GetPageItems(), frame, scrap->GetCopyMode(), scrap->GetKeepsPosition());
    return InSequence("Paste Into", context, [&] {
        if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
            return context.Fail("the clipboard cannot be pasted into frame " + arguments[1]);
        // The item list is read only after the command has succeeded, and its first entry is
        // reported as the pasted item.
        context.Print("pasted into frame " + arguments[1] + ": item " +
                      std::to_string(command->GetItemList().At(0).Get()));
        return true;
    });
}
} // namespace

// The quoted names in the usage texts reach the steps as single words, so a file or swatch name
// may hold spaces without changing the word counts tested above.
void AddGraphicSteps(const AddStepFunction& add) {
    add("place", "place \"FILE\" into frame UID [page N]", PlaceStep);
    add("embed", "embed link item UID", EmbedStep);
    add("fill", "fill item UID \"SWATCH\" [tint T] [nonprinting]", FillStep);
    add("show link", "show link item UID", ShowLinkStep);
    add("copy", "copy item UID", CopyStep);
    add("paste into", "paste into frame UID", PasteIntoStep);
}
} // namespace host
