/*
 * Marks frames as control boxes of a numbered kind and finds them again. Marking writes the kind
 * into a slug record on the frame and gives it a distinct, nonprinting look; unmarking writes an
 * empty record and resets that look. Searches share one document walk that gathers the boxes,
 * after which the kind of a box is read back from its frame. For kinds 0 and 1, a second box can
 * lead to a question when the kind is assigned and to an error when the boxes are looked up.
 */
#include "walkers/layout/LVTRControlBoxes.h"

#include "CAlert.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrInt32.h"
#include "IGraphicAttributeUtils.h"
#include "IPage.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/commands/LVTRAdornmentCommands.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "graphics/TLXGraphicHelper.h"
#include "links/LVTRAdornmentIDs.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/LVTRFrameCollectors.h"
#include "walkers/document/LVTRControlBoxKinds.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRPageItemTests.h"

#include <cstring>

namespace {

constexpr int16 kDuplicateBoxesError = 334;
// Only one file-name box and one copies box make sense in a document.
constexpr int32 kFileNameBox = 0;
// Both values also index the counts, found and frames arrays in FindControlBoxes, so they must
// stay 0 and 1.
constexpr int32 kCopiesBox = 1;

// Holds what the last CollectControlBoxNames gathered, until the next call or
// ClearControlBoxNames.
std::vector<ControlBoxName> gControlBoxNames;

// Kind 0 and unknown kinds, such as the -1 of KindOf, share the default swatch.
const char* SwatchOfKind(int32 kind) {
    switch (kind) {
    case 1:
        return "Cyan";
    case 2:
    case 3:
    case 4:
    case 5:
        return "Yellow";
    default:
        return "Magenta";
    }
}

// The fill and stroke of a marked frame (swatch of its kind) or of an unmarked one ("None", nothing).
void ApplyAppearance(const UIDRef& frame, const char* swatchName, PMReal fillTint, PMReal strokeTint,
                     PMReal weight, ClassID stroker) {
    TLXGraphicHelper helper(frame);
    UID swatch = kInvalidUID;
    helper.GetSwatchUID(&swatch, PMString(swatchName, PMString::kNoTranslate), frame.GetDataBase());
    // When the swatch name is not found the helper gets a null colour rather than a pointer to an
    // invalid UID.
    const UID* colour = swatch.IsValid() ? &swatch : nullptr;
    helper.SetFillColor(colour);
    helper.SetFillTint(&fillTint);
    helper.SetStrokeColor(colour);
    helper.SetStrokeTint(&strokeTint);
    helper.SetStrokeWeight(&weight);
    helper.SetStrokeType(&stroker);
    helper.ApplyAttributes();
}

void SetNonprinting(const UIDRef& frame, bool16 nonprinting) {
    InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
    InterfacePtr<IGraphicAttrInt32> attribute(utils ? utils->CreateNonprintAttribute(nonprinting) : nullptr);
    if (!attribute)
        return;
    TLXGraphicHelper helper(frame);
    helper.AddGraphicAttribute(attribute.get());
    helper.ApplyAttributes();
}

// The boxes of the document: every spread and master spread, hidden layers skipped.
UIDList CollectBoxes(IDocument* document, int16 skipPasteboard) {
    UIDList boxes(GetDataBase(document));
    if (!document)
        return boxes;
    LVTRNameBoxCallback callback(0, &boxes, PMString());
    WalkDocumentPageItems(document, &callback, nullptr, 0, 0, kWalkAllPages, 1, skipPasteboard, nullptr,
                          nullptr, nullptr, 0);
    return boxes;
}

int32 KindOf(const UIDRef& item) {
    // Starts at -1 so that an item for which no kind is written cannot pass for kind 0.
    int32 kind = -1;
    GetControlBoxKind(item, &kind);
    return kind;
}

bool OwnerIsPage(const UIDRef& box) {
    UIDRef item = box;
    UID owner = kInvalidUID;
    GetOwnerPageUID(&owner, &item);
    // The owner counts as a page only if it has the IPage interface; an owner of another sort
    // gives false.
    InterfacePtr<IPage> page(item.GetDataBase(), owner, UseDefaultIID());
    return page != nullptr;
}

} // namespace

void MarkControlBox(const UIDRef& frame, int32 kind) {
    Ptr record = TLWNewPtr(sizeof(int32));
    if (record) {
        std::memcpy(record, &kind, sizeof(int32));
        WriteSlugRecord(frame, kSlugOnPageItem, kSlugControlBox, record, sizeof(int32),
                        GetSlugRecordMode(kSlugControlBox, gOperatingMode));
    }
    ApplyAppearance(frame, SwatchOfKind(kind), 20.0, 100.0, 5.0, kStripedPathStrokerBoss);
    SetNonprinting(frame, kTrue);
    AddPageItemAdornment(UIDList(frame), kLVControlBoxTextAdornmentBoss);

    PMString name;
    GetControlBoxKindName(&name, kind);
    // A kind without a name leaves the frame's label untouched. A Pascal string keeps its length
    // in one byte, so 255 characters is the most the label can hold.
    if (!name.empty()) {
        Str255 label;
        TLWPMStringToPlatformPString(name, label, 255);
        UIDRef item = frame;
        ScriptingSetItemLabel(&item, label, nullptr, 0, 0, 0, 0);
    }
}

void UnmarkControlBox(const UIDRef& frame) {
    // Uses the same slug tag and mode as MarkControlBox, so that the empty record goes where the
    // kind was written; change the two together.
    WriteSlugRecord(frame, kSlugOnPageItem, kSlugControlBox, nullptr, 0,
                    GetSlugRecordMode(kSlugControlBox, gOperatingMode));
    ApplyAppearance(frame, "None", 0.0, 0.0, 0.0, kThinPathStrokerBoss);
    SetNonprinting(frame, kFalse);
    RemovePageItemAdornment(UIDList(frame), kLVControlBoxTextAdornmentBoss);
}

