/*
 * Stands in for the engine's routines with a table whose entries do no rule work: each turns its
 * arguments into one line of text, appends it to a shared record and returns a status the test
 * chose. The table takes effect while a ScopedRecordingRoutines lives, which also empties the
 * record at both ends. A test therefore opens the scope first, then sets the answers or the hook,
 * makes its calls, and reads the record before the scope closes.
 */
#include "RecordingRoutines.h"

#include "PascalString.h"

#include <sstream>

// The one record is created on first use and lives until the program ends. A reset assigns into
// this same object, so references taken earlier stay valid but see the fresh contents.
RoutineRecord& Recorded() {
    static RoutineRecord record;
    return record;
}

// Null is tested first, so FromPString only gets real strings; the quotes keep an empty string
// ('') distinct from null.
std::string PascalText(ConstStringPtr text) {
    return text ? "'" + FromPString(text) + "'" : "null";
}

// Streams print a null pointer differently from library to library, so null gets a fixed word that
// expected strings can rely on.
std::string PointerText(const void* pointer) {
    std::ostringstream out;
    out << pointer;
    return pointer ? out.str() : "null";
}

// The two halves are independent: a null database with UID 12 reads "null/12".
std::string ItemText(const UIDRef& item) {
    return PointerText(item.GetDataBase()) + "/" + std::to_string(item.GetUID().Get());
}

namespace {
std::string P(ConstStringPtr text) {
    return PascalText(text);
}

std::string Item(const UIDRef& item) {
    return ItemText(item);
}

int16 Record(const std::string& call) {
    Recorded().calls.push_back(call);
    return Recorded().answer;
}

// The call is stored before the hook runs, so calls the hook causes follow it in the list. The
// answer is read afterwards, which lets the hook change it. The test of `during` matters because
// calling an empty std::function throws.
int16 RecordDuring(const std::string& call) {
    Recorded().calls.push_back(call);
    if (Recorded().during)
        Recorded().during();
    return Recorded().answer;
}

// Common body of the three text routines, which differ only in name. The action text is shown
// without quotes and the rule name with them, for example "changeTextCase(null, 0, 5, upper, 2,
// 'Name', null/12)". A null action is replaced by the word null, since a null char pointer can't
// be appended to a string.
int16 TextAction(const char* name, ITextModel* text, int32 start, int32 end, const char* actionText,
                 int32 record, ConstStringPtr rule, const UIDRef& item) {
    return Record(std::string(name) + "(" + PointerText(text) + ", " + std::to_string(start) + ", " +
                  std::to_string(end) + ", " + (actionText ? actionText : "null") + ", " +
                  std::to_string(record) + ", " + P(rule) + ", " + Item(item) + ")");
}
} // namespace

