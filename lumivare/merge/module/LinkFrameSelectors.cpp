/*
 * Answers module calls that put links and names on page items and text or read them back, and that
 * handle control boxes and label-sort settings. Each Serve function unpacks the numbered slots of
 * a ModuleCall, calls a working routine and puts its results into output slots. Link writers fill
 * a dbLinkRec through BuildLink and a slot table picked by selector; link readers spread one over
 * consecutive slots through HandOutLink. The record's aux-key handle has to be freed on each way
 * out.
 */
#include "merge/module/LinkFrameSelectors.h"

#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextQueries.h"
#include "links/LVTRLinkRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/DocumentPasses.h"
#include "merge/MergeLists.h"
#include "merge/records/LabelSortArguments.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/collectors/NamedObjectRecord.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRModuleFrameLinks.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRStoryText.h"
#include "walkers/layout/LVTRControlBoxes.h"
#include "walkers/layout/PageItemChecks.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int16 kLinkFailed = static_cast<int16>(0xFFFF);
// The aux keys come as one C string; a list this long is no caller's.
constexpr size_t kAuxKeysTextLimit = 1u << 20;
constexpr size_t kAuxKeyMaxLength = 64;

void CopyPString(uint8* field, size_t fieldSize, ConstStringPtr value) {
    TLWCopyPStringMax(field, value, static_cast<int32>(fieldSize));
}

// The comma list with each item trimmed and cut to the longest aux key, so that no item is refused.
std::string CutAuxKeyItems(const std::string& text) {
    std::string cut;
    size_t from = 0;
    // The test is <= so that a list ending in a comma keeps its last, empty item: for "a," the
    // second round starts at 2, the size. Once no comma is left, from becomes size + 1 and the
    // loop ends.
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos)
            comma = text.size();
        std::string item = text.substr(from, comma - from);
        const size_t first = item.find_first_not_of(" \t");
        const size_t last = item.find_last_not_of(" \t");
        item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
        // from > 0 matters after an empty first item: for ",b" cut is still empty in round two,
        // yet the comma is needed to keep b second.
        if (!cut.empty() || from > 0)
            cut += ',';
        cut += item.substr(0, kAuxKeyMaxLength);
        from = comma + 1;
    }
    return cut;
}

// An aux-key handle filled from the call's comma list in slot n; null for none. False when the slot
// cannot be read or memory runs out.
bool AuxKeysFromSlot(const ModuleCall& call, int n, Handle* keys) {
    *keys = nullptr;
    std::string text;
    if (!call.CString(n, kAuxKeysTextLimit, &text))
        return false;
    // Empty text is a success with a null handle, so callers tell it from a failure by the result,
    // not by the handle.
    if (text.empty())
        return true;
    Handle handle = TLWNewHandle(0);
    if (!handle)
        return false;
    if (ParseCommaListToPStrings(PMString(CutAuxKeyItems(text).c_str(), PMString::kNoTranslate), handle) !=
        0) {
        TLWDisposeHandle(handle);
        return false;
    }
    *keys = handle;
    return true;
}

// The slot number of each link field for one selector. Zero is free to mean absent because slots
// are counted from 1.
struct LinkSlots {
    int key, extraction, criteria, style, rule, named, secondFlag, match1, auxKeys; // 0: not passed
};

// The link record of the call's slots, zeroed first; its aux keys (when any) are the caller's to free.
bool BuildLink(const ModuleCall& call, const LinkSlots& slots, dbLinkRec* link) {
    // Zeroing leaves fields without a slot empty and auxKeys null, so FreeAuxKeys may follow even
    // when the build fails.
    std::memset(link, 0, sizeof *link);
    CopyPString(link->key, sizeof link->key, call.PString(slots.key));
    CopyPString(link->extractionRecord, sizeof link->extractionRecord, call.PString(slots.extraction));
    if (slots.criteria)
        CopyPString(link->searchCriteria, sizeof link->searchCriteria, call.PString(slots.criteria));
    CopyPString(link->styleRecord, sizeof link->styleRecord, call.PString(slots.style));
    CopyPString(link->ruleName, sizeof link->ruleName, call.PString(slots.rule));
    link->locked = call.Byte(slots.named);
    if (slots.secondFlag)
        link->associateMe = call.Byte(slots.secondFlag);
    if (slots.match1)
        CopyPString(link->match1, sizeof link->match1, call.PString(slots.match1));
    return !slots.auxKeys || AuxKeysFromSlot(call, slots.auxKeys, &link->auxKeys);
}