void AssignControlBoxKind(const UIDRef& frame, uint32 kind) {
    // The lines below use the frame's database without a test, so a missing item has to leave
    // here.
    if (!PageItemExists(frame))
        return;
    InterfacePtr<IDocument> document(frame.GetDataBase(), frame.GetDataBase()->GetRootUID(), UseDefaultIID());
    const UIDList boxes = CollectBoxes(document.get(), 1);
    const int32 wanted = static_cast<int32>(kind);
    // The frame keeps its old kind until every question is answered: an Abort changes nothing of it.
    if (wanted == kFileNameBox || wanted == kCopiesBox) {
        for (int32 i = 0; i < boxes.Length(); ++i) {
            const UIDRef box = boxes.GetRef(i);
            // The frame itself is passed over, so giving it the kind it already has raises no
            // question about itself.
            if (box == frame || KindOf(box) != wanted)
                continue;
            Str255 question;
            GetMessageText(question, lvmsg::kAnotherControlBoxQuestion);
            if (!AskYesNoPString(question, 0, CAlert::kWarningIcon))
                return;
            UnmarkControlBox(box);
        }
    }
    // A frame that is already a box is unmarked first, which removes its adornment before
    // MarkControlBox adds it again.
    if (GetControlBoxKind(frame, nullptr))
        UnmarkControlBox(frame);
    MarkControlBox(frame, wanted);
}

// Returns 1 only when there are boxes, neither kind 0 nor kind 1 occurs twice, and the first box
// collected lies on a page. A 0 has several causes, so callers need *cancelled as well: it becomes
// 1 for duplicates and for a No to the pasteboard question, and stays 0 for a document without
// boxes or after a Yes.
int16 FindControlBoxes(IDocument* document, int16* cancelled, UIDRef* frames) {
    if (cancelled)
        *cancelled = 0;
    // The caller's array needs room for two entries. Both are reset here, so they stay invalid
    // when there are no boxes or too many.
    if (frames)
        frames[0] = frames[1] = UIDRef();
    const UIDList boxes = CollectBoxes(document, 0);
    if (boxes.IsEmpty())
        return 0;

    UIDRef found[2];
    int32 counts[2] = {0, 0};
    for (int32 i = 0; i < boxes.Length(); ++i) {
        const int32 kind = KindOf(boxes.GetRef(i));
        if (kind == kFileNameBox || kind == kCopiesBox) {
            // For boxes of kinds 1, 4 and 0 in that order, counts becomes {1, 1}, found[1] is the
            // first box and found[0] the third; kind 4 is not counted.
            ++counts[kind];
            found[kind] = boxes.GetRef(i);
        }
    }
    if (counts[0] > 1 || counts[1] > 1) {
        ShowNumberedError(nullptr, kDuplicateBoxesError);
        if (cancelled)
            *cancelled = 1;
        return 0;
    }
    // Filled before the pasteboard question, so the frames are handed out whatever the answer is.
    if (frames) {
        frames[0] = found[0];
        frames[1] = found[1];
    }
    if (OwnerIsPage(boxes.GetRef(0)))
        return 1;
    Str255 question;
    GetMessageText(question, lvmsg::kControlBoxOnPasteboardQuestion);
    if (!AskYesNoPString(question, 0, CAlert::kWarningIcon) && cancelled)
        *cancelled = 1;
    return 0;
}

int32 CollectControlBoxes(IDocument* document, UIDList* out) {
    if (!out)
        return -1;
    *out = CollectBoxes(document, 0);
    return 0;
}

int32 FilterControlBoxes(const UIDList* in, int32 kind, int32 fromPage, int32 toPage, UIDList* out) {
    if (!in || !out)
        return -1;
    // The result is built in a list of its own, so out may point to the same list as in.
    UIDList kept(in->GetDataBase());
    for (int32 i = 0; i < in->Length(); ++i) {
        const UIDRef box = in->GetRef(i);
        if (!PageItemExists(box) || !GetControlBoxKind(box, nullptr) || KindOf(box) != kind)
            continue;
        UIDRef item = box;
        // If no page index is written, -1 remains and a range starting at 0 or later leaves the
        // box out. Both ends of the range count: 2 to 4 keeps the indexes 2, 3 and 4.
        int32 pageIndex = -1;
        GetPageItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 1, 1, 1, nullptr);
        if (pageIndex >= fromPage && pageIndex <= toPage)
            kept.Append(box.GetUID());
    }
    *out = kept;
    return 0;
}

void CollectControlBoxNames(IDocument* document) {
    // The old entries go first, so a second call replaces the names instead of adding to them.
    gControlBoxNames.clear();
    const UIDList boxes = CollectBoxes(document, 0);
    for (int32 i = 0; i < boxes.Length(); ++i) {
        ControlBoxName entry{boxes.GetRef(i), KindOf(boxes.GetRef(i)), PMString()};
        GetControlBoxKindName(&entry.label, entry.kind);
        gControlBoxNames.push_back(entry);
    }
}

void ClearControlBoxNames() {
    gControlBoxNames.clear();
    // clear keeps the capacity, so shrink_to_fit asks for the memory to be given back too.
    gControlBoxNames.shrink_to_fit();
}

// Callers get the shared vector itself, not a copy: the next collect or clear changes it and
// invalidates pointers and iterators into it.
const std::vector<ControlBoxName>& GetControlBoxNames() {
    return gControlBoxNames;
}
