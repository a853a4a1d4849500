// The records and selectors of the calls into the rules plug-in (module 'AQMw'): the main plug-in
// fills them, the rules plug-in reads and writes them. Both are built separately, so every layout here
// is binding and pinned; the argument record is the shared ModuleArgRecord (modules/ModuleCallBlock.h).
#pragma once

#include "UIDRef.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWTypes.h"

#include <vector>

// The context of one rule evaluation. One process-wide instance (gRuleContext), zeroed and refilled
// before every evaluation; the rules plug-in reads it, and the main plug-in's module server hands
// parts of it to other modules while the evaluation runs, so it must stay put meanwhile.
struct RuleContextRecord {
    int32 recordNumber; // 1-based
    int32 pageNumber;   // the page's index in the document's page list + 1
    int32 spreadNumber; // that page's spread index + 1
    uint8 reserved12[4];
    UIDRef item;                // link and box rules; invalid for page rules
    UIDRef page;                // page rules: the document database and the page's UID; invalid otherwise
    Str255 setName;             // the current record definition's name
    Str255 ruleName;            // the rule to evaluate
    int32 shownRecordNumber;    // as recordNumber, less 1 with the header-record option
    int32 pageInRecord;         // pageNumber folded by the slots per page of a page-building merge
    int32 spreadOfPageInRecord; // spread number of pageInRecord's page (spreadNumber when not found)
    uint8 rulesOption;          // the preference byte; the rules plug-in may change it
    uint8 reserved573[3];
    int32 keyNumber;       // the key text as a number (at least 1 for box and page rules)
    Str255 recordKey;      // link rules: the caller's record key text
    Str255 keyText;        // the link's key, or the rule tag's
    Str255 criteriaName;   // the search criteria that go with the key
    Str255 fetchExtraText; // link rules: a further text of the link's fetch request
    uint8 reserved1604[4];
};
TLW_PIN(RuleContextRecord, recordNumber, 0, 4);
TLW_PIN(RuleContextRecord, pageNumber, 4, 4);
TLW_PIN(RuleContextRecord, spreadNumber, 8, 4);
TLW_PIN(RuleContextRecord, item, 16, 16);
TLW_PIN(RuleContextRecord, page, 32, 16);
TLW_PIN(RuleContextRecord, setName, 48, 256);
TLW_PIN(RuleContextRecord, ruleName, 304, 256);
TLW_PIN(RuleContextRecord, shownRecordNumber, 560, 4);
TLW_PIN(RuleContextRecord, pageInRecord, 564, 4);
TLW_PIN(RuleContextRecord, spreadOfPageInRecord, 568, 4);
TLW_PIN(RuleContextRecord, rulesOption, 572, 1);
TLW_PIN(RuleContextRecord, keyNumber, 576, 4);
TLW_PIN(RuleContextRecord, recordKey, 580, 256);
TLW_PIN(RuleContextRecord, keyText, 836, 256);
TLW_PIN(RuleContextRecord, criteriaName, 1092, 256);
TLW_PIN(RuleContextRecord, fetchExtraText, 1348, 256);
static_assert(sizeof(RuleContextRecord) == 1608, "the rule context is 1608 bytes");

// One action of an evaluation, as the rules plug-in lists it.
constexpr int32 kRuleActionTextSize = 2050;
struct RuleAction {
    int16 type;                     // 1 to 33
    int16 status;                   // 0, or the rule status the action last produced
    char text[kRuleActionTextSize]; // NUL-terminated parameter, empty when the action takes none
};
TLW_PIN(RuleAction, type, 0, 2);
TLW_PIN(RuleAction, status, 2, 2);
TLW_PIN(RuleAction, text, 4, 2050);
static_assert(sizeof(RuleAction) == 2054, "a rule action is 2054 bytes");

// The actions an evaluation hands back. The caller provides the whole list: the rules plug-in may
// write every entry.
constexpr int16 kMaxRuleActions = 33;
struct RuleActionList {
    int16 count;
    RuleAction actions[kMaxRuleActions];
};
TLW_PIN(RuleActionList, count, 0, 2);
TLW_PIN(RuleActionList, actions, 2, 67782);
static_assert(sizeof(RuleActionList) == 67784, "a rule action list is 67784 bytes");

// The count the list holds, held to 0..33 whatever the rules plug-in wrote.
int16 RuleActionCount(const RuleActionList& list);

// The rules plug-in's rule tag of a frame or a page (version 2), as the main plug-in reads and stores
// it. Native byte order: the rules plug-in keeps it in documents as it lies in memory.
struct objectRuleSlugRec {
    int32 version; // 2
    uint8 flag;
    Str255 ruleName;
    uint8 keyText[65]; // Pascal, the sequence or search-key value
    Str255 criteriaName;
    uint8 reserved582[2];
    int32 status; // 0 when usable
};
TLW_PIN(objectRuleSlugRec, version, 0, 4);
TLW_PIN(objectRuleSlugRec, flag, 4, 1);
TLW_PIN(objectRuleSlugRec, ruleName, 5, 256);
TLW_PIN(objectRuleSlugRec, keyText, 261, 65);
TLW_PIN(objectRuleSlugRec, criteriaName, 326, 256);
TLW_PIN(objectRuleSlugRec, status, 584, 4);
static_assert(sizeof(objectRuleSlugRec) == 588, "a rule tag record is 588 bytes");

