/*
 * Gathers what a document uses of the current record definition and writes it as JSON text.
 * MakeDocumentInfoJson runs the steps on one DocumentInfo: the definition's links and rules are
 * listed, the document's variable-link rows and rule tags are collected, the uses are counted
 * against the lists, and the text is written. The variable-link rows are not kept in the
 * DocumentInfo but in a report list outside it, which counting and writing read by index, so it is
 * emptied last. Failures travel two ways, as the returned status and as an error word, and either
 * one keeps the text from being written.
 */
#include "merge/reports/DocumentInfo.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/reports/VarLinkReport.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstdio>
#include <cstring>

namespace {
// Bounds both index loops of CollectRecordDefinitionInfo, which otherwise end only when a call
// fails or gives no entry; entries from index 1500 on are not listed.
constexpr int32 kMaxDefinitionEntries = 1500;

PMString Plain(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

PMString FromPString(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    return result;
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

void CopyName(uint8* field, ConstStringPtr name) {
    TLWCopyPStringMax(field, name, 32);
}

// Finds the first link of that name, letter case aside, or null when the definition has none. The
// pointer goes into info->links, so it holds only while nothing is added to that vector; the
// counting steps add none.
DocumentInfoLink* FindLink(DocumentInfo* info, ConstStringPtr name) {
    for (DocumentInfoLink& link : info->links)
        if (TLWComparePStringsNoCase(link.record->name, name) == 0)
            return &link;
    return nullptr;
}

// A name that is not in the definition's rule list is passed over. The return after the first
// match keeps one use from counting twice when two listed names differ only in case.
void CountRuleUse(DocumentInfo* info, ConstStringPtr ruleName) {
    for (DocumentInfoRule& rule : info->rules) {
        if (TLWComparePStringsNoCase(rule.name, ruleName) == 0) {
            rule.refCount += 1;
            return;
        }
    }
}

// Finds the link's entry for the rule, or adds one with both counts at 0. The pointer goes into
// ruleRefs, and a later push_back may move the entries, so callers use it at once and do not keep
// it.
DocumentInfoRuleRef* RuleRefOf(DocumentInfoLink* link, ConstStringPtr ruleName) {
    for (DocumentInfoRuleRef& ref : link->ruleRefs)
        if (TLWComparePStringsNoCase(ref.name, ruleName) == 0)
            return &ref;
    DocumentInfoRuleRef ref;
    CopyName(ref.name, ruleName);
    link->ruleRefs.push_back(ref);
    return &link->ruleRefs.back();
}

// Counts the rule's use and, for each link it refers to, the reference of the rule.
void CountRuleReferences(DocumentInfo* info, ConstStringPtr ruleName, int16* error) {
    CountRuleUse(info, ruleName);
    if (ruleName[0] == 0)
        return;
    LinkNameList criteria, actions;
    int16 failure = 0;
    // A false answer with failure 0, as for an undefined rule, is not an error: the rule just adds
    // no references. *error is written only for a real failure, so an earlier value is not
    // cleared.
    if (!CollectRuleFieldNames(ruleName, &criteria, &actions, &failure)) {
        if (failure != 0)
            *error = failure;
        return;
    }
    // Counts add up per call and per listed name: a rule found on 3 rows that names a link once in
    // its criteria ends with criteriaCount 3 for that link. Names that the definition does not
    // list are skipped.
    for (const RuleLinkName& name : criteria)
        if (DocumentInfoLink* link = FindLink(info, name.name))
            RuleRefOf(link, ruleName)->criteriaCount += 1;
    for (const RuleLinkName& name : actions)
        if (DocumentInfoLink* link = FindLink(info, name.name))
            RuleRefOf(link, ruleName)->actionCount += 1;
}

// Null for any other type, on which both rule writers leave the "type" member out instead of
// writing an empty one.
const char* RuleTypeText(int32 type) {
    switch (type) {
    case kLinkRuleType:
        return "Link";
    case kBoxRuleType:
        return "Frame";
    case kPageRuleType:
        return "Page";
    default:
        return nullptr;
    }
}

// The text's pieces in the compact or the pretty form.
struct Layout {
    // Compact gives { "a" : 1, "b" : 2 } on one line; pretty adds a line break after each bracket
    // and comma. Only the white space between JSON tokens differs, so both forms parse alike.
    bool pretty;
    const char* NL() const { return pretty ? "\n" : ""; }
    const char* LB() const { return pretty ? "{ \n" : "{ "; }
    const char* RB() const { return pretty ? " }\n" : " }"; }
    const char* CM() const { return pretty ? ", \n" : ", "; }
    const char* LK() const { return pretty ? "[ \n" : "[ "; }
    const char* RK() const { return pretty ? " ]\n" : " ]"; }
};

void Append(PMString* output, const char* text) {
    output->Append(Plain(text));
}

void OpenObjectMember(PMString* output, const Layout& layout, const char* key) {
    Append(output, "\"");
    Append(output, key);
    Append(output, "\" : ");
    Append(output, layout.NL());
    Append(output, layout.LB());
}

void OpenArray(PMString* output, const Layout& layout, const char* key) {
    Append(output, "\"");
    Append(output, key);
    Append(output, "\" : ");
    Append(output, layout.NL());
    Append(output, layout.LK());
}

// An invalid item is not looked up, so the name stays empty and the type reads Document. The
// lookup gets a copy because it takes a non-const pointer.
void PageOf(const UIDRef& item, PMString* page, PMString* pageType) {
    Str255 name;
    name[0] = 0;
    bool16 master = kFalse;
    UIDRef lookedUp = item;
    if (item.IsValid())
        GetPageItemPageInfo(&lookedUp, nullptr, nullptr, name, nullptr, 1, 1, 0, &master);
    *page = FromPString(name);
    *pageType = Plain(master ? "Master" : "Document");
}

// Writes one object per link, with its five counts and the rules that refer to it. With omitZero,
// a link with no count and no rule reference is left out; a reference by a rule alone is enough to
// keep it.
void WriteDefinitionLinks(PMString* output, const Layout& layout, const DocumentInfo& info, int16 omitZero) {
    OpenArray(output, layout, "variableLinks");
    bool first = true;
    for (const DocumentInfoLink& link : info.links) {
        const bool used = link.textCount || link.pictureCount || link.articleCount ||
                          link.groupPictureCount || link.boxCount || !link.ruleRefs.empty();
        if (omitZero && !used)
            continue;
        if (!first)
            Append(output, layout.CM());
        first = false;
        Append(output, layout.LB());
        AppendJsonStringPair("name", FromPString(link.record->name), output);
        Append(output, layout.CM());
        AppendJsonNumberPair("fieldNumber", link.fieldNumber, output);
        Append(output, layout.CM());
        AppendJsonStringPair("sqlFragment", PMString(), output);
        Append(output, layout.CM());
        AppendJsonStringPair("httpFragment", PMString(), output);
        const std::pair<const char*, int32> counts[] = {{"textLinkRefCount", link.textCount},
                                                        {"pictureLinkRefCount", link.pictureCount},
                                                        {"articleLinkRefCount", link.articleCount},
                                                        {"groupPictureLinkRefCount", link.groupPictureCount},
                                                        {"boxLinkRefCount", link.boxCount}};
        for (const auto& count : counts) {
            Append(output, layout.CM());
            AppendJsonNumberPair(count.first, count.second, output);
        }
        Append(output, layout.CM());
        OpenArray(output, layout, "ruleRefs");
        for (size_t i = 0; i < link.ruleRefs.size(); ++i) {
            const DocumentInfoRuleRef& ref = link.ruleRefs[i];
            if (i > 0)
                Append(output, layout.CM());
            Append(output, layout.LB());
            AppendJsonStringPair("name", FromPString(ref.name), output);
            Append(output, layout.CM());
            AppendJsonNumberPair("criteriaRefCount", ref.criteriaCount, output);
            Append(output, layout.CM());
            AppendJsonNumberPair("actionRefCount", ref.actionCount, output);
            Append(output, layout.NL());
            Append(output, layout.RB());
        }
        Append(output, layout.RK());
        Append(output, layout.RB());
    }
    Append(output, layout.RK());
}

void WriteDefinitionRules(PMString* output, const Layout& layout, const DocumentInfo& info, int16 omitZero) {
    OpenArray(output, layout, "rules");
    bool first = true;
    for (const DocumentInfoRule& rule : info.rules) {
        if (omitZero && rule.refCount == 0)
            continue;
        if (!first)
            Append(output, layout.CM());
        first = false;
        Append(output, layout.LB());
        AppendJsonStringPair("name", FromPString(rule.name), output);
        if (const char* type = RuleTypeText(rule.type)) {
            Append(output, layout.CM());
            AppendJsonStringPair("type", Plain(type), output);
        }
        Append(output, layout.CM());
        AppendJsonNumberPair("refCount", rule.refCount, output);
        Append(output, layout.NL());
        Append(output, layout.RB());
    }
    Append(output, layout.RK());
}

void WriteTagLinks(PMString* output, const Layout& layout) {
    OpenArray(output, layout, "variableLinks");
    Str255 name, rule, sequence, type, status;
    UIDRef item;
    // Rows are read until the report list has no row i, so the list collected by
    // CollectDocumentTags must still be filled here. Columns that the text does not use are passed
    // as null.
    for (int32 i = 0; GetVarLinkReportRow(i, name, rule, sequence, type, nullptr, status, nullptr, &item,
                                          nullptr, nullptr);
         ++i) {
        if (i > 0)
            Append(output, layout.CM());
        PMString page, pageType;
        PageOf(item, &page, &pageType);
        Append(output, layout.LB());
        const std::pair<const char*, PMString> members[] = {{"name", FromPString(name)},
                                                            {"ruleName", FromPString(rule)},
                                                            {"sequence", FromPString(sequence)},
                                                            {"type", FromPString(type)},
                                                            {"page", page},
                                                            {"pageType", pageType},
                                                            {"status", FromPString(status)}};
        for (size_t m = 0; m < sizeof members / sizeof members[0]; ++m) {
            if (m > 0)
                Append(output, layout.CM());
            AppendJsonStringPair(members[m].first, members[m].second, output);
        }
        Append(output, layout.NL());
        Append(output, layout.RB());
    }
    Append(output, layout.RK());
}

void WriteTagRules(PMString* output, const Layout& layout, const DocumentInfo& info) {
    OpenArray(output, layout, "rules");
    bool first = true;
    // These entries come from the DocumentInfo, not from the variable-link list, and no omitZero
    // test applies: there is one object per entry, so a rule tagged twice appears twice.
    for (const RuleTagReportEntry& entry : info.tagReport.entries) {
        if (!first)
            Append(output, layout.CM());
        first = false;
        PMString page, pageType;
        PageOf(entry.item, &page, &pageType);
        Append(output, layout.LB());
        AppendJsonStringPair("name", FromPString(entry.ruleName), output);
        if (const char* type = RuleTypeText(entry.ruleType)) {
            Append(output, layout.CM());
            AppendJsonStringPair("type", Plain(type), output);
        }
        Append(output, layout.CM());
        AppendJsonStringPair("page", page, output);
        Append(output, layout.CM());
        AppendJsonStringPair("pageType", pageType, output);
        Append(output, layout.CM());
        AppendJsonStringPair("status", FromPString(entry.statusText), output);
        Append(output, layout.NL());
        Append(output, layout.RB());
    }
    Append(output, layout.RK());
}

// A document without a file, such as one never saved, is named Untitled. Otherwise the part after
// the last slash is taken: /a/b.indd gives b.indd, and a path without a slash is used whole.
PMString DocumentFileName(const UIDRef& document) {
    InterfacePtr<IDocument> host(document, UseDefaultIID());
    IDFile file;
    if (!host || !host->GetFile(&file) || file.GetPath().empty())
        return Plain("Untitled");
    const std::string& path = file.GetPath();
    const size_t slash = path.find_last_of('/');
    return PMString::FromUTF8(slash == std::string::npos ? path : path.substr(slash + 1),
                              PMString::kNoTranslate);
}
} // namespace

void AppendJsonStringPair(const char* key, const PMString& value, PMString* output) {
    Append(output, "\"");
    Append(output, key);
    Append(output, "\" : \"");
    for (const UTF16TextChar c : value.GetUTF16()) {
        if (c == '\\' || c == '"') {
            output->Append(static_cast<UTF16TextChar>('\\'));
            output->Append(c);
        } else if (c < 0x20) {
            // A control character would end the text as JSON: it is written as its escape.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            Append(output, escape);
        } else {
            output->Append(c);
        }
    }
    Append(output, "\"");
}

void AppendJsonNumberPair(const char* key, int32 number, PMString* output) {
    Append(output, "\"");
    Append(output, key);
    Append(output, "\" : ");
    output->AppendNumber(number);
}

// A missing definition or rule set goes into *error while the status stays noErr, so the caller
// must test both. The links are already listed when the rules turn out to be unavailable.
int16 CollectRecordDefinitionInfo(DocumentInfo* info, int16* error, int16 status) {
    if (status != noErr)
        return status;
    info->definition = FindCurrentDefinition();
    if (!info->definition) {
        *error = kDocumentInfoNoDefinition;
        return status;
    }
    for (int32 index = 0; index < kMaxDefinitionEntries; ++index) {
        ExtractionRecord* record = nullptr;
        if (GetExtractionRecordByIndex(info->definition, index, &record, noErr) != noErr || !record)
            break;
        DocumentInfoLink link;
        // The record is pointed to, not copied, and its name is read again when counting and
        // writing, so the definition must stay loaded until the text is done.
        link.record = record;
        link.fieldNumber = GetFieldIndexByName(info->definition, record->field);
        info->links.push_back(link);
    }
    if (!IsRuleSetAvailable()) {
        *error = kDocumentInfoNoRules;
        return status;
    }
    for (int32 index = 0; index < kMaxDefinitionEntries; ++index) {
        Str255 name;
        int16 type = 0;
        if (RulesGetRuleEntry(GetCurrentDefinitionName(), name, &type, index) != 0 || name[0] == 0)
            break;
        DocumentInfoRule rule;
        CopyName(rule.name, name);
        rule.type = type;
        info->rules.push_back(rule);
    }
    return status;
}

int16 CollectDocumentTags(const UIDRef& document, DocumentInfo* info, int16* error, int16 status) {
    if (status != noErr)
        return status;
    int16 cancel = 0;
    status = CollectVarLinkReport(document, gMergePrefs.textFramesMode, &cancel, status);
    if (status != noErr)
        return status;
    InterfacePtr<IDocument> host(document, UseDefaultIID());
    // A non-zero answer of the rules plug-in goes into *error and leaves the status alone, whereas
    // a failing variable-link pass above is returned as the status.
    const int16 tags = RulesReportDocumentRuleTags(host.get(), &info->tagReport);
    if (tags != 0)
        *error = tags;
    return status;
}

int16 CountLinksByType(DocumentInfo* info, int16* error, int16 status) {
    if (status != noErr || *error != 0)
        return status;
    // The rows carry their type as text, so it is told by comparing with these translated names.
    // Their order must match counts below: kinds[1], the picture name, adds to counts[1], which is
    // pictureCount.
    const PMString kinds[] = {Translated("0x1B9B00kLVTRLinkTypeTextStringKey"),
                              Translated("0x1B9B00kLVTRLinkTypePictureStringKey"),
                              Translated("0x1B9B00kLVTRLinkTypeArticleStringKeyy"),
                              Translated("0x1B9B00kLVTRLinkTypeGroupPictureStringKeyy"),
                              Translated("0x1B9B00kLVTRLinkTypeBoxStringKey")};
    Str255 name, rule, type;
    for (int32 i = 0; *error == 0 && GetVarLinkReportRow(i, name, rule, nullptr, type, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr);
         ++i) {
        if (DocumentInfoLink* link = FindLink(info, name)) {
            int32* counts[] = {&link->textCount, &link->pictureCount, &link->articleCount,
                               &link->groupPictureCount, &link->boxCount};
            const PMString text = FromPString(type);
            for (int32 k = 0; k < 5; ++k) {
                if (text.IsEqual(kinds[k])) {
                    *counts[k] += 1;
                    break;
                }
            }
        }
        // Stands outside the test above, so that a rule still counts when its row's link is not in
        // the definition.
        CountRuleReferences(info, rule, error);
    }
    for (const RuleTagReportEntry& entry : info->tagReport.entries) {
        if (*error != 0)
            break;
        CountRuleReferences(info, entry.ruleName, error);
    }
    return status;
}

// Without wrap the text is a bare member that a caller can place in an object of its own. Compact
// and wrapped, with neither section, it reads { "documentInfo" : { "name" : "X" } }.
void WriteDocumentInfoJson(const UIDRef& document, const DocumentInfo& info, int16 omitZero, int16 wrap,
                           int16 withDefinition, int16 withTags, int16 pretty, PMString* output) {
    const Layout layout{pretty != 0};
    output->Clear();
    output->SetTranslatable(kFalse);
    if (wrap)
        Append(output, layout.LB());
    Append(output, layout.NL());
    OpenObjectMember(output, layout, "documentInfo");
    AppendJsonStringPair("name", DocumentFileName(document), output);
    if (withDefinition) {
        Append(output, layout.CM());
        OpenObjectMember(output, layout, "ddf");
        AppendJsonStringPair("name", FromPString(GetCurrentDefinitionName()), output);
        Append(output, layout.CM());
        WriteDefinitionLinks(output, layout, info, omitZero);
        Append(output, layout.CM());
        WriteDefinitionRules(output, layout, info, omitZero);
        Append(output, layout.RB());
    }
    if (withTags) {
        Append(output, layout.CM());
        OpenObjectMember(output, layout, "tagsReport");
        WriteTagLinks(output, layout);
        Append(output, layout.CM());
        WriteTagRules(output, layout, info);
        Append(output, layout.RB());
    }
    Append(output, layout.RB());
    if (wrap)
        Append(output, layout.RB());
}

// Each step runs only while the error word is 0, and each passes a non-zero status through
// untouched, so the first failure of either kind stops the text from being written. A null output
// skips the writing alone.
int16 MakeDocumentInfoJson(const UIDRef& document, int16 omitZero, int16 wrap, int16 withDefinition,
                           int16 withTags, int16 pretty, PMString* output) {
    DocumentInfo info;
    int16 error = 0;
    int16 status = CollectRecordDefinitionInfo(&info, &error, noErr);
    if (error == 0)
        status = CollectDocumentTags(document, &info, &error, status);
    if (error == 0)
        status = CountLinksByType(&info, &error, status);
    if (error == 0 && status == noErr && output)
        WriteDocumentInfoJson(document, info, omitZero, wrap, withDefinition, withTags, pretty, output);
    // Runs after a failure too, so that no rows of this document stay in the shared list. It must
    // follow the writing, which reads those rows.
    ClearVarLinkReportList();
    return error != 0 ? error : status;
}
