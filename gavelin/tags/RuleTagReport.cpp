// The rule tag report: the two walk callbacks, the process-wide list they fill and its builder.
#include "tags/RuleTagReport.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "ILayoutUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UtilsBoss.h"
#include "engine/RuleModel.h"
#include "engine/RuleStore.h"
#include "engine/RulesSupport.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "tags/IGavelinDataTagManager.h"
#include "tags/RuleTagRecord.h"
#include "tags/RuleTagWalk.h"

#include <cstring>
#include <new>

namespace {
constexpr int16 kNoDocument = -1019;
constexpr int16 kWalkFailed = -1003;
// Stays between TagStatus and the two callbacks: they answer it with 0, so an item without a tag
// is passed over and the walk goes on.
constexpr int16 kNodeMissing = 1;
// With the length byte this makes the 32-byte label of a node; longer labels are cut.
constexpr int32 kPageLabelMax = 31;
constexpr uint32 kRulesFrameDataKey = 0x41514D70; // 'AQMp'

// One tagged frame or page in the list. Nodes lie in memory-service blocks and are freed without
// running a destructor, so a field that owns memory must not be added as things stand.
struct RuleTagReportNode {
    Str255 ruleName;
    int16 ruleType;
    uint8 pageLabel[kPageLabelMax + 1];
    int16 status;
    UIDRef item;
    // The page of a page tag, whose `item` is then the spread; an empty UIDRef for a frame tag.
    UIDRef second;
    RuleTagReportNode* previous;
    RuleTagReportNode* next;
};

// Head and tail are both null when the list is empty, and count equals the number of linked nodes.
// The cursor remembers the node last sought; it is null exactly when cursorIndex is -1.
struct ReportList {
    RuleTagReportNode* head = nullptr;
    RuleTagReportNode* tail = nullptr;
    RuleTagReportNode* cursor = nullptr;
    int32 cursorIndex = -1;
    int32 count = 0;
};
// There is one list for the process, so collecting or building a report discards the one that was
// being read.
ReportList gReport;

void CopyLabel(uint8* label, ConstStringPtr source) {
    // A label of 40 characters is stored as its first 31; a null source gives an empty label.
    const uint8 length = source ? static_cast<uint8>(std::min<int32>(source[0], kPageLabelMax)) : 0;
    label[0] = length;
    if (length)
        std::memcpy(label + 1, source + 1, length);
}

// The decimal page number of a listed page, or a parent page's spread name; empty otherwise.
void PageLabelOf(IDocument* document, const UIDRef& item, int32 pageIndex, StringPtr label) {
    label[0] = 0;
    // Indexes count from 0 and labels from 1, so index 0 gives "1".
    if (pageIndex >= 0) {
        TLWNumToString(pageIndex + 1, label);
        return;
    }
    // No listed page, so the item sits on a parent page or on no page. The owner is worked out
    // again here because the walk passes on just the index, which cannot tell the two apart.
    const UID owner = RuleItemOwnerPage(item);
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    if (!owner.IsValid() || !layout || !layout->IsMasterPage(UIDRef(item.GetDataBase(), owner)))
        return;
    int32 spreadIndex = -1;
    int32 pageInSpread = -1;
    if (!FindParentPageIndex(document, owner, &spreadIndex, &pageInSpread))
        return;
    Str255 name;
    Str255 fullName;
    GetParentPageNameAt(document, spreadIndex, name, sizeof name, 0, fullName, sizeof fullName);
    // The limit is that of a Str255, so `label` must point to 256 bytes. The callbacks pass such a
    // buffer, and the cut to 31 characters comes later, in the node.
    TLWCopyPStringMax(label, fullName, sizeof(Str255));
}

// The report's status of a tag: whether its rule is in the current record definition's set.
int16 TagStatus(const UIDRef& target, bool isPage, objectRuleSlugRec* tag, int* failure) {
    *failure = 0;
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!manager)
        return kNodeMissing;
    RuleTagIdentity identity;
    InitRuleTagAttrStrings(&identity);
    Ptr data = nullptr;
    const int32 found = isPage ? manager->GetPageTagSlug(target, identity, &data)
                               : manager->GetFrameTagSlug(target, identity, &data);
    if (found != 0 || !data)
        return kNodeMissing;
    // DecodeRuleTag leaves the record alone when version or size does not fit. Clearing it first
    // gives such a tag an empty rule name instead of whatever was on the stack. The data block is
    // freed by that call, as its second argument is 1.
    std::memset(tag, 0, sizeof *tag);
    *failure = DecodeRuleTag(data, 1, tag, 0);
    if (*failure != 0)
        return kNodeMissing;
    // The result is kept in the node as a number and becomes text when the entry is read.
    return FindRuleInSet(nullptr, tag->ruleName, nullptr);
}

