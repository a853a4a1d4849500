/*
 * Runs one rule as a test and puts into words how its conditions came out, in one of two modes
 * chosen by gTestRule.ask. Without an asker, the typed numbers pass through EvaluateTyped into
 * gTestRule.context; with one, the asker's data and context are used and the user's decision goes
 * back in ask->answer. Both modes meet in Evaluate, which runs EvaluateRule and has RenderResult
 * turn the rule, the context and the shared RuleTrace handle into text. InitializeDialogFields
 * therefore creates the trace before the first evaluation, and ClosingDialog disposes of it.
 */
#include "ui/testrule/GavelinTestRuleDialogController.h"

#include "IDataBase.h"
#include "IDialog.h"
#include "IDocument.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/RuleStore.h"
#include "engine/RuleTexts.h"
#include "engine/RulesPrefs.h"
#include "engine/RulesSupport.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/common/RuleRowText.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/testrule/TestRuleDialog.h"
#include "ui/testrule/TestRuleState.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr char kDefaultConditionName[] = "Default Condition";
// These are compared with RuleCriterion::source, so they must keep the values that rules are
// stored with.
constexpr int16 kSourceLink = 1, kSourceRecord = 2, kSourcePage = 3, kSourceThird = 4, kSourceData = 5;
// The limit handed to AppendDataText, both for a criterion's source and for the values it is
// compared with.
constexpr int32 kLongestValue = 255;
// The dialog's size as its view lays it out: the saved bounds are its place and this size.
constexpr int32 kDialogWidth = 560;
constexpr int32 kDialogHeight = 470;

// True while a caller waits for an answer from the dialog. Code that reads gTestRule.ask must
// check this or the pointer first, since it is null in the plain test mode.
bool Asking() {
    return gTestRule.ask != nullptr;
}

PMString Untranslated(const std::string& text) {
    return PMString(text.c_str(), PMString::kNoTranslate);
}

