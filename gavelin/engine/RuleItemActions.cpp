// The rule actions on the page item, the page and the document's layers, the alert, scripts and URLs.
#include "CAlert.h"
#include "CmdUtils.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGraphicAttrInt32.h"
#include "IGraphicAttributeUtils.h"
#include "ILayerCmdData.h"
#include "ILayerList.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleActions.h"
#include "engine/RulesSupport.h"
#include "graphics/TLXGraphicHelper.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWScriptFiles.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWAlertsSwitchedOn.h"

#include <cstring>
#include <limits>
#include <string>

namespace {
// Compared by length and bytes in ApplyParentPage; the array is 7 bytes with its closing zero, so
// 6 are matched.
constexpr char kNoParentName[] = "[None]";
// The layer before the page items' layers holds the pages; no layer command changes it.
constexpr int32 kFirstItemLayer = 1;

// A null text is read as an empty Pascal string, so callers may hand on an optional parameter
// without testing it.
PMString FromPascal(ConstStringPtr text) {
    PMString result;
    const uint8 empty[1] = {0};
    TLWPlatformPStringToPMString(result, text ? text : empty, 0);
    return result;
}

// The result needs room for 256 bytes: the length byte and up to 255 of text. Longer text is cut,
// so 300 characters store a length of 255. No closing zero is written, hence readers must go by
// the length byte.
void ToPascal(const char* text, StringPtr pascal) {
    const size_t length = strnlen(text, 255);
    pascal[0] = static_cast<uint8>(length);
    std::memcpy(pascal + 1, text, length);
}

// Folds each host error into the one rule status, so callers of the actions see 0 or
// kRulesActionFailed instead of host error codes.
int16 CommandStatus(ErrorCode error) {
    return error == kSuccess ? 0 : kRulesActionFailed;
}

// A number in [minimum, maximum] read from the text, or false.
bool ReadNumber(ConstStringPtr text, double minimum, double maximum, double* value) {
    if (!text)
        return false;
    // GetAsDouble reports unreadable text through `error`, so the value is tested only along with
    // it. *value is written even when the function returns false; callers must look at the result
    // first.
    int32 error = 0;
    *value = FromPascal(text).GetAsDouble(&error);
    return error == 0 && *value >= minimum && *value <= maximum;
}

// Fill and stroke share this path. A swatch that cannot be found gets its own status and leaves
// the item untouched, because nothing is applied before the lookup has succeeded.
int16 SetColor(const UIDRef& item, ConstStringPtr swatchName, bool stroke) {
    if (!item.GetDataBase() || !item.GetUID().IsValid())
        return kRulesActionFailed;
    TLXGraphicHelper helper(item);
    UID swatch = kInvalidUID;
    helper.GetSwatchUID(&swatch, FromPascal(swatchName), item.GetDataBase());
    if (!swatch.IsValid())
        return kRulesSwatchNotFound;
    // The setters only prepare the change; ApplyAttributes below carries it out and gives the
    // status.
    if (stroke)
        helper.SetStrokeColor(&swatch);
    else
        helper.SetFillColor(&swatch);
    return CommandStatus(helper.ApplyAttributes());
}

enum class Measure { kFillTint, kStrokeTint, kStrokeWeight };

// Reads the number and applies it as one attribute. A tint must lie in 0 to 100, so "120" fails
// before the helper is created, while a stroke weight may be any number from zero up.
int16 SetMeasure(const UIDRef& item, ConstStringPtr text, Measure measure) {
    double value = 0;
    const double maximum = measure == Measure::kStrokeWeight ? std::numeric_limits<double>::max() : 100.0;
    if (!item.GetDataBase() || !item.GetUID().IsValid() || !ReadNumber(text, 0.0, maximum, &value))
        return kRulesActionFailed;
    TLXGraphicHelper helper(item);
    const PMReal number(value);
    if (measure == Measure::kFillTint)
        helper.SetFillTint(&number);
    else if (measure == Measure::kStrokeTint)
        helper.SetStrokeTint(&number);
    else
        helper.SetStrokeWeight(&number);
    // A tint goes in a command of its own: the helper then has nothing left to apply, and says so.
    const int32 result = helper.ApplyAttributes();
    // A result of 1 counts as success for the two tints and as failure for the weight. With result
    // 1, a fill tint returns 0 and a stroke weight returns kRulesActionFailed.
    return result == kSuccess || (measure != Measure::kStrokeWeight && result == 1) ? 0 : kRulesActionFailed;
}

// When ModuleModeByte is set and AlertOverrideByte is not, the alert is skipped and still reported
// as done, so the action does not count as failed. The shown text is cut to 255 bytes.
int16 ShowAlertText(const char* text) {
    if (ModuleModeByte && !AlertOverrideByte)
        return 0;
    Str255 message;
    ToPascal(text, message);
    ShowAlertByKind(message, kAlertKindOK);
    return 0;
}

// Runs in fixed order: find the script, hand over the link data, run it, then fetch its output.
// The first failure skips the steps after it. Data is exchanged only when both `data` and `length`
// are given; otherwise the script simply runs.
int16 RunScript(const char* text, Ptr* data, int32* length) {
    Str255 name;
    ToPascal(text, name);
    // Rule sets come inside documents and definitions files from other people: the action names a script
    // of the rules' scripts folder, never a path that would run any file on the disk. A name that is not
    // there is told as a script the module could not find.
    const IDFile folder = GetRulesScriptsFolder();
    // The name is turned into a std::string by its length byte, as the Pascal string has no
    // closing zero.
    int16 result = TLWScriptFileExists(folder, std::string(reinterpret_cast<const char*>(name + 1), name[0]))
                       ? 0
                       : kScriptFileNotFound;
    const bool withData = data && length;
    // The input has to be in place before the script starts, and a failure here keeps the script
    // from running.
    if (result == 0 && withData)
        result = SetScriptInput(data, length);
    if (result == 0)
        result = RunExternalScript(name, folder);
    if (result != 0) {
        // One message serves all three failures above. The name, a closing quote and the status in
        // parentheses follow the translated text, for example: name' (-5).
        PMString message("0xE6300kLVTRRulesErrorLaunchingExternalScript", PMString::kTranslatable);
        message.Translate();
        message.Append(FromPascal(name));
        message.Append("' (");
        message.AppendNumber(static_cast<int32>(result));
        message.Append(")");
        // Lives until the return below, so it covers the whole time the alert is up.
        const AlertsSwitchedOn alerts;
        CAlert::ErrorAlert(message);
        return result;
    }
    if (!withData)
        return 0;
    Ptr output = nullptr;
    int32 outputLength = 0;
    const int16 status = GetScriptOutput(&output, &outputLength);
    // The old block is released only once the output has been obtained, so a failed fetch leaves
    // the caller's data and length as they were. Afterwards the caller holds the output block in
    // its place.
    if (status == 0) {
        TLWDisposePtr(*data);
        *data = output;
        *length = outputLength;
    }
    return status;
}

// The master spread whose name, after its first "-", is `name`.
UID FindParentSpread(IDocument* document, ConstStringPtr name) {
    InterfacePtr<IMasterSpreadList> parents(document, UseDefaultIID());
    IDataBase* database = GetDataBase(document);
    const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    // A document without a master spread list ends the loop at once and gives kInvalidUID, the
    // same answer as an unknown name.
    for (int32 i = 0; parents && i < parents->GetMasterSpreadCount(); ++i) {
        const UID uid = parents->GetNthMasterSpreadUID(i);
        InterfacePtr<IMasterSpread> parent(database, uid, UseDefaultIID());
        if (!parent)
            continue;
        const std::string full = parent->GetName().GetPlatformString();
        const size_t dash = full.find('-');
        // Only the first dash splits prefix from name: "A-Two-Up" is found as "Two-Up", not as
        // "Up". A name without a dash is compared whole. Case counts, and the first match wins.
        if ((dash == std::string::npos ? full : full.substr(dash + 1)) == wanted)
            return uid;
    }
    return kInvalidUID;
}

// Works on a page that already bears `parent`, which is why ApplyParentPage calls it after its own
// command has succeeded.
int16 OverrideParentItems(const UIDRef& page, UID parent) {
    InterfacePtr<IMasterSpreadUtils> utils(UtilsBoss::QueryUtils<IMasterSpreadUtils>());
    InterfacePtr<ICommand> command(
        utils ? utils->CreateOverrideMasterItemsCmd(UIDList(page), parent, kOverrideCopiesAll) : nullptr);
    if (!command)
        return kRulesActionFailed;
    return CommandStatus(CmdUtils::ProcessCommand(command.get()));
}

ErrorCode ShowLayer(IDocument* document, UID layer, bool show) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kShowLayerCmdBoss));
    InterfacePtr<ILayerCmdData> data(command.get(), UseDefaultIID());
    // Testing the data interface is enough: without a command the query on it gives null too.
    if (!data)
        return kFailure;
    data->SetFlag(show ? kTrue : kFalse);
    command->SetItemList(UIDList(UIDRef(GetDataBase(document), layer)));
    return CmdUtils::ProcessCommand(command.get());
}
} // namespace