// A node that cannot be had stops the walk: a report without it would pass for a whole one.
int AppendOrStop(const objectRuleSlugRec& tag, int16 type, ConstStringPtr label, int16 status,
                 const UIDRef& item, const UIDRef& second) {
    // The 1 of a failed append becomes kRulesMemoryFull, the one walk result that
    // CollectRuleTagReport passes on as it is.
    return AppendRuleTagReportNode(tag.ruleName, type, label, status, item, second) == 0 ? 0
                                                                                         : kRulesMemoryFull;
}

// Adds a node for each frame that carries a tag. The stop flag is left alone, so this callback
// ends a walk by its return value alone.
class LVTRRulesFrameCallback : public IFrameCallback {
public:
    explicit LVTRRulesFrameCallback(IDocument* document) : fDocument(document) {}
    int ProcessFrame(const UIDRef& item, int16*, int32 pageIndex) override {
        objectRuleSlugRec tag;
        int failure = 0;
        const int16 status = TagStatus(item, false, &tag, &failure);
        if (failure != 0)
            return failure;
        if (status == kNodeMissing)
            return 0;
        Str255 label;
        PageLabelOf(fDocument, item, pageIndex, label);
        return AppendOrStop(tag, kBoxRuleType, label, status, item, UIDRef());
    }
    int GetStatus() override { return fStatus; }
    void SetTotal(int total) override { fTotal = total; }
    void SetDataKey(uint32 key) override { fDataKey = key; }

private:
    // Borrowed: the document must outlive the callback, which uses it to name parent pages.
    IDocument* fDocument;
    PMString fText;
    int fStatus = 0;
    int fTotal = 0;
    uint32 fDataKey = kRulesFrameDataKey;
};

// Adds a node for each tagged page. It needs no document, because WalkDocumentPages visits
// document spreads alone and the label is always a number.
class LVTRRulesPageCallback : public IPageCallback {
public:
    int ProcessPage(const UIDRef& spread, const UIDRef& page, int32, int32 pageIndex) override {
        objectRuleSlugRec tag;
        int failure = 0;
        const int16 status = TagStatus(page, true, &tag, &failure);
        if (failure != 0)
            return failure;
        if (status == kNodeMissing)
            return 0;
        Str255 label;
        TLWNumToString(pageIndex + 1, label);
        return AppendOrStop(tag, kPageRuleType, label, status, spread, page);
    }
};

void FillEntry(const RuleTagReportNode& node, RuleTagReportEntry* entry) {
    // Clears padding and the bytes behind each string as well. A member that owns memory could not
    // be added to the entry while this stays.
    std::memset(static_cast<void*>(entry), 0, sizeof *entry);
    TLWCopyPStringMax(entry->ruleName, node.ruleName, sizeof entry->ruleName);
    entry->ruleType = node.ruleType;
    TLWCopyPStringMax(entry->pageLabel, node.pageLabel, sizeof entry->pageLabel);
    GetRuleTagStatusText(node.status, entry->statusText);
    entry->item = node.item;
    entry->second = node.second;
}
} // namespace

// Appends at the tail, so the report keeps the order of the walk. The cursor can stay where it is,
// since no existing node changes its index.
int16 AppendRuleTagReportNode(ConstStringPtr ruleName, int16 ruleType, ConstStringPtr pageLabel, int16 status,
                              const UIDRef& item, const UIDRef& second) {
    auto* node = reinterpret_cast<RuleTagReportNode*>(TLWNewPtr(sizeof(RuleTagReportNode)));
    if (!node)
        return 1;
    // The block comes as raw memory. Building the node in it sets the links to null, and every
    // loop over the list relies on the last `next` being null.
    new (node) RuleTagReportNode{};
    TLWCopyPStringMax(node->ruleName, ruleName, sizeof node->ruleName);
    node->ruleType = ruleType;
    CopyLabel(node->pageLabel, pageLabel);
    node->status = status;
    node->item = item;
    node->second = second;
    node->previous = gReport.tail;
    if (gReport.tail)
        gReport.tail->next = node;
    else
        gReport.head = node;
    gReport.tail = node;
    ++gReport.count;
    return 0;
}

// Moves from where the cursor last stood, so reading entries in order costs one step each: from 5
// to 6 is one step forward, from 5 to 3 two steps back. A refused n leaves the cursor where it
// was.
int16 SeekRuleTagReport(int32 n) {
    if (!gReport.head || n < 0 || n >= gReport.count)
        return 0;
    if (!gReport.cursor) {
        gReport.cursor = gReport.head;
        gReport.cursorIndex = 0;
    }
    while (gReport.cursorIndex < n) {
        gReport.cursor = gReport.cursor->next;
        ++gReport.cursorIndex;
    }
    while (gReport.cursorIndex > n) {
        gReport.cursor = gReport.cursor->previous;
        --gReport.cursorIndex;
    }
    return 1;
}

int32 CountRuleTagReport() {
    return gReport.count;
}