// Translates at once and then marks the text as not translatable, so that the finished words are
// not taken for a key again when they are shown or joined to other text.
PMString KeyText(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

// The field is a Pascal string: byte 0 holds the length and the text follows. The length is capped
// at kRuleNameFieldSize - 1, so a damaged length byte cannot make the read run past a field of
// that size.
std::string FieldName(const uint8* field) {
    return std::string(reinterpret_cast<const char*>(field + 1),
                       std::min<size_t>(field[0], kRuleNameFieldSize - 1));
}

// A value of the rule with its references expanded for the record when the use-data flag is on.
PMString ValueText(const std::string& value, const RuleContextRecord& context) {
    PMString text;
    AppendDataText(text, value.data(), static_cast<int32>(value.size()), kLongestValue, false);
    if (gTestUseData)
        ExpandLinkReferences(text, context.recordNumber, context.keyText, context.criteriaName);
    return text;
}

// The criterion's source as the record gives it, between double quotes; false with `text` set to the
// error's text when it cannot be had.
bool SourceValue(const RuleCriterion& criterion, const RuleContextRecord& context, PMString& text) {
    std::string bytes;
    switch (criterion.source) {
    case kSourceLink: {
        Ptr block = nullptr;
        int32 length = 0;
        if (GetLinkDataByName(criterion.linkName, context.recordNumber, context.keyText, context.criteriaName,
                              context.item, context.page, &block, &length) != 0) {
            text = KeyText("0xE6300kLVTRRulesErrorRetrievingDataKey");
            return false;
        }
        // A null block or a negative length gives an empty value, which is shown as a pair of
        // quotes with nothing between them.
        if (block)
            bytes.assign(block, static_cast<size_t>(std::max<int32>(length, 0)));
        TLWDisposePtr(block);
        break;
    }
    case kSourceRecord: {
        // The shown number is mapped just as InitializeDialogFields maps it for the record field,
        // so in asking mode the text and the field agree.
        int32 record = context.shownRecordNumber;
        MapRecordNumber(&record, nullptr);
        bytes = std::to_string(record);
        break;
    }
    case kSourcePage:
        bytes = std::to_string(context.pageInRecord);
        break;
    case kSourceThird:
        bytes = std::to_string(context.spreadOfPageInRecord);
        break;
    case kSourceData: {
        // Only an asker supplies this data. In the plain test mode the criterion is shown as the
        // error text.
        const RuleAskRecord* ask = gTestRule.ask;
        if (!ask || !ask->data || !*ask->data) {
            text = KeyText("0xE6300kLVTRRulesErrorNoDataKey");
            return false;
        }
        bytes.assign(*ask->data, static_cast<size_t>(std::max<int32>(ask->length ? *ask->length : 0, 0)));
        break;
    }
    default:
        break;
    }
    text = Untranslated("\"");
    // The asker's encoding decides how the bytes are read; without an asker, or without an
    // encoding, they are not treated as UTF-8.
    const bool utf8 = Asking() && gTestRule.ask->encoding && *gTestRule.ask->encoding == kUTF8Data;
    AppendDataText(text, bytes.data(), static_cast<int32>(bytes.size()), kLongestValue, utf8);
    text.Append("\"");
    return true;
}

// Builds source, operator and value in that order. For a link named City the source part is
// <<City>> with the use-data flag off, and the quoted data of the record with it on. The default
// condition has nothing to compare, so its name stands alone; a source that cannot be had gives
// just the error text, without operator or value.
PMString CriterionText(const RuleCriterion& criterion, const RuleContextRecord& context) {
    const std::string name = FieldName(criterion.linkName);
    if (name == kDefaultConditionName)
        return Untranslated(name);
    PMString text;
    if (gTestUseData) {
        if (!SourceValue(criterion, context, text))
            return text;
    } else {
        text = Untranslated("<<" + name + ">>");
    }
    Str255 op;
    OperatorCodeToName(criterion.op, op);
    text.Append(" ");
    AppendPString(text, op, false);
    text.Append(" ");
    if (OperatorTakesValue(criterion.op)) {
        // An operator with a single value uses the first of the list, and an empty list is shown
        // as an empty quoted value.
        const std::vector<std::string> values = ValueListStrings(criterion.valueList, false);
        text.Append("\"");
        text.Append(ValueText(values.empty() ? std::string() : values[0], context));
        text.Append("\"");
    } else if (IsListOperator(criterion.op)) {
        // The values are quoted one by one and joined by commas, so two values A and B read
        // ["A","B"] and an empty list reads [].
        text.Append("[");
        bool first = true;
        for (const std::string& value : ValueListStrings(criterion.valueList, false)) {
            if (!first)
                text.Append(",");
            text.Append("\"");
            text.Append(ValueText(value, context));
            text.Append("\"");
            first = false;
        }
        text.Append("]");
    }
    return text;
}

// The trace holds one byte for each condition, and nonzero means true. A condition beyond its end
// counts as false: with a trace of 2 bytes, conditions 0 and 1 are read and condition 2 is false.
// A missing trace makes them all false.
bool Traced(int32 condition) {
    if (!RuleTrace || condition < 0 || static_cast<uint32>(condition) >= TLWGetHandleSize(RuleTrace))
        return false;
    return (*RuleTrace)[condition] != 0;
}

// The evaluation the trace recorded, rendered.
void RenderResult(const RuleEntry& rule, const RuleContextRecord& context, PMString& result,
                  PMString& performed) {
    result = Untranslated("If ");
    performed = PMString();
    const ConditionBlock* conditions = ConditionsOf(rule);
    const int32 count = CountConditions(rule);
    bool trueSeen = false;
    for (int32 c = 0; c < count; ++c) {
        const ConditionBlock& condition = conditions[c];
        // The stored count is clamped to 0 through kMaxCriteria, so that a bad count cannot carry
        // the loop past the criteria array.
        const int32 criteria = std::max<int32>(0, std::min<int32>(condition.criteriaCount, kMaxCriteria));
        for (int32 i = 0; i < criteria; ++i) {
            const RuleCriterion& criterion = condition.criteria[i];
            // In parenthesised mode the prefix and suffix helpers write what stands around a
            // criterion. In the other modes the joining word is added further down, between
            // criteria but not after the last.
            if (condition.combineMode == kCombineParenthesised)
                AppendCriterionPrefix(criterion.openCount, i > 0, result);
            result.Append(CriterionText(criterion, context));
            if (condition.combineMode == kCombineParenthesised) {
                Str255 suffix;
                FormatCriterionSuffix(criterion.closeCount, suffix);
                AppendPString(result, suffix, false);
            }
            if (criterion.caseFlag)
                result.Append(" (case sensitive)");
            if (condition.combineMode != kCombineParenthesised && criteria > 1 && i < criteria - 1)
                result.Append(condition.combineMode == kCombineOr ? " or " : " and ");
        }
        result.Append(", ");
        const UIDRef item = context.item;
        FormatConditionActions(condition, true, result, context.recordNumber, gTestUseData, item);
        if (Traced(c)) {
            // In first-true mode only the first true condition acts. With a trace of 0, 1, 1 the
            // marks are [false], [TRUE] and [true], and only the second condition's actions go
            // into the performed text. In any other mode each true condition gets [TRUE] and adds
            // its actions.
            if (rule.mode != kRuleModeFirstTrue || !trueSeen) {
                result.Append(" [TRUE]");
                if (!performed.empty())
                    AppendLineFeed(performed);
                FormatConditionActions(condition, false, performed, context.recordNumber, gTestUseData, item);
            } else {
                result.Append(" [true]");
            }
            trueSeen = true;
        } else {
            result.Append(" [false]");
        }
        // The joining words follow the rule's mode: "else if" where only the first true condition
        // acts, a fresh "If" where the conditions stand on their own. The last condition gets
        // neither.
        if (c < count - 1) {
            AppendLineFeed(result);
            result.Append(rule.mode == kRuleModeFirstTrue ? "else if " : "If ");
        }
    }
    if (performed.empty())
        performed = KeyText("0xE6300kLVTRRulesNoActionsPerformedKey");
    result.SetTranslatable(kFalse);
    performed.SetTranslatable(kFalse);
}

// Reads a field as a number, starting from 0. Pass `empty` where a blank field must be told apart
// from a typed 0, as RecordTextChanged does.
int32 NumberOf(const IDialogController* controller, WidgetID widget, bool* empty) {
    const std::string text = TLWGetWidgetText(controller, widget).GetPlatformString();
    if (empty)
        *empty = text.empty();
    Str255 pascal;
    TLWCStringToPString(pascal, text.c_str());
    int32 value = 0;
    TLWStringToNum(pascal, &value);
    return value;
}
} // namespace