// After success the item no longer exists, so `item` must not be used again; PerformItemAction
// raises its stop flag for this action.
int16 DeleteFrame(const UIDRef& item) {
    if (!item.GetDataBase() || !item.GetUID().IsValid())
        return kRulesActionFailed;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!command)
        return kRulesActionFailed;
    command->SetItemList(UIDList(item));
    return CommandStatus(CmdUtils::ProcessCommand(command.get()));
}

int16 SetFrameColor(const UIDRef& item, ConstStringPtr swatchName) {
    return SetColor(item, swatchName, false);
}

int16 SetStrokeColor(const UIDRef& item, ConstStringPtr swatchName) {
    return SetColor(item, swatchName, true);
}

int16 SetFrameShade(const UIDRef& item, ConstStringPtr percent) {
    return SetMeasure(item, percent, Measure::kFillTint);
}

int16 SetStrokeShade(const UIDRef& item, ConstStringPtr percent) {
    return SetMeasure(item, percent, Measure::kStrokeTint);
}

int16 SetStrokeWidth(const UIDRef& item, ConstStringPtr points) {
    return SetMeasure(item, points, Measure::kStrokeWeight);
}

int16 OmitFrameFromPrint(const UIDRef& item) {
    if (!item.GetDataBase() || !item.GetUID().IsValid())
        return kRulesActionFailed;
    InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
    // Null utilities lead to a null attribute, so the one test below covers both.
    InterfacePtr<IGraphicAttrInt32> nonprinting(utils ? utils->CreateNonprintAttribute(kTrue) : nullptr);
    if (!nonprinting)
        return kRulesActionFailed;
    TLXGraphicHelper helper(item);
    helper.AddGraphicAttribute(nonprinting.get());
    return CommandStatus(helper.ApplyAttributes());
}

