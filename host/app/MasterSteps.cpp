/*
 * Carries out script steps that change a document's masters and anchors. A step first checks the
 * count and fixed words of its arguments, then asks for the front document and turns numbers into
 * objects or pages, and enters InSequence to make the change once that has succeeded. FindObject
 * and FindPages report their own failures through the context, so a caller just returns false
 * after them. Process and Refusal turn a command into an error code and the code into a message.
 * Anchoring an item comes before setting its anchor, because the settings step finds the anchor
 * through the item's parent.
 */
#include "MasterSteps.h"

#include "CmdUtils.h"
#include "DocumentSteps.h"
#include "ErrorUtils.h"
#include "HostDocuments.h"
#include "HostScript.h"
#include "IAnchor.h"
#include "IAnchoredDuplicateUtils.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMasterItemOption.h"
#include "IMasterSpreadUtils.h"
#include "IPageList.h"
#include "IRangeData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

#include <memory>

namespace host {
namespace {
using Words = std::vector<std::string>;

// Numbers are parsed as int64 but end up in 32-bit UIDs and text indexes; this upper bound keeps
// the later casts from losing digits.
constexpr int64 kLargestNumber = INT32_MAX;

// Looks the object up by asking for interface T on the given UID, so an object counts as the
// wanted kind when it offers T; `kind` merely words the message. When this returns true, `*found`
// is not null.
template <class T>
bool FindObject(IDocument* document, const std::string& word, const char* kind, InterfacePtr<T>* found,
                StepContext& context) {
    int64 uid = 0;
    // Parsing starts at 1 because UID 0 is the invalid UID.
    if (!ParseScriptNumber(word, 1, kLargestNumber, &uid))
        return context.Fail(QuoteForRecord(word) + " is no object number");
    *found = InterfacePtr<T>(GetDataBase(document), UID(static_cast<uint32>(uid)), UseDefaultIID());
    return *found ? true : context.Fail("object " + word + " is no " + kind);
}

// The pages named by their numbers (from 1, in page order) in `words`.
bool FindPages(IDocument* document, const Words& words, UIDList* pages, StepContext& context) {
    InterfacePtr<IPageList> list(document, UseDefaultIID());
    *pages = UIDList(GetDataBase(document));
    for (const std::string& word : words) {
        int64 number = 0;
        // The page count is the upper bound, so in a document of 4 pages "5" and "0" are both
        // refused. The list is tested first, as its count is needed for the parse.
        if (!list || !ParseScriptNumber(word, 1, list->GetPageCount(), &number))
            return context.Fail(QuoteForRecord(word) + " is no page number of the document");
        // The script counts pages from 1 and the page list from 0: "3" asks for index 2.
        pages->Append(list->GetNthPageUID(static_cast<int32>(number - 1)));
    }
    // An empty `words` passes the loop untouched and is caught here as a usage error, which
    // callers rely on when they strip words off beforehand.
    return pages->IsEmpty() ? context.FailUsage() : true;
}

// Joins the UIDs with blanks for the record, so UIDs 12 and 40 give "12 40"; an empty list gives
// "none" rather than a blank gap in the line.
std::string Numbers(const UIDList& list) {
    std::string text;
    for (int32 i = 0; i < list.Length(); ++i)
        text += (i ? " " : "") + std::to_string(list.At(i).Get());
    return text.empty() ? "none" : text;
}

// What a refused master or anchor command means to the user.
std::string Refusal(ErrorCode error) {
    // Codes without a sentence of their own fall to the default, which shows the number, so a new
    // code still yields a usable message.
    switch (error) {
    case kMasterItemLayerLockedError:
        return "a master item lies on a locked layer";
    default:
        return "the change failed: error " + FormatID(static_cast<uint32>(error));
    }
}

// Accepts null, so callers can hand over what CreateCommand gave them without a test; null comes
// back as kFailure. The local pointer holds the command for this call, so a caller that needs it
// after processing must keep a pointer of its own.
ErrorCode Process(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    if (!command)
        return kFailure;
    const ErrorCode error = CmdUtils::ProcessCommand(command.get());
    return error;
}

// apply master "NAME"|none to PAGE [PAGE…] [remove-overrides]
bool ApplyMasterStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    // At least three words means `pageWords` below has at least one, which `back()` needs.
    if (arguments.size() < 3 || arguments[1] != "to")
        return context.FailUsage();
    if (!NeedFrontDocument(&document, context))
        return false;
    Words pageWords(arguments.begin() + 2, arguments.end());
    // The option is recognised as the last word and must be removed before the rest is read as
    // page numbers. With `none to remove-overrides` nothing is left after the removal, and
    // FindPages answers with the usage error.
    const bool remove = pageWords.back() == "remove-overrides";
    if (remove)
        pageWords.pop_back();
    const bool none = arguments[0] == "none";
    const UID master =
        none ? kInvalidUID
             : FindMasterSpread(document, PMString(arguments[0].c_str(), PMString::kNoTranslate));
    // An invalid UID is an error just for a named master; for `none` it is the expected value.
    if (!none && !master.IsValid())
        return context.Fail("the document has no master spread " + QuoteForRecord(arguments[0]));
    UIDList pages;
    if (!FindPages(document, pageWords, &pages, context))
        return false;
    return InSequence("Apply Master", context, [&] {
        ICommand* command = CmdUtils::CreateCommand(kApplyMasterSpreadCmdBoss);
        InterfacePtr<IApplyMasterCmdData> data(command, UseDefaultIID());
        if (data) {
            // An empty UIDRef stands for "no master", so `none` goes through the same command as a
            // named master.
            data->Set(none ? UIDRef() : UIDRef(GetDataBase(document), master),
                      remove ? IApplyMasterCmdData::kRemoveOverrides : IApplyMasterCmdData::kKeepOverrides);
            command->SetItemList(pages);
        }
        const ErrorCode error = Process(command);
        if (error != kSuccess)
            return context.Fail(Refusal(error));
        context.Print("pages " + Numbers(pages) + ": master " +
                      (none ? "none" : QuoteForRecord(arguments[0])));
        return true;
    });
}

// override masters PAGE [PAGE…]
bool OverrideMasterItemsStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    UIDList pages;
    // The order matters: FindPages uses the document that NeedFrontDocument sets.
    if (!NeedFrontDocument(&document, context) || !FindPages(document, arguments, &pages, context))
        return false;
    InterfacePtr<IMasterSpreadUtils> utils(UtilsBoss::QueryUtils<IMasterSpreadUtils>());
    return InSequence("Override Master Items", context, [&] {
        // The command is kept here instead of going through Process, because its item list is read
        // after it has run to print the overriding items.
        InterfacePtr<ICommand> command(
            utils ? utils->CreateOverrideMasterItemsCmd(pages, kInvalidUID, kOverrideCopiesAll) : nullptr);
        const ErrorCode error = command ? CmdUtils::ProcessCommand(command.get()) : kFailure;
        if (error != kSuccess)
            return context.Fail(Refusal(error));
        context.Print("pages " + Numbers(pages) + ": master items overridden by " +
                      Numbers(command->GetItemList()));
        return true;
    });
}