void FreeAuxKeys(dbLinkRec* link) {
    if (link->auxKeys)
        TLWDisposeHandle(link->auxKeys);
    link->auxKeys = nullptr;
}

// The numbers follow the member order of LinkSlots; slot 1 is the page item itself.
const LinkSlots kFrameLinkSlotsCatalog{2, 3, 4, 5, 6, 7, 8, 9, 10};
// This call carries no criteria, second flag, match value or aux keys, so the style moves up from
// slot 5 to 4 and the later fields follow.
const LinkSlots kFrameLinkSlotsVDP{2, 3, 0, 4, 5, 6, 0, 0, 0};
// Each slot is two higher than in the frame table, because slots 2 and 3 hold the text range.
const LinkSlots kTextLinkSlotsCatalog{4, 5, 6, 7, 8, 9, 10, 11, 12};
const LinkSlots kTextLinkSlotsVDP{4, 5, 0, 6, 7, 8, 0, 0, 0};

// A C string on the C run-time heap, which the caller frees with free(): these texts cross to peers
// that do.
char* MallocCopy(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The read link's names into the eight Pascal slots from `first` on (extraction, key, rule, criteria,
// style and the three match values) and its aux keys, when it has any, into the pointer variable after
// them; the aux-key handle is freed.
void HandOutLink(const ModuleCall& call, int first, dbLinkRec* link) {
    // The array order is the slot order: with first = 2 the extraction goes to slot 2, match3 to
    // slot 9 and the aux keys to slot 10.
    ConstStringPtr names[] = {link->extractionRecord, link->key,    link->ruleName, link->searchCriteria,
                              link->styleRecord,      link->match1, link->match2,   link->match3};
    for (int n = 0; n < 8; ++n)
        call.SetPString(first + n, names[n]);
    PMString keys;
    JoinPStringList(link->auxKeys, keys);
    // Joining comes first because it reads the handle. Callers have nothing left to free after
    // this, but must have set the aux-key pointer to null beforehand, as it is written only when
    // there are keys.
    FreeAuxKeys(link);
    if (auto* text = call.SlotAs<char*>(first + 8); text && !keys.empty())
        *text = MallocCopy(keys.GetPlatformString());
}

IDocument* DocumentOf(const UIDRef& ref) {
    if (!ref.GetDataBase() || !ref.GetUID().IsValid())
        return nullptr;
    InterfacePtr<IDocument> document(ref, UseDefaultIID());
    return document.get();
}

} // namespace

// Selector 1244 uses the long slot table, any other the short one. A failed build skips the write
// but still passes through FreeAuxKeys.
int16 ServeWriteFrameLink(const ModuleCall& call) {
    const UIDRef item = call.Ref(1);
    if (!item.GetDataBase() || !item.GetUID().IsValid())
        return kLinkFailed;
    dbLinkRec link;
    const bool built =
        BuildLink(call, call.selector == 1244 ? kFrameLinkSlotsCatalog : kFrameLinkSlotsVDP, &link);
    const OSErr written = built ? WriteFrameLink(item, &link) : kLinkFailed;
    FreeAuxKeys(&link);
    return written == noErr ? 0 : kLinkFailed;
}

// The range arrives as start and end and is given on as start and length: 3 and 8 tag five
// characters from position 3. In a story of total length 11 the largest end taken is 10.
int16 ServeWriteTextLink(const ModuleCall& call) {
    InterfacePtr<ITextModel> story(call.Ref(1), UseDefaultIID());
    const int32 start = call.Int32(2);
    const int32 end = call.Int32(3);
    // Only a forward range of the story's text (its closing character left out) is tagged.
    if (!story || start < 0 || end <= start || end > story->TotalLength() - 1)
        return kLinkFailed;
    dbLinkRec link;
    const bool built =
        BuildLink(call, call.selector == 557 ? kTextLinkSlotsCatalog : kTextLinkSlotsVDP, &link);
    int32 linkStart = 0;
    int32 linkLength = 0;
    const OSErr applied = built ? InsertLinkIntoTextModel(story.get(), start, end - start, nullptr, 0, &link,
                                                          &linkStart, &linkLength, noErr)
                                : kLinkFailed;
    FreeAuxKeys(&link);
    return applied == noErr ? 0 : kLinkFailed;
}