int16 FetchUrlIntoData(Ptr* data, int32* length, const PMString& url, int16 encoding) {
    if (!data || !length)
        return kRulesActionFailed;
    PMString text;
    const int16 status = FetchUrlText(&url, &text);
    // A fetch that fails keeps what the link held.
    if (status != 0)
        return status;
    // The encoding decides which bytes the link holds, and so its length: a character outside
    // ASCII may take several bytes in UTF-8.
    const std::string bytes = encoding == kUTF8Data ? text.GetUTF8String() : text.GetPlatformString();
    // One byte more than the text, for the closing zero that memcpy copies along but *length
    // leaves out. A text of 5 bytes makes a block of 6 and a length of 5; an empty one still gets
    // a block of 1.
    Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size() + 1));
    if (!block)
        return kRulesMemoryFull;
    std::memcpy(block, bytes.c_str(), bytes.size() + 1);
    // The old block goes only after the new one is filled, so running out of memory also keeps
    // what the link held.
    TLWDisposePtr(*data);
    *data = block;
    *length = static_cast<int32>(bytes.size());
    return 0;
}

// Resolves page and parent before it builds the command, so a wrong page number or name changes
// nothing. The name "[None]" takes the parent off the page instead of naming one.
int16 ApplyParentPage(int32 pageNumber, ConstStringPtr name, bool resize) {
    IDocument* document = CurrentRuleDocument;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (!pages || !name)
        return 1;
    // Page numbers count from 1 and the list from 0: page 3 is entry 2.
    const UID page = pages->GetNthPageUID(pageNumber - 1);
    if (!page.IsValid())
        return 1;
    const bool none =
        name[0] == sizeof kNoParentName - 1 && std::memcmp(name + 1, kNoParentName, name[0]) == 0;
    const UID parent = none ? kInvalidUID : FindParentSpread(document, name);
    // An invalid UID is right for "[None]" but means an unknown name otherwise, so `none` must be
    // tested with it.
    if (!none && !parent.IsValid())
        return kRulesParentNotFound;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyMasterSpreadCmdBoss));
    InterfacePtr<IApplyMasterCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    // The host's option keeps or drops overrides; it has no resize: both actions keep overrides.
    data->Set(none ? UIDRef() : UIDRef(database, parent), IApplyMasterCmdData::kKeepOverrides);
    data->SetResize(resize ? kTrue : kFalse);
    command->SetItemList(UIDList(UIDRef(database, page)));
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return kRulesActionFailed;
    // A copy, because the call below takes a pointer it could write through, while
    // OverrideParentItems needs the parent that was applied.
    UID spread = parent;
    if (!none && PageItemsFlag != 0 && ParentSpreadHasTaggedItems(&spread))
        return OverrideParentItems(UIDRef(database, page), parent);
    return 0;
}