// master option ITEM on|off
bool MasterOptionStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    InterfacePtr<IMasterItemOption> option;
    // With other words refused here, the step below can take whatever is not "on" as off.
    if (arguments.size() != 2 || (arguments[1] != "on" && arguments[1] != "off"))
        return context.FailUsage();
    if (!NeedFrontDocument(&document, context) ||
        !FindObject(document, arguments[0], "page item", &option, context))
        return false;
    return InSequence("Master Item Option", context, [&] {
        option->SetOn(arguments[1] == "on" ? kTrue : kFalse);
        context.Print("item " + arguments[0] + ": master option " + arguments[1]);
        return true;
    });
}

// anchor item ITEM in STORY at INDEX: an object character is inserted at INDEX and takes the item.
bool AnchorItemStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    InterfacePtr<IHierarchy> item;
    InterfacePtr<ITextModel> story;
    int64 at = 0;
    // The words are ITEM, "in", STORY, "at", INDEX, at positions 0 to 4.
    if (arguments.size() != 5 || arguments[1] != "in" || arguments[3] != "at")
        return context.FailUsage();
    if (!NeedFrontDocument(&document, context) ||
        !FindObject(document, arguments[0], "page item", &item, context) ||
        !FindObject(document, arguments[2], "story", &story, context))
        return false;
    // This checks just that the index is a number from 0 up. Whether it lies within the story
    // shows when the insert command runs.
    if (!ParseScriptNumber(arguments[4], 0, kLargestNumber, &at))
        return context.Fail(QuoteForRecord(arguments[4]) + " is not a text index");
    InterfacePtr<IAnchoredDuplicateUtils> utils(UtilsBoss::QueryUtils<IAnchoredDuplicateUtils>());
    if (!utils || !utils->CanAnchor(GetUIDRef(item.get())))
        return context.Fail("item " + arguments[0] + " is no page item of the layout that could be anchored");
    return InSequence("Anchor Object", context, [&] {
        InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
        const auto character = std::make_shared<WideString>(std::u16string(1, kTextChar_ObjectReplacement));
        // The object character has to be in the story before the anchor command runs, since that
        // command is given the position of this character.
        if (Process(commands->InsertCmd(static_cast<TextIndex>(at), character)) != kSuccess)
            return context.Fail("index " + arguments[4] + " lies outside story " + arguments[2]);
        utils->PrepareToAnchor(GetUIDRef(item.get()));
        ICommand* command = CmdUtils::CreateCommand(kAnchorItemCmdBoss);
        InterfacePtr<IRangeData> range(command, UseDefaultIID());
        InterfacePtr<IUIDData> data(command, UseDefaultIID());
        if (range && data) {
            // Start and end are equal: the range names the position `at`, where the character has
            // just been inserted.
            range->Set(RangeData(static_cast<TextIndex>(at), static_cast<TextIndex>(at)));
            data->Set(GetUIDRef(item.get()));
            command->SetItemList(UIDList(GetUIDRef(story.get())));
        }
        if (Process(command) != kSuccess)
            return context.Fail("index " + arguments[4] + " of story " + arguments[2] + " takes no anchor");
        // The parent is read after the command has run, so the number printed is that of the
        // item's new parent.
        context.Print("item " + arguments[0] + " anchored in story " + arguments[2] + " at " + arguments[4] +
                      ", wrapper " + std::to_string(item->GetParentUID().Get()));
        return true;
    });
}