int16 ServeReadFrameLink(const ModuleCall& call) {
    // Outputs are cleared first; the page name reads "0" until the item's page is known.
    for (int n = 2; n <= 9; ++n)
        call.SetPString(n, reinterpret_cast<ConstStringPtr>("\0"));
    if (auto* text = call.SlotAs<char*>(10))
        *text = nullptr;
    // The octal \001 is a length byte and the 0 after it a character, which makes the Pascal
    // string "0"; the plain "\0" above is a length of zero.
    call.SetPString(11, reinterpret_cast<ConstStringPtr>("\0010"));
    call.SetInt32(12, -1);
    call.SetByte(13, 0);

    UIDRef item = call.Ref(1);
    if (!item.GetDataBase() || !item.GetUID().IsValid())
        return 1;
    dbLinkRec link{};
    // The read needs a handle ready to take the aux keys. Each return after this point must go
    // through FreeAuxKeys or HandOutLink.
    link.auxKeys = TLWNewHandle(0);
    if (!link.auxKeys)
        return 1;
    if (ReadFrameLink(item, &link) != noErr || link.status != 0) {
        FreeAuxKeys(&link);
        return 1;
    }
    HandOutLink(call, 2, &link);

    Str255 pageName;
    int32 pageIndex = -1;
    GetPageItemPageInfo(&item, &pageIndex, nullptr, pageName, nullptr, 1, 1, 1, nullptr);
    // While the index is still -1 the local name may not have been filled, so slot 11 keeps its
    // "0".
    if (pageIndex >= 0)
        call.SetPString(11, pageName);
    call.SetInt32(12, pageIndex);
    call.SetByte(13, link.locked);
    return 0;
}

int16 ServeCreateFrameLinks(const ModuleCall& call) {
    // The slots are the routine's own arguments, in order, each passed as the caller gave it.
    return CreateFrameLinksForItems(call.SlotAs<const UIDList>(1), call.SlotAs<const uint8>(2),
                                    call.SlotAs<const uint8>(3), call.SlotAs<const uint8>(4),
                                    call.SlotAs<const uint8>(5), call.SlotAs<const int32>(6));
}

int16 ServeRemoveFrameLinks(const ModuleCall& call) {
    return RemoveFrameLinksFromItems(call.SlotAs<const UIDList>(1));
}

int16 ServeWriteObjectName(const ModuleCall& call) {
    const UIDRef item = call.Ref(1);
    if (!item.GetDataBase() || !item.GetUID().IsValid())
        return 1;
    // WriteNamedObjectRecord reports success as 1, ReadNamedObjectRecord as 0; both are turned
    // into 0 for success and 1 for failure.
    return WriteNamedObjectRecord(&item, call.PString(2)) == 1 ? 0 : 1;
}

int16 ServeReadObjectName(const ModuleCall& call) {
    auto* name = call.SlotAs<uint8>(2);
    const UIDRef item = call.Ref(1);
    if (!name || !item.GetDataBase())
        return 1;
    return ReadNamedObjectRecord(&item, name) == 0 ? 0 : 1;
}

// Searches the document in slot 1, or the front document when that reference names none. An empty
// name is refused with 1 before the search; otherwise the result is FindNamedObject's own.
int16 ServeFindNamedObject(const ModuleCall& call) {
    UIDRef document = call.Ref(1);
    if (!DocumentOf(document)) {
        IDocument* front = GetFrontDocument();
        document = front ? GetUIDRef(front) : UIDRef();
    }
    ConstStringPtr name = call.PString(2);
    auto* found = call.SlotAs<UIDRef>(4);
    if (name[0] == 0)
        return 1;
    const int32 page = call.Int32(3);
    UIDRef spare;
    // Page 0 becomes a null pointer, so the search gets no page number. spare takes the found
    // reference when the caller left slot 4 out.
    return static_cast<int16>(
        FindNamedObject(document, name, page != 0 ? &page : nullptr, found ? found : &spare));
}