int16 SetLayerVisible(IDocument* document, ConstStringPtr name, bool show) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    const PMString wanted = FromPascal(name);
    // A missing layer list or a null name skips the loop and ends as a layer not found. The first
    // layer whose name matches, case ignored, is the only one changed.
    for (int32 i = kFirstItemLayer; layers && name && i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
        if (layer && layer->GetName().IsEqual(wanted, kFalse))
            return CommandStatus(ShowLayer(document, layers->GetNthLayerUID(i), show));
    }
    return kRulesLayerNotFound;
}

int16 SetAllLayersVisible(IDocument* document, bool show) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    ErrorCode last = kSuccess;
    for (int32 i = kFirstItemLayer; layers && i < layers->GetCount(); ++i)
        last = ShowLayer(document, layers->GetNthLayerUID(i), show);
    return CommandStatus(last);
}

int16 MoveFrameToLayer(IDocument* document, const UIDRef& item, ConstStringPtr name) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    const int32 index = layers && name ? layers->FindByName(FromPascal(name)) : -1;
    // One test turns away both a name that was not found (-1) and the pages' layer at index 0,
    // onto which no item may be moved.
    if (index < kFirstItemLayer)
        return 1;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToLayerCmdBoss));
    InterfacePtr<ILayerCmdData> data(command.get(), UseDefaultIID());
    if (!data || !item.GetDataBase())
        return kRulesActionFailed;
    data->SetLayer(layers->GetNthLayerUID(index));
    command->SetItemList(UIDList(item));
    return CommandStatus(CmdUtils::ProcessCommand(command.get()));
}