void LVTRRulesTestRuleDialogController::InitializeDialogFields() {
    if (IDialog* dialog = GetDialog())
        dialog->SetTitle(PMString(Asking() ? "0xE6300kLVTRRulesTestRuleAltDialogTitleKey"
                                           : "0xE6300kLVTRRulesTestRuleDialogTitleKey",
                                  PMString::kTranslatable));
    // A trace left from before is disposed of, and an empty one is made before either mode
    // evaluates. Without a handle, Traced would report each condition as false.
    if (RuleTrace)
        TLWDisposeHandle(RuleTrace);
    RuleTrace = TLWNewHandle(0);
    TLWSetTriState(this, kRulesTestUseDataWidgetID, gTestUseData ? 2 : 1);
    const RuleEntry& rule = gTestRule.rule;
    SetTextControlData(kRulesTestNameWidgetID, Untranslated(FieldName(rule.name)));
    PMString type;
    GetRuleTypeName(rule.type, type);
    SetTextControlData(kRulesTestTypeWidgetID, type);
    if (!Asking()) {
        for (WidgetID widget : {kRulesTestRecordWidgetID, kRulesTestPageWidgetID, kRulesTestThirdWidgetID})
            SetTextControlData(widget, Untranslated("1"));
        TLWSetWidgetTitle(this, kRulesTestSelectDataWidgetID,
                          PMString("0xE6300kLVTRRulesTestRuleSelectDatabaseButtonTitleKey"), kTrue);
        TLWSetWidgetTitle(this, kCancelButton_WidgetID,
                          PMString("0xE6300kLVTRRulesTestRuleDoneButtonTitleKey"), kTrue);
        // The three values are cleared before the query, so that nothing from an earlier opening
        // is left in them. They must be filled before EvaluateTyped, which checks the record
        // number against Maximum().
        gTestRule.recordCount = 0;
        gTestRule.headerFlag = 0;
        gTestRule.indexActive = 0;
        GetRecordCountInfo(&gTestRule.recordCount, &gTestRule.headerFlag, &gTestRule.indexActive);
        // With an active index the record number cannot be typed.
        TLWEnableWidget(this, kRulesTestRecordWidgetID, gTestRule.indexActive ? 0 : 1);
        TLWEnableWidget(this, kRulesTestPageWidgetID, 1);
        TLWEnableWidget(this, kRulesTestThirdWidgetID, 1);
        TLWShowWidget(this, kRulesTestPreviousWidgetID, 1);
        TLWShowWidget(this, kRulesTestNextWidgetID, 1);
        TLWShowWidget(this, kRulesTestAskingWidgetID, 0);
        TLWSetEditSelection(this, kRulesTestRecordWidgetID, 0, 0x7FFF);
        EvaluateTyped();
        return;
    }
    RuleAskRecord& ask = *gTestRule.ask;
    const RuleContextRecord* context = ask.context;
    // The asker's context fixes these numbers. The fields only display them and are disabled,
    // because Evaluate does not read them in this mode.
    int32 record = context ? context->shownRecordNumber : 0;
    MapRecordNumber(&record, nullptr);
    SetTextControlData(kRulesTestRecordWidgetID, Untranslated(std::to_string(record)));
    SetTextControlData(kRulesTestPageWidgetID,
                       Untranslated(std::to_string(context ? context->pageInRecord : 0)));
    SetTextControlData(kRulesTestThirdWidgetID,
                       Untranslated(std::to_string(context ? context->spreadOfPageInRecord : 0)));
    for (WidgetID widget : {kRulesTestRecordWidgetID, kRulesTestPageWidgetID, kRulesTestThirdWidgetID})
        TLWEnableWidget(this, widget, 0);
    TLWShowWidget(this, kRulesTestAskingWidgetID, 1);
    TLWSetTriState(this, kRulesTestAskingWidgetID, context && context->rulesOption ? 2 : 1);
    TLWShowWidget(this, kRulesTestPreviousWidgetID, 0);
    TLWShowWidget(this, kRulesTestNextWidgetID, 0);
    TLWSetWidgetTitle(this, kRulesTestSelectDataWidgetID,
                      PMString("0xE6300kLVTRRulesTestRuleSelectDatabaseButtonAltTitleKey"), kTrue);
    TLWSetWidgetTitle(this, kCancelButton_WidgetID,
                      PMString("0xE6300kLVTRRulesTestRuleDoneButtonAltTitleKey"), kTrue);
    // The answer stays 0 unless OK sets it to 1 or the select-data button sets it to
    // kRulesUserAbort, so leaving the dialog in another way gives the asker 0.
    ask.answer = 0;
    Evaluate();
}