// The action types of a tagged rule, filled by the rules plug-in (selectors 2001, 2002).
using RuleActionTypeList = std::vector<int32>;

// One rule tag of a document as the rules plug-in reports it (selector 2036): a frame's (type 2) or a
// page's (type 3), with the page it lies on and whether its rule is in the current rule set.
struct RuleTagReportEntry {
    Str255 ruleName;
    int32 ruleType;
    Str255 pageLabel;  // the page's number, or a parent spread's full name; empty otherwise
    Str255 statusText; // translated
    uint8 reserved772[4];
    UIDRef item;   // the frame, or the page's spread
    UIDRef second; // invalid for a frame, the page for a page
};
TLW_PIN(RuleTagReportEntry, ruleName, 0, 256);
TLW_PIN(RuleTagReportEntry, ruleType, 256, 4);
TLW_PIN(RuleTagReportEntry, pageLabel, 260, 256);
TLW_PIN(RuleTagReportEntry, statusText, 516, 256);
TLW_PIN(RuleTagReportEntry, item, 776, 16);
TLW_PIN(RuleTagReportEntry, second, 792, 16);
static_assert(sizeof(RuleTagReportEntry) == 808, "a rule tag report entry is 808 bytes");

// The caller's list that selector 2036 appends to.
struct RuleTagReportList {
    std::vector<RuleTagReportEntry> entries;
};

// Rule statuses both sides act on.
constexpr int16 kRulesNotProcessed = kModuleNotProcessed; // not processed, or the rules plug-in is absent
constexpr int16 kRulesNoFrameTag = -1004;
constexpr int16 kRulesNoPageTag = -1005;
constexpr int16 kRulesUndefinedRule = -1014;
constexpr int16 kRulesUserAbort = -2000;

// Rule types, as FormatRuleError and selector 2017 name them.
constexpr int16 kLinkRuleType = 1;
constexpr int16 kBoxRuleType = 2;
constexpr int16 kPageRuleType = 3;

// Selectors of the rules plug-in.
constexpr int32 kModuleSelHello = 401;
constexpr int32 kRulesSelSelectRuleSet = 2000;
constexpr int32 kRulesSelGetFrameTag = 2001;
constexpr int32 kRulesSelGetPageTag = 2002;
constexpr int32 kRulesSelSetFrameTag = 2003;
constexpr int32 kRulesSelSetPageTag = 2004;
constexpr int32 kRulesSelApplyLinkRule = 2005;
constexpr int32 kRulesSelApplyFrameRule = 2006;
constexpr int32 kRulesSelApplyPageRule = 2007;
constexpr int32 kRulesSelCreateRuleSet = 2008;
constexpr int32 kRulesSelDeleteRuleSet = 2009;
constexpr int32 kRulesSelCopyRuleSet = 2010;
constexpr int32 kRulesSelRenameRuleSet = 2011;
constexpr int32 kRulesSelCountUnknownLinks = 2012;
constexpr int32 kRulesSelRuleSetExists = 2013;
constexpr int32 kRulesSelSerializeRuleSet = 2014;
constexpr int32 kRulesSelLoadRuleSet = 2015;
constexpr int32 kRulesSelGetRuleSetName = 2016;
constexpr int32 kRulesSelGetRuleEntry = 2017;
constexpr int32 kRulesSelApplyCharStyle = 2022;
constexpr int32 kRulesSelApplyParaStyle = 2023;
constexpr int32 kRulesSelCheckRule = 2026;
constexpr int32 kRulesSelShowPalette = 2028;
constexpr int32 kRulesSelHidePalette = 2029;
constexpr int32 kRulesSelIsPaletteVisible = 2030;
constexpr int32 kRulesSelMarkRulesChanged = 2031;
constexpr int32 kRulesSelRemoveFrameTag = 2032;
constexpr int32 kRulesSelRemovePageTag = 2033;
constexpr int32 kRulesSelResetPrefs = 2034;
constexpr int32 kRulesSelCollectReferencedLinks = 2035;
constexpr int32 kRulesSelGetTagReport = 2036;
constexpr int32 kRulesSelChangeCase = 2037;

// The problems CheckRule (2026) finds in a rule: the caller's action list (ModuleArgRecord +144) read
// as up to 33 entries of the rule's type (0 when the rule is missing), a problem code and the name
// concerned (NUL-terminated, or empty).
struct RuleProblem {
    int16 ruleType;
    int16 code;
    char text[kRuleActionTextSize];
};
TLW_PIN(RuleProblem, ruleType, 0, 2);
TLW_PIN(RuleProblem, code, 2, 2);
TLW_PIN(RuleProblem, text, 4, 2050);
struct RuleProblemList {
    int16 count;
    RuleProblem problems[kMaxRuleActions];
};
TLW_PIN(RuleProblemList, count, 0, 2);
TLW_PIN(RuleProblemList, problems, 2, 67782);
static_assert(sizeof(RuleProblemList) == sizeof(RuleActionList), "the problems fill an action list");

// A link name of a rule as selector 2035 hands it back: Pascal, at most 31 characters.
struct RuleLinkName {
    uint8 name[32];
};
static_assert(sizeof(RuleLinkName) == 32, "a link name is 32 bytes");
// The caller's vectors of 2035 (ModuleArgRecord +184 and +192), which the rules plug-in appends to.
using LinkNameList = std::vector<RuleLinkName>;