int16 SetPdfPageFromNumber(const UIDRef& item, const int32* page) {
    if (!page)
        return kRulesActionFailed;
    // The callee takes a pointer to a changeable number, so it gets a local copy and the caller's
    // stays as it is.
    int32 number = *page;
    return SetPlacedPdfPageNumber(&item, &number);
}

// Maps an action type to its function. `text` must not be null, as it is measured at once, and
// `stop` must be valid for the two actions that set it. Unknown types do nothing and return 0.
int16 PerformItemAction(int16 type, const char* text, Ptr* data, int32* length, const int16* encoding,
                        const RuleContextRecord* context, bool* stop) {
    const int16 flag = encoding ? *encoding : kPlatformData;
    // Without a context the item is an empty reference, which the item actions turn down through
    // their database test.
    const UIDRef item = context ? context->item : UIDRef();
    const int32 pageNumber = context ? context->pageNumber : 0;
    Str255 parameter;
    // Most actions take this form, cut to 255 bytes. The URL action reads `text` itself, so a
    // longer address stays whole.
    ToPascal(text, parameter);
    switch (type) {
    case kActionShowAlert:
        return ShowAlertText(text);
    // Stop is raised before the deletion and whatever its result, so it does not tell whether the
    // frame is gone.
    case kActionDeleteFrame:
        *stop = true;
        return DeleteFrame(item);
    case kActionFrameColor:
        return SetFrameColor(item, parameter);
    case kActionFrameShade:
        return SetFrameShade(item, parameter);
    case kActionStrokeColor:
        return SetStrokeColor(item, parameter);
    case kActionStrokeShade:
        return SetStrokeShade(item, parameter);
    case kActionStrokeWidth:
        return SetStrokeWidth(item, parameter);
    case kActionOmitPage: {
        const UIDRef page = context ? context->page : UIDRef();
        // The entry index counts from 0, so page 1 is entry 0.
        return FlagRecordEntry(1, pageNumber - 1, &page);
    }
    case kActionRunScript:
        return RunScript(text, data, length);
    case kActionParentPage:
    case kActionResizeParentPage:
        return ApplyParentPage(pageNumber, parameter, type == kActionResizeParentPage);
    case kActionHideLayer:
    case kActionShowLayer:
        // With no current document there is nothing to show or hide, which counts as done. A layer
        // not found keeps its own status here, whereas the other layer actions fold failures into
        // kRulesActionFailed.
        return CurrentRuleDocument ? SetLayerVisible(CurrentRuleDocument, parameter, type == kActionShowLayer)
                                   : 0;
    case kActionHideAllLayers:
    case kActionShowAllLayers:
        if (!CurrentRuleDocument)
            return 0;
        return SetAllLayersVisible(CurrentRuleDocument, type == kActionShowAllLayers) == 0
                   ? 0
                   : kRulesActionFailed;
    case kActionMoveToLayer:
        if (!CurrentRuleDocument)
            return 0;
        // MoveFrameToLayer returns 1 for an unknown layer; callers of this function get
        // kRulesActionFailed instead.
        return MoveFrameToLayer(CurrentRuleDocument, item, parameter) == 0 ? 0 : kRulesActionFailed;
    case kActionSetPdfPage: {
        int32 error = 0;
        const int32 page = FromPascal(parameter).GetAsNumber(&error);
        if (error != 0)
            return kRulesActionFailed;
        return SetPdfPageFromNumber(item, &page) == 0 ? 0 : kRulesActionFailed;
    }
    case kActionDataFromUrl:
        // The flag is used twice: to read the bytes of the URL and to choose the encoding in which
        // the fetched text is stored.
        return FetchUrlIntoData(data, length,
                                flag == kUTF8Data ? PMString::FromUTF8(text, PMString::kNoTranslate)
                                                  : PMString(text, PMString::kNoTranslate),
                                flag);
    case kActionOmitFrame:
        *stop = true;
        return OmitFrameFromPrint(item);
    default:
        return 0;
    }
}