// Returning a widget tells the dialog that this field failed validation, which keeps it open; the
// invalid ID reports no failed field and lets it close.
WidgetID LVTRRulesTestRuleDialogController::ValidateDialogFields() {
    if (Asking()) {
        gTestRule.ask->answer = 1;
        return kInvalidWidgetID;
    }
    // OK evaluates again and keeps the dialog open: only Done closes it.
    EvaluateTyped();
    return kOKButtonWidgetID;
}

// Stores the window as left, top, right and bottom. A dialog at 100, 80 is saved as 100, 80, 660,
// 550, from the fixed width of 560 and height of 470. The trace is set to null after disposal, so
// the next opening does not dispose of it twice.
void LVTRRulesTestRuleDialogController::ClosingDialog() {
    if (IDialog* dialog = GetDialog()) {
        const PMPoint at = dialog->GetPosition();
        const int32 left = static_cast<int32>(at.x);
        const int32 top = static_cast<int32>(at.y);
        gRulesPrefs.testRuleWindow[0] = left;
        gRulesPrefs.testRuleWindow[1] = top;
        gRulesPrefs.testRuleWindow[2] = left + kDialogWidth;
        gRulesPrefs.testRuleWindow[3] = top + kDialogHeight;
        SaveRulesPrefsFile();
    }
    if (RuleTrace) {
        TLWDisposeHandle(RuleTrace);
        RuleTrace = nullptr;
    }
}