int16 GetRuleTagReportEntry(int32 n, StringPtr ruleName, int32* ruleType, StringPtr pageLabel,
                            StringPtr statusText, UIDRef* item, UIDRef* second) {
    // The texts are emptied before the seek, so they are defined even when it fails; the other
    // outputs then keep their old values.
    for (StringPtr text : {ruleName, pageLabel, statusText})
        if (text)
            text[0] = 0;
    const int16 found = SeekRuleTagReport(n);
    if (!found)
        return found;
    // A successful seek guarantees a cursor that is not null.
    const RuleTagReportNode& node = *gReport.cursor;
    if (ruleName)
        TLWCopyPStringMax(ruleName, node.ruleName, sizeof(Str255));
    if (ruleType)
        *ruleType = node.ruleType;
    if (pageLabel)
        TLWCopyPStringMax(pageLabel, node.pageLabel, sizeof(Str255));
    if (statusText)
        GetRuleTagStatusText(node.status, statusText);
    if (item)
        *item = node.item;
    if (second)
        *second = node.second;
    return found;
}

int16 RemoveRuleTagReportEntry(int32 n) {
    const int16 found = SeekRuleTagReport(n);
    if (!found)
        return found;
    // The neighbours are joined around the node, with head or tail standing in for a missing
    // neighbour. Removing the only node therefore sets both to null. Later entries move down:
    // after removing 1 of 0 to 2, the old 2 is found at 1.
    RuleTagReportNode* node = gReport.cursor;
    (node->previous ? node->previous->next : gReport.head) = node->next;
    (node->next ? node->next->previous : gReport.tail) = node->previous;
    --gReport.count;
    // The cursor points to the node about to be freed, so it must be dropped; the next seek starts
    // again at the head.
    gReport.cursor = nullptr;
    gReport.cursorIndex = -1;
    TLWDisposePtr(reinterpret_cast<Ptr>(node));
    return 1;
}

void ClearRuleTagReport() {
    for (RuleTagReportNode* node = gReport.head; node;) {
        // The link is read before its node is freed.
        RuleTagReportNode* next = node->next;
        TLWDisposePtr(reinterpret_cast<Ptr>(node));
        node = next;
    }
    // Resets the cursor along with the ends and the count, so no pointer to a freed node remains.
    gReport = ReportList();
}

void GetRuleTagStatusText(int16 status, StringPtr text) {
    // This key stays for a status that matches none of the cases below.
    const char* key = "0xE6300kLVTRRuleStatusUnknownStringKey";
    if (status == 0)
        key = "0xE6300kLVTRRuleStatusOkStringKey";
    else if (status == kRulesUndefinedRule)
        key = "0xE6300kLVTRRuleStatusRuleNotDefinedStringKey";
    else if (status == kRulesNoStore)
        key = "0xE6300kLVTRRuleStatusSetsNotDefinedStringKey";
    else if (status == kRulesUndefinedSet)
        key = "0xE6300kLVTRRuleStatusSetNotDefinedStringKey";
    PMString translated(key);
    translated.Translate();
    CopyPMStringToPascal(translated, text, 255);
}

int16 CollectRuleTagReport(IDocument* document) {
    // Comes before the document test, so a call without a document also removes the previous
    // report.
    ClearRuleTagReport();
    if (!document)
        return kNoDocument;
    // The page range 0 to 0 means no range, and the two ones ask for visible layers and for frames
    // on pages. No stop flag is passed, so nothing but a callback's non-zero result cuts the walk
    // short.
    LVTRRulesFrameCallback frames(document);
    LVTRRulesPageCallback pages;
    int32 counter = 0;
    int walked =
        WalkDocumentFrames(document, &frames, nullptr, 0, 0, kRuleWalkAllPages, 1, 1, &counter, nullptr);
    if (walked == 0)
        walked = WalkDocumentPages(document, &pages, 0, 0, 0);
    if (walked == 0)
        return 0;
    // Nodes added before the failure are dropped, so a partial list cannot be read as a complete
    // one.
    ClearRuleTagReport();
    return walked == kRulesMemoryFull ? kRulesMemoryFull : kWalkFailed;
}

int16 BuildRuleTagReport(IDocument* document, RuleTagReportList* report) {
    int16 status = CollectRuleTagReport(document);
    if (status == 0) {
        try {
            // Entries are first gathered in a local vector and appended in one go, so running out
            // of memory while filling them leaves `report` as it was.
            std::vector<RuleTagReportEntry> entries;
            entries.reserve(static_cast<size_t>(gReport.count));
            for (const RuleTagReportNode* node = gReport.head; node; node = node->next) {
                entries.emplace_back();
                FillEntry(*node, &entries.back());
            }
            if (report)
                report->entries.insert(report->entries.end(), entries.begin(), entries.end());
        } catch (const std::bad_alloc&) {
            status = kRulesMemoryFull;
        }
    }
    // Reached after success and after failure alike; the entries are copies and do not need the
    // nodes.
    ClearRuleTagReport();
    return status;
}