// Entries are matched to the members of GavelinRoutines by position alone, so their order must
// follow that struct. Neighbours with the same signature, such as createRuleSet and deleteRuleSet,
// would still compile if swapped. The lambdas capture nothing and reach the test's settings
// through Recorded().
const GavelinRoutines kRecordingRoutines = {
    [](ConstStringPtr set, ConstStringPtr rule) {
        return Record("selectRuleSet(" + P(set) + ", " + P(rule) + ")");
    },
    [](const UIDRef& frame, objectRuleSlugRec* tag, RuleActionTypeList* types) {
        // Output arguments are recorded as addresses and never written through, here and in the
        // other entries, so after the call the caller still finds what it had put there.
        return Record("readFrameRuleTag(" + Item(frame) + ", " + PointerText(tag) + ", " +
                      PointerText(types) + ")");
    },
    [](IDocument* document, int32 page, objectRuleSlugRec* tag, RuleActionTypeList* types) {
        return Record("readPageRuleTag(" + PointerText(document) + ", " + std::to_string(page) + ", " +
                      PointerText(tag) + ", " + PointerText(types) + ")");
    },
    [](const UIDRef& frame, const objectRuleSlugRec* tag) {
        return Record("writeFrameRuleTag(" + Item(frame) + ", " + PointerText(tag) + ")");
    },
    [](IDocument* document, int32 page, const objectRuleSlugRec* tag) {
        return Record("writePageRuleTag(" + PointerText(document) + ", " + std::to_string(page) + ", " +
                      PointerText(tag) + ")");
    },
    [](RuleContextRecord* context, ::Ptr* data, int32* length, int16* encoding, RuleActionList* list1,
       RuleActionList* list2, int16* mode) {
        // Mode is the one pointer shown by its value. The text is built before RecordDuring is
        // entered, so it holds the mode as passed in, even if the hook changes it later.
        return RecordDuring("runLinkRule(" + PointerText(context) + ", " + PointerText(data) + ", " +
                            PointerText(length) + ", " + PointerText(encoding) + ", " + PointerText(list1) +
                            ", " + PointerText(list2) + ", mode " + (mode ? std::to_string(*mode) : "null") +
                            ")");
    },
    [](RuleContextRecord* context, int16* encoding, RuleActionList* list1, RuleActionList* list2,
       int16* mode) {
        return RecordDuring("runFrameRule(" + PointerText(context) + ", " + PointerText(encoding) + ", " +
                            PointerText(list1) + ", " + PointerText(list2) + ", mode " +
                            (mode ? std::to_string(*mode) : "null") + ")");
    },
    [](IDocument* document, RuleContextRecord* context, int16* encoding, RuleActionList* list1,
       RuleActionList* list2) {
        return RecordDuring("runPageRule(" + PointerText(document) + ", " + PointerText(context) + ", " +
                            PointerText(encoding) + ", " + PointerText(list1) + ", " + PointerText(list2) +
                            ")");
    },
    [](ConstStringPtr name) { return Record("createRuleSet(" + P(name) + ")"); },
    [](ConstStringPtr name) { return Record("deleteRuleSet(" + P(name) + ")"); },
    [](ConstStringPtr from, ConstStringPtr to) {
        return Record("copyRuleSet(" + P(from) + ", " + P(to) + ")");
    },
    [](ConstStringPtr from, ConstStringPtr to) {
        return Record("renameRuleSet(" + P(from) + ", " + P(to) + ")");
    },
    [](ConstStringPtr set, int32* count, StringPtr name) {
        return Record("countUnknownLinkNames(" + P(set) + ", " + PointerText(count) + ", " +
                      PointerText(name) + ")");
    },
    [](ConstStringPtr name) { return Record("ruleSetExists(" + P(name) + ")"); },
    [](::Ptr* buffer, int32* length) {
        return Record("serializeRuleSet(" + PointerText(buffer) + ", " + PointerText(length) + ")");
    },
    [](ConstStringPtr name, ::Ptr buffer, int32 length) {
        // The buffer is copied by its length, so zero bytes inside it are kept and no terminator
        // is needed; `length` must not exceed the readable bytes. It is also shown as a number,
        // which a null buffer leaves as the only trace of it.
        return RecordDuring("loadRuleSet(" + P(name) + ", " +
                            (buffer ? std::string(buffer, length) : "null") + ", " + std::to_string(length) +
                            ")");
    },
    [](StringPtr name, int32 index) {
        return Record("getRuleSetName(" + PointerText(name) + ", " + std::to_string(index) + ")");
    },
    [](ConstStringPtr set, StringPtr name, int16* type, int32 index) {
        return Record("getRuleEntryAt(" + P(set) + ", " + PointerText(name) + ", " + PointerText(type) +
                      ", " + std::to_string(index) + ")");
    },
    [](ITextModel* text, int32 start, int32 end, const char* action, int32 record, ConstStringPtr rule,
       const UIDRef& item) {
        return TextAction("applyCharStyleToText", text, start, end, action, record, rule, item);
    },
    [](ITextModel* text, int32 start, int32 end, const char* action, int32 record, ConstStringPtr rule,
       const UIDRef& item) {
        return TextAction("applyParaStyleToText", text, start, end, action, record, rule, item);
    },
    [](ConstStringPtr set, ConstStringPtr rule, int16 type, RuleProblemList* problems) {
        return Record("checkRule(" + P(set) + ", " + P(rule) + ", " + std::to_string(type) + ", " +
                      PointerText(problems) + ")");
    },
    [](int16 flag) { Record("showRulesPalette(" + std::to_string(flag) + ")"); },
    []() -> int16 {
        Record("isRulesPaletteVisible()");
        // Returns its own setting instead of `answer`, so a test can make the status routines fail
        // without also changing whether the palette seems visible.
        return Recorded().paletteVisible;
    },
    [](const UIDRef& frame) { return Record("removeFrameRuleTag(" + Item(frame) + ")"); },
    [](IDocument* document, int32 index) {
        return Record("removePageRuleTag(" + PointerText(document) + ", " + std::to_string(index) + ")");
    },
    []() { return Record("resetRulesPrefs()"); },
    [](ConstStringPtr set, ConstStringPtr rule, LinkNameList* criteria, LinkNameList* actions) {
        return Record("collectReferencedLinkNames(" + P(set) + ", " + P(rule) + ", " + PointerText(criteria) +
                      ", " + PointerText(actions) + ")");
    },
    [](IDocument* document, RuleTagReportList* report) {
        return Record("buildRuleTagReport(" + PointerText(document) + ", " + PointerText(report) + ")");
    },
    [](ITextModel* text, int32 start, int32 end, const char* action, int32 record, ConstStringPtr rule,
       const UIDRef& item) {
        return TextAction("changeTextCase", text, start, end, action, record, rule, item);
    },
};

// The table that was in place is kept for the destructor, so scopes can nest. The record is
// shared, though: an inner scope clears what the outer one had recorded and set.
ScopedRecordingRoutines::ScopedRecordingRoutines() : fPrevious(UseGavelinRoutines(&kRecordingRoutines)) {
    Recorded() = RoutineRecord();
}

// The reset also drops the `during` hook, so one that captured a test's local variables can't
// outlive this scope.
ScopedRecordingRoutines::~ScopedRecordingRoutines() {
    UseGavelinRoutines(fPrevious);
    Recorded() = RoutineRecord();
}