// With a count of 11 that includes a header record, the highest number is 10. EvaluateTyped adds
// the header back when it fills the context.
int32 LVTRRulesTestRuleDialogController::Maximum() const {
    return gTestRule.headerFlag ? gTestRule.recordCount - 1 : gTestRule.recordCount;
}

// The last argument of SetString suppresses the change notice; with it, a correction made by
// RecordTextChanged would come straight back to that method. The whole text is then selected, so
// that typing replaces it.
void LVTRRulesTestRuleDialogController::SetNumberQuietly(WidgetID widget, int32 value) {
    InterfacePtr<ITextControlData> text(FindWidget(widget), UseDefaultIID());
    if (text)
        text->SetString(Untranslated(std::to_string(value)), kTrue, kFalse);
    TLWSetEditSelection(this, widget, 0, 0x7FFF);
}

void LVTRRulesTestRuleDialogController::RecordTextChanged() {
    if (Asking())
        return;
    bool empty = false;
    const int32 record = NumberOf(this, kRulesTestRecordWidgetID, &empty);
    // A blank field is left alone. Otherwise clearing it to type another number would put a 1
    // there at once.
    if (empty)
        return;
    if (record <= 0) {
        TLWSysBeep();
        SetNumberQuietly(kRulesTestRecordWidgetID, 1);
    } else if (record > Maximum()) {
        TLWSysBeep();
        SetNumberQuietly(kRulesTestRecordWidgetID, Maximum());
    }
}

void LVTRRulesTestRuleDialogController::UseDataChanged() {
    // In these check boxes 2 is on and 1 is off. The choice goes into the global flag that the
    // rendering reads and into the preferences, which ClosingDialog saves; the rule is then
    // evaluated again so that the text follows.
    gTestUseData = TLWGetTriState(this, kRulesTestUseDataWidgetID) == 2;
    gRulesPrefs.testRuleOption = gTestUseData ? 1 : 0;
    if (Asking())
        Evaluate();
    else
        EvaluateTyped();
}

// Writes the box straight into the asker's context, so the choice reaches the asker without a new
// evaluation.
void LVTRRulesTestRuleDialogController::AskingChanged() {
    if (Asking() && gTestRule.ask->context)
        gTestRule.ask->context->rulesOption = TLWGetTriState(this, kRulesTestAskingWidgetID) == 2 ? 1 : 0;
}

void LVTRRulesTestRuleDialogController::Previous() {
    const int32 record = NumberOf(this, kRulesTestRecordWidgetID, nullptr);
    // Record 1 has no predecessor, and a number above the maximum is refused rather than stepped
    // down.
    if (record < 2 || record > Maximum()) {
        TLWSysBeep();
        return;
    }
    SetNumberQuietly(kRulesTestRecordWidgetID, record - 1);
    EvaluateTyped();
}

void LVTRRulesTestRuleDialogController::Next() {
    const int32 record = NumberOf(this, kRulesTestRecordWidgetID, nullptr);
    // A 0 passes here, so that Next goes from 0 to record 1; at the maximum it only beeps.
    if (record < 0 || record >= Maximum()) {
        TLWSysBeep();
        return;
    }
    SetNumberQuietly(kRulesTestRecordWidgetID, record + 1);
    EvaluateTyped();
}

void LVTRRulesTestRuleDialogController::SelectData() {
    if (Asking()) {
        // The answer is set before closing, so that it is in place when the asker gets control
        // back.
        gTestRule.ask->answer = kRulesUserAbort;
        CloseDialog();
        return;
    }
    int32 count = 0;
    int16 second = 0;
    // After a failed query or an empty data file the old count and record number stay in force.
    if (QueryDataFileRecordCount(&count, &second) != 0 || count == 0)
        return;
    gTestRule.recordCount = count;
    // New data may have fewer records: with 50 typed and a new maximum of 20, the field becomes
    // 20.
    if (NumberOf(this, kRulesTestRecordWidgetID, nullptr) > Maximum())
        SetNumberQuietly(kRulesTestRecordWidgetID, Maximum());
}