// anchor settings ITEM placement N point N offset X Y
bool AnchorSettingsStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    InterfacePtr<IHierarchy> item;
    if (arguments.size() != 8 || arguments[1] != "placement" || arguments[3] != "point" ||
        arguments[5] != "offset")
        return context.FailUsage();
    if (!NeedFrontDocument(&document, context) ||
        !FindObject(document, arguments[0], "page item", &item, context))
        return false;
    // The anchor interface is sought on the item's parent, not on the item. A parent without it
    // means the item is not anchored.
    InterfacePtr<IAnchor> anchor(GetDataBase(document), item->GetParentUID(), UseDefaultIID());
    if (!anchor)
        return context.Fail("item " + arguments[0] + " is not anchored");
    // Starts from a default AnchorSettings, not from the anchor's present values. The anchor is
    // touched only after all four values have parsed, so a bad word leaves it as it was.
    AnchorSettings settings;
    int64 placement = 0;
    int64 point = 0;
    if (!ParseScriptNumber(arguments[2], 0, AnchorSettings::kCustom, &placement) ||
        !ParseScriptNumber(arguments[4], 0, 8, &point) ||
        !ParseScriptReal(arguments[6], &settings.offset.x) ||
        !ParseScriptReal(arguments[7], &settings.offset.y))
        return context.Fail("a placement is 0 to 2, a point 0 to 8, an offset two decimal numbers");
    settings.placement = static_cast<int32>(placement);
    settings.referencePoint = static_cast<int32>(point);
    return InSequence("Anchor Settings", context, [&] {
        anchor->SetSettings(settings);
        context.Print("item " + arguments[0] + ": anchor placement " + arguments[2] + " point " +
                      arguments[4] + " offset " + FormatReal(settings.offset.x) + " " +
                      FormatReal(settings.offset.y));
        return true;
    });
}
} // namespace

// The words of a step's name are not among its arguments: in `apply master "A" to 2` the handler
// sees "A" at position 0 and "to" at 1. Change a usage text together with the checks in its
// handler.
void AddMasterSteps(const AddStepFunction& add) {
    add("apply master", "apply master \"NAME\"|none to PAGE [PAGE...] [remove-overrides]", ApplyMasterStep);
    add("override masters", "override masters PAGE [PAGE...]", OverrideMasterItemsStep);
    add("master option", "master option ITEM on|off", MasterOptionStep);
    add("anchor item", "anchor item ITEM in STORY at INDEX", AnchorItemStep);
    add("anchor settings", "anchor settings ITEM placement N point N offset X Y", AnchorSettingsStep);
}
} // namespace host
