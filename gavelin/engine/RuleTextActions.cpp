// The text actions the main plug-in asks for once a link's value is in its story (selectors 2022, 2023
// and 2037): character and paragraph styles by name, and a change of case.
#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IStyleGroupManager.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "StyleIDs.h"
#include "TextIDs.h"
#include "engine/RuleActions.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
struct CaseName {
    const char* name;
    int32 mode;
};
// The names are matched exactly, letter case included: "Title Case" selects a mode, "title case"
// selects none and ends as kRulesUnknownCase.
constexpr CaseName kCaseNames[] = {
    {"UPPERCASE", ITextModelCmds::kUpperCase},
    {"lowercase", ITextModelCmds::kLowerCase},
    {"Title Case", ITextModelCmds::kTitleCase},
    {"Sentence case", ITextModelCmds::kSentenceCase},
};

// The action's text with its references expanded for the record (as the request gives it).
std::string ExpandedText(const char* actionText, int32 recordNumber, const UIDRef& item) {
    // The zero fill together with the copy of one byte less than the size keeps the text
    // terminated, however long the action text is. A null action text goes on as an empty one.
    char text[kRuleActionTextSize] = {0};
    if (actionText)
        std::strncpy(text, actionText, sizeof text - 1);
    // The expansion works in place, so the result is bounded by the same kRuleActionTextSize
    // buffer as the input.
    ExpandTokensInCString(text, recordNumber, sizeof text, item, kPlatformData);
    return text;
}

// A name not found is put to the user, who may go on; a range or command that failed stays failed.
int16 Report(int16 status, int16 type, ConstStringPtr ruleName, const std::string& text) {
    // Builds a Pascal string by hand: the length byte first, then the bytes without a terminator.
    // A longer text is cut to 255, the most the length byte can hold.
    Str255 parameter;
    parameter[0] = static_cast<uint8>(std::min<size_t>(text.size(), 255));
    std::memcpy(parameter + 1, text.data(), parameter[0]);
    // Called for every status, 0 included. Its answer replaces the status except after
    // kRulesActionFailed, which is returned whatever the answer was.
    const int16 kept = ReportUndefinedItem(status, type, ruleName, parameter);
    return status == kRulesActionFailed ? status : kept;
}

// Whether [start, end) lies in the story (its closing character included).
bool InStory(ITextModel* text, int32 start, int32 end) {
    // The null test must come first, since the last term calls into the model. An empty range
    // (start equal to end) passes.
    return text && start >= 0 && end >= start && end <= text->TotalLength();
}

// The range comes in as start and end, but the command takes a start and a length, hence the
// subtraction. A missing interface or command counts as kFailure, so callers have one result to
// test.
ErrorCode ApplyStyle(ITextModel* text, int32 start, int32 end, UID style, ClassID strand) {
    InterfacePtr<ITextModelCmds> commands(text, UseDefaultIID());
    InterfacePtr<ICommand> command(
        commands ? commands->ApplyStyleCmd(start, end - start, style, strand, kFalse, kFalse, kFalse)
                 : nullptr);
    return command ? CmdUtils::ProcessCommand(command.get()) : kFailure;
}

// Finds the style in the document that owns the story: from the model to its database, from there
// to the root object, and from the document to the style manager that `group` names. A null text
// or any missing link in that chain leaves `styles` null and ends as kRulesActionFailed.
int16 ApplyNamedStyle(ITextModel* text, int32 start, int32 end, const std::string& name, PMIID group,
                      ClassID strand, int16 notFound) {
    IDataBase* database = text ? GetDataBase(text) : nullptr;
    InterfacePtr<IDocument> document(
        database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                 : nullptr);
    InterfacePtr<IStyleGroupManager> styles(
        document ? static_cast<IStyleGroupManager*>(QueryPreferences(group, document.get())) : nullptr);
    if (!styles)
        return kRulesActionFailed;
    // The host keeps no nested style groups: the table's top level is the whole search.
    const UID style = styles->FindByName(PMString(name.c_str(), PMString::kNoTranslate));
    // Leaves before either style is applied, so an unknown name changes nothing in the text.
    if (!style.IsValid())
        return notFound;
    // The root style goes on before the named one. Its result is not looked at; the status comes
    // from the second call alone.
    ApplyStyle(text, start, end, styles->GetRootStyleUID(), strand);
    return ApplyStyle(text, start, end, style, strand) == kSuccess ? 0 : kRulesActionFailed;
}

// Shared body of the two style actions; `paragraph` picks the style group, the strand, the
// not-found status and the action type, which must stay matched. The range is tested before the
// style lookup, and the expanded name is what the report shows.
int16 TextStyleAction(ITextModel* text, int32 start, int32 end, const char* actionText, int32 recordNumber,
                      ConstStringPtr ruleName, const UIDRef& item, bool paragraph) {
    const std::string name = ExpandedText(actionText, recordNumber, item);
    const int16 status =
        !InStory(text, start, end)
            ? kRulesActionFailed
            : ApplyNamedStyle(text, start, end, name,
                              paragraph ? IID_IPARASTYLEGROUPMANAGER : IID_ICHARSTYLEGROUPMANAGER,
                              paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss,
                              paragraph ? kRulesParaStyleNotFound : kRulesCharStyleNotFound);
    return Report(status, paragraph ? kActionParaStyle : kActionCharStyle, ruleName, name);
}
} // namespace

int16 ApplyCharStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item) {
    return TextStyleAction(text, start, end, actionText, recordNumber, ruleName, item, false);
}

int16 ApplyParaStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item) {
    return TextStyleAction(text, start, end, actionText, recordNumber, ruleName, item, true);
}

int16 ChangeTextCase(ITextModel* text, int32 start, int32 end, const char* actionText, int32 recordNumber,
                     ConstStringPtr ruleName, const UIDRef& item) {
    const std::string name = ExpandedText(actionText, recordNumber, item);
    // -1 marks a name that matched nothing; the test below relies on the modes in the table not
    // being negative.
    int32 mode = -1;
    for (const CaseName& known : kCaseNames)
        if (name == known.name)
            mode = known.mode;
    // The name is judged before the range: an unknown name gives kRulesUnknownCase even when the
    // range is outside the story. With a known name, a bad range leaves the command null and gives
    // kRulesActionFailed.
    int16 status = kRulesUnknownCase;
    if (mode >= 0) {
        InterfacePtr<ITextModelCmds> commands(text, UseDefaultIID());
        InterfacePtr<ICommand> command(commands && InStory(text, start, end)
                                           ? commands->ChangeCaseCmd(start, end - start, mode)
                                           : nullptr);
        status = command && CmdUtils::ProcessCommand(command.get()) == kSuccess ? 0 : kRulesActionFailed;
    }
    return Report(status, kActionChangeCase, ruleName, name);
}