void LVTRRulesTestRuleDialogController::EvaluateTyped() {
    const int32 record = NumberOf(this, kRulesTestRecordWidgetID, nullptr);
    if (record < 1 || record > Maximum()) {
        TLWSysBeep();
        return;
    }
    const int32 page = NumberOf(this, kRulesTestPageWidgetID, nullptr);
    const int32 third = NumberOf(this, kRulesTestThirdWidgetID, nullptr);
    RuleContextRecord& context = gTestRule.context;
    // The context is shared by successive runs, so it is cleared before it is filled. Parts not
    // set below, such as the set name without a valid current rule set, then hold nothing from the
    // previous run.
    ZeroModuleRecord(&context);
    // The evaluated number counts the header record and the shown one does not: with a header, a
    // typed 3 gives recordNumber 4 and shownRecordNumber 3.
    context.recordNumber = record + (gTestRule.headerFlag ? 1 : 0);
    context.shownRecordNumber = record;
    context.pageNumber = page;
    context.pageInRecord = page;
    context.spreadNumber = third;
    context.spreadOfPageInRecord = third;
    if (gRuleSetStore && gCurrentRuleSetIndex >= 0 && gCurrentRuleSetIndex < gRuleSetStore->count)
        TLWCopyPStringMax(context.setName, gRuleSetStore->sets[gCurrentRuleSetIndex].name, 256);
    TLWCopyPStringMax(context.ruleName, gTestRule.rule.name, kRuleNameFieldSize);
    if (IDocument* document = GetFrontDocument()) {
        // The typed page counts from 1 and GetNthPageUID from 0. If the document has no such page,
        // context.page keeps its cleared value. This inner page is a UID and hides the typed
        // number of the same name.
        const UID page = GetNthPageUID(document, context.pageNumber - 1);
        if (page != kInvalidUID)
            context.page = UIDRef(::GetDataBase(document), page);
    }
    Evaluate();
}

// The action lists are there for EvaluateRule to fill and are not read afterwards; what the dialog
// shows comes from the trace. The trace is emptied before the run, so that marks of an earlier one
// cannot show up in this text, and again once it has been rendered.
void LVTRRulesTestRuleDialogController::Evaluate() {
    auto list1 = std::make_unique<RuleActionList>();
    auto list2 = std::make_unique<RuleActionList>();
    ZeroModuleRecord(list1.get());
    ZeroModuleRecord(list2.get());
    if (RuleTrace)
        TLWSetHandleSize(RuleTrace, 0);
    // EvaluateRule gets a copy, so that anything it changes in the rule stays out of
    // gTestRule.rule, which is rendered below and evaluated again next time.
    RuleEntry rule = gTestRule.rule;
    const RuleContextRecord* context = &gTestRule.context;
    if (Asking()) {
        RuleAskRecord& ask = *gTestRule.ask;
        RuleContextRecord scratch{};
        RuleContextRecord* askContext = ask.context ? ask.context : &scratch;
        // The user's choice in the asking box lives in this field. It is put back after the run,
        // so that evaluating cannot alter it.
        const uint8 option = askContext->rulesOption;
        EvaluateRule(&rule, ask.data, ask.length, ask.encoding, kEvaluateTest, askContext, list1.get(),
                     list2.get());
        askContext->rulesOption = option;
        context = askContext;
    } else {
        // Without an asker the data starts out null. Whatever EvaluateRule returns through the
        // pointer belongs to this method, which disposes of it before rendering.
        Ptr data = nullptr;
        int32 length = 0;
        EvaluateRule(&rule, &data, &length, nullptr, kEvaluateTest, &gTestRule.context, list1.get(),
                     list2.get());
        TLWDisposePtr(data);
    }
    PMString result, performed;
    RenderResult(gTestRule.rule, *context, result, performed);
    SetTextControlData(kRulesTestResultWidgetID, result);
    SetTextControlData(kRulesTestActionsWidgetID, performed);
    if (RuleTrace)
        TLWSetHandleSize(RuleTrace, 0);
}

REGISTER_IMPLEMENTATION(LVTRRulesTestRuleDialogController, kLVTRRulesTestRuleDialogControllerImpl);