// The settings build up in layers on one block: the preferences, then the document's settings,
// then the values of slots 3 to 7, then the dialog if slot 2 asks for it. Changing that order
// changes which source wins.
int16 ServeLabelSortSettings(const ModuleCall& call) {
    const UIDRef document = call.Ref(1);
    const auto* columns = call.SlotAs<const int32>(3);
    const auto* rows = call.SlotAs<const int32>(4);
    LabelSortArguments arguments;
    arguments.document = &document;
    arguments.columns = columns;
    arguments.rows = rows;
    arguments.startPosition = call.SlotAs<const int32>(5);
    arguments.firstOption = call.SlotAs<const int16>(6);
    arguments.secondOption = call.SlotAs<const int16>(7);
    // Slot 8 becomes 1 only after an accepted dialog, so it is also 0 when the settings are stored
    // without one.
    call.SetInt32(8, 0);
    // Fewer than one label across or down cannot be laid out: nothing is stored.
    if ((columns && *columns < 1) || (rows && *rows < 1))
        return 1;

    LabelSortBlock block{};
    block.settings = GetPreferenceLabelSortSettings();
    GetLabelSortSettings(&document, &block);
    ApplyLabelSortArguments(&block.settings, arguments);
    // With slot 2 at 0 the test ends before the dialog and the settings are stored at once.
    // Otherwise a dialog result other than 0 leaves document and preferences as they were.
    const bool store = call.Int16(2) == 0 || LVTRDialogs().RunLabelSortDialog(&block.settings) == 0;
    if (store) {
        if (call.Int16(2) != 0)
            call.SetInt32(8, 1);
        SetLabelSortSettings(&document, &block);
        gMergePrefs.labelSortAcross = block.settings.across;
        gMergePrefs.labelSortDown = block.settings.down;
        gMergePrefs.labelSortByRows = block.settings.byRows;
        gMergePrefs.labelSortBlanksOnLastSheet = block.settings.blanksOnLastSheet;
        gMergePrefs.labelSortReverse = block.settings.reverse;
        SavePrefsFile();
    }
    // These slots are filled after a cancelled dialog too. byRows goes out counted from 1: 0
    // becomes 1 and 1 becomes 2.
    call.SetInt32(9, block.settings.across);
    call.SetInt32(10, block.settings.down);
    call.SetInt32(11, block.settings.byRows + 1);
    call.SetInt16(12, block.settings.blanksOnLastSheet);
    call.SetInt16(13, block.settings.reverse);
    return 0;
}

int16 ServeCollectControlBoxes(const ModuleCall& call) {
    return static_cast<int16>(CollectControlBoxes(DocumentOf(call.Ref(1)), call.SlotAs<UIDList>(2)));
}

int16 ServeFilterControlBoxes(const ModuleCall& call) {
    return static_cast<int16>(FilterControlBoxes(call.SlotAs<const UIDList>(1), call.Number(0),
                                                 call.Number(1), call.Number(2), call.SlotAs<UIDList>(2)));
}

int16 ServeQueryControlBoxKind(const ModuleCall& call) {
    auto* isBox = call.SlotAs<int8>(2);
    if (isBox)
        *isBox = 0;
    return static_cast<int16>(QueryControlBoxKind(call.Ref(1), isBox, call.SlotAs<int32>(3)));
}

namespace {
constexpr int16 kBoundsKindErr = -6077;
constexpr int16 kBoundsErr = -6078;
constexpr int32 kLastBoundsKind = 4;

// The story slot 1 names: a text frame's when the caller asks for the text-frame test, else the story
// itself or, failing that, the story of the frame it names.
InterfacePtr<ITextModel> StoryOfSlot(const UIDRef& ref, bool frameOnly) {
    if (!ref.GetDataBase() || !ref.GetUID().IsValid() || !ref.GetDataBase()->IsValidUID(ref.GetUID()))
        return InterfacePtr<ITextModel>();
    if (frameOnly)
        return QueryTextFrameStory(ref);
    InterfacePtr<ITextModel> story(ref, UseDefaultIID());
    return story ? story : QueryTextFrameStory(ref);
}

InterfacePtr<IActiveContext> QueryModuleContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}
} // namespace

// Finds one link after or before the position in slot 2 and moves that position past it, so
// repeating the call walks a story until 1 comes back. The story is that of the text selection or
// the one slot 1 names, as slot 25 decides. Bounds are worked out last, and slots 21 to 24 are
// written only when that succeeds.
int16 ServeNextTextLink(const ModuleCall& call) {
    const bool previous = call.Byte(3) == 1;
    // Outputs are cleared first, as for a frame link.
    for (int n = 4; n <= 11; ++n)
        call.SetPString(n, reinterpret_cast<ConstStringPtr>("\0"));
    for (int n : {12, 13})
        if (auto* text = call.SlotAs<char*>(n))
            *text = nullptr;
    call.SetPString(14, reinterpret_cast<ConstStringPtr>("\0010"));
    call.SetInt32(15, -1);
    call.SetInt32(16, -1);
    call.SetInt32(17, -1);
    call.SetByte(18, 0);
    const int32 boundsKind = call.Int32(20);
    if (boundsKind > kLastBoundsKind || boundsKind < 0)
        return kBoundsKindErr;

    auto* positionSlot = call.SlotAs<int32>(2);
    const int32 position = positionSlot ? *positionSlot : 0;
    // A missing slot 25 or a non-zero value allows the text selection, 0 rules it out. A read
    // through the selection puts its result here, and success is 0, so a caller who wants the
    // selection again must set the slot again.
    auto* useSelection = call.SlotAs<int16>(25);
    dbLinkRec link{};
    link.auxKeys = TLWNewHandle(0);
    if (!link.auxKeys)
        return 1;
    int32 linkStart = -1;
    int32 linkLength = 0;
    // Starts as an error, so that a branch which skips its read, for a missing story or a position
    // outside it, fails the common check below.
    OSErr read = kLinkNotDoneErr;
    InterfacePtr<ITextModel> story;
    InterfacePtr<IActiveContext> context = QueryModuleContext();
    if ((!useSelection || *useSelection != 0) && GetSelectionKind(context.get()) == kSelectionKindText) {
        UIDRef selected;
        GetTextSelectionRange(context.get(), nullptr, nullptr, &selected, noErr);
        story = InterfacePtr<ITextModel>(selected, UseDefaultIID());
        if (story && position >= 0 && position < story->TotalLength()) {
            read = previous ? GetPreviousTextLink(context.get(), position, 0, 0, &link, &linkStart,
                                                  &linkLength, noErr)
                            : GetNextTextLink(context.get(), position, 0, 0, &link, &linkStart, &linkLength,
                                              noErr);
            if (useSelection)
                *useSelection = read;
        }
    } else {
        story = StoryOfSlot(call.Ref(1), call.Byte(19) != 0);
        // A position outside the story reads nothing; the story's last position (its closing
        // character) has no link after it, and position 0 none before it.
        const int32 last = story ? story->TotalLength() - 1 : -1;
        if (story && position >= 0 && position <= last && !(previous ? position == 0 : position == last))
            read = previous ? GetPreviousLinkInStory(story.get(), position, 0, &link, &linkStart, &linkLength)
                            : GetNextLinkInStory(story.get(), position, 0, &link, &linkStart, &linkLength);
    }
    if (!story || read != noErr || link.status != 0 || linkStart < 0 || linkLength <= 0) {
        FreeAuxKeys(&link);
        return 1;
    }
    const int32 linkEnd = linkStart + linkLength;

    HandOutLink(call, 4, &link);
    // This text leaves as UTF-8, while the aux keys in slot 12 leave as platform text. An empty
    // text keeps the null pointer set at the start.
    if (auto* text = call.SlotAs<char*>(13)) {
        WideString linkText;
        GetTextRangeString(story.get(), linkStart, linkEnd, &linkText);
        if (!linkText.empty())
            *text = MallocCopy(linkText.GetUTF8String());
    }

    UIDRef frame;
    FindFrameOfTextIndex(story.get(), linkStart, &frame);
    Str255 pageName;
    int32 pageIndex = -1;
    if (frame.GetDataBase()) {
        // The page query takes a non-const pointer, so it gets a copy; frame itself is needed
        // again for the bounds.
        UIDRef shown = frame;
        GetPageItemPageInfo(&shown, &pageIndex, nullptr, pageName, nullptr, 1, 1, 1, nullptr);
    }
    if (pageIndex >= 0)
        call.SetPString(14, pageName);
    call.SetInt32(15, pageIndex);
    call.SetInt32(16, linkStart);
    call.SetInt32(17, linkEnd);
    call.SetByte(18, link.locked);
    // Forward goes on from the link's end, backward from its start: a link of 4 characters at 5
    // leaves 9 or 5. This precedes the bounds, so a return of kBoundsErr has still moved the
    // position and filled the link slots.
    if (positionSlot)
        *positionSlot = previous ? linkStart : linkEnd;

    if (boundsKind == 0)
        return 0;
    PMRect inner;
    PMRect bounds;
    if (!frame.GetDataBase() || GetTextRangeBounds(story.get(), linkStart, linkEnd, &inner) != 0 ||
        TransformItemBounds(boundsKind, frame, &inner, &bounds, nullptr, nullptr, nullptr, nullptr) != 0)
        return kBoundsErr;
    const PMReal edges[] = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    for (int n = 0; n < 4; ++n)
        if (auto* edge = call.SlotAs<PMReal>(21 + n))
            *edge = edges[n];
    return 0;
}
