// The selection wrappers and the direct link routines; see LVTRSelectionWrappers.h.
#include "links/suites/LVTRSelectionWrappers.h"

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRTagIdentity.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/ILVTRSuiteTable.h"
#include "links/suites/ILVTRSuiteText.h"
#include "portability/TLWMemory.h"
#include "portability/TLWMemoryFailure.h"
#include "slugs/LVTRSlugStore.h"

#include <new>

namespace {
// Key of the alert InsertLinkIntoTextModel shows when the data tag manager reports that the tag
// was not applied.
constexpr char kApplyFailedKey[] = "0x1B9B00kLVTRErrorApplySequenceFailed";

// A 32-bit result as an engine status; one whose low half is 0 must still read as a failure.
OSErr ToStatus(int32 result) {
    // The cast keeps the low 16 bits. A result of 0x00010000 becomes 0 and would pass for success,
    // so it is answered as 1; -1 stays -1, and a true 0 stays 0.
    const auto status = static_cast<OSErr>(result);
    return result != 0 && status == noErr ? OSErr{1} : status;
}

// The selection answers a suite only while something of its kind is selected.
template <class Suite> InterfacePtr<Suite> QuerySelectionSuite(IActiveContext* context) {
    // A null context leaves the selection null and the returned pointer empty, so callers need one
    // test for both a missing context and a selection without this suite.
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    return InterfacePtr<Suite>(selection, UseDefaultIID());
}

// The shared path of the suite wrappers. The operation gets a raw pointer that the InterfacePtr
// here holds just for the call, so it must not keep it. The wrappers' lambdas hand the suite a
// literal noErr, because an incoming failure has already been turned away.
template <class Suite, class Operation>
OSErr CallSuite(IActiveContext* context, OSErr status, Operation operation) {
    // Tested before the query, so that once a chain of calls has failed the selection is no longer
    // asked and the first error is carried through unchanged.
    if (status != noErr)
        return status;
    InterfacePtr<Suite> suite = QuerySelectionSuite<Suite>(context);
    // The status is noErr here, so the return value does not tell a caller whether a suite ran.
    // Callers that need to know must look at preset outputs, such as a link status of -1.
    if (!suite)
        return status;
    return ToStatus(operation(suite.get()));
}

// Marks the record as not read; a null link is allowed and skipped.
void PresetUnread(dbLinkRec* link) {
    if (link)
        link->status = -1;
}

// Outputs a caller may leave out still need a place for the suite to write.
class OptionalOut {
public:
    // Points at the caller's variable, or at the object's own spare when the caller passed null.
    // Use it as a local and do not copy it: the fOut of a copy would still point at the fSpare of
    // the original.
    explicit OptionalOut(int32* out) : fOut(out ? out : &fSpare) {}
    int32& operator*() { return *fOut; }

private:
    // Starts at -1, the value the range readers use for no range, so a suite that looks at the
    // output before writing finds a defined number.
    int32 fSpare = -1;
    int32* fOut;
};

using TextLinkReader = int16 (ILVTRSuiteText::*)(int32, int32, int16, dbLinkRec*, int32&, int32&, int16);

// The common body of the three text link getters, which differ only in the suite method they pass
// as `read`. All three methods must therefore keep the parameter list of TextLinkReader.
OSErr ReadTextLink(TextLinkReader read, IActiveContext* context, int32 start, int32 length, int16 option,
                   dbLinkRec* link, int32* linkStart, int32* linkLength, OSErr status) {
    // Done before CallSuite, so that -1 also stands when the incoming status is non-zero or no
    // text suite answers.
    PresetUnread(link);
    OptionalOut outStart(linkStart);
    OptionalOut outLength(linkLength);
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        // A call through a pointer to a virtual member still dispatches to the concrete suite's
        // override.
        return (suite->*read)(start, length, option, link, *outStart, *outLength, noErr);
    });
}

using StoryTagFinder = int32 (ILVTRDataTagManager::*)(ITextModel*, tagDataRec*, int32*, int32*, Ptr*, int32*,
                                                      int32*);

// Finds the nearest tag with the given manager method, checks that it belongs to the active
// module, and decodes its blob into the link. The caller's range outputs are written on success
// alone, so after an error they keep their old values.
OSErr ReadFoundLink(StoryTagFinder find, ITextModel* model, int32 start, int32 length, dbLinkRec* link,
                    int32* linkStart, int32* linkLength) {
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!model || !link || !manager)
        return kLinkNotDoneErr;
    tagDataRec identity;
    // The identity is set up from the current operating mode and handed to the finder by address;
    // its owner is compared after the call, when the finder may have changed it.
    InitTagDataRec(&identity, gOperatingMode);
    // The finder's own result is not used: a blob that is still null afterwards means that no tag
    // was found.
    Ptr blob = nullptr;
    int32 tagStart = -1;
    int32 tagLength = -1;
    ((*manager).*find)(model, &identity, &start, &length, &blob, &tagStart, &tagLength);
    // The blob is this routine's until the decoder takes it.
    bool ours = false;
    // Making the UTF-8 string can run out of memory while this routine still owns the blob, so the
    // blob must be freed before the exception goes on to ReadLinkInStory.
    try {
        ours = identity.owner.GetUTF8String() == GetActiveModuleName();
    } catch (const std::bad_alloc&) {
        if (blob)
            TLWDisposePtr(blob);
        throw;
    }
    // The comparison was stored in `ours` first because the identity must not be read after this
    // call.
    DestroyTagDataRec(&identity);
    if (!blob)
        return kLinkNotDoneErr;
    // A tag with another owner gets the same answer as no tag at all, and its blob is freed here
    // because the decoder will not see it.
    if (!ours) {
        TLWDisposePtr(blob);
        return kLinkNotDoneErr;
    }
    // The decoder takes the blob whether or not it succeeds, so neither path below may free it
    // again.
    const OSErr decoded = DecodeLinkTag(blob, 1, link, noErr);
    if (decoded != noErr)
        return decoded;
    // Replaces the preset -1 only after decoding succeeded.
    link->status = 0;
    if (linkStart)
        *linkStart = tagStart;
    if (linkLength)
        *linkLength = tagLength;
    return noErr;
}

// Reading a link makes the story's views and strings: without memory for them the read answers
// memFullErr, as the routines around it do, rather than unwinding through its callers.
OSErr ReadLinkInStory(StoryTagFinder find, ITextModel* model, int32 start, int32 length, dbLinkRec* link,
                      int32* linkStart, int32* linkLength) {
    // Preset outside the guarded call, so the record reads as -1 even when memory runs out before
    // ReadFoundLink gets anywhere.
    PresetUnread(link);
    return TLWCatchMemoryFailure(
        [&]() -> OSErr { return ReadFoundLink(find, model, start, length, link, linkStart, linkLength); });
}
} // namespace

// Text selection.

OSErr ApplySequenceToTextSelection(IActiveContext* context, int32 start, int32 length, int16 option,
                                   const dbLinkRec* link, int32 sequenceMode, int32 sequenceOption1,
                                   int32 sequenceOption2, OSErr status) {
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        // `option` widens to the suite's 32-bit select flag, and sequenceMode arrives as its
        // `kind`, which chooses the tagger.
        return suite->ApplyLinkSequence(start, length, option, link, sequenceMode, sequenceOption1,
                                        sequenceOption2, noErr);
    });
}

// ChangeKeysInSelection stores this function's address in SelectionAction::text, so the two
// signatures must change together.
OSErr ChangeKeysInTextSelection(IActiveContext* context, int32 start, int32 length, int16 option,
                                ConstStringPtr key, OSErr status) {
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        return suite->ChangeKeys(start, length, option, key, noErr);
    });
}

OSErr TrimTextSelection(IActiveContext* context, int32* start, int32* length, int16 option, OSErr status) {
    // Tested here as well as in CallSuite: otherwise an incoming error would be answered as 0
    // whenever the preference is off or a pointer is null.
    if (status != noErr)
        return status;
    if (!gMergePrefs.trimTextSelections || !start || !length)
        return noErr;
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        // The suite gets references to the caller's own variables, so the range is narrowed in
        // place.
        return suite->TrimSelectionRange(*start, *length, option, noErr);
    });
}

OSErr RemoveTextLinks(IActiveContext* context, int32 start, int32 length, int16 option, OSErr status) {
    // The suite removes the links over a range, and for a caret the link around it.
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        return suite->RemoveLinkAtSelection(start, length, option, noErr);
    });
}

OSErr GetSelectedTextLink(IActiveContext* context, int32 start, int32 length, int16 option, dbLinkRec* link,
                          int32* linkStart, int32* linkLength, OSErr status) {
    return ReadTextLink(&ILVTRSuiteText::GetLinkAtSelection, context, start, length, option, link, linkStart,
                        linkLength, status);
}

OSErr GetNextTextLink(IActiveContext* context, int32 start, int32 length, int16 option, dbLinkRec* link,
                      int32* linkStart, int32* linkLength, OSErr status) {
    return ReadTextLink(&ILVTRSuiteText::GetNextLink, context, start, length, option, link, linkStart,
                        linkLength, status);
}

OSErr GetPreviousTextLink(IActiveContext* context, int32 start, int32 length, int16 option, dbLinkRec* link,
                          int32* linkStart, int32* linkLength, OSErr status) {
    return ReadTextLink(&ILVTRSuiteText::GetPreviousLink, context, start, length, option, link, linkStart,
                        linkLength, status);
}

OSErr GetTextSelectionRange(IActiveContext* context, int32* start, int32* length, UIDRef* story,
                            OSErr status) {
    // The outputs are reset before the status is looked at, so they read -1, -1 and an empty story
    // even when the call is turned away.
    OptionalOut outStart(start);
    OptionalOut outLength(length);
    *outStart = -1;
    *outLength = -1;
    UIDRef spareStory;
    UIDRef& outStory = story ? *story : spareStory;
    outStory = UIDRef();
    // The suite's result is dropped and the incoming status returned. A caller learns that there
    // is no text selection from a start of -1, not from the return value.
    CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        return suite->GetSelectionRange(*outStart, *outLength, outStory);
    });
    return status;
}

OSErr ProofTextSelection(IActiveContext* context, int32 start, int32 length, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        return suite->ProofRange(start, length, option, noErr);
    });
}

OSErr InsertTextLink(IActiveContext* context, int32 start, int32 length, const PMString* placeholder,
                     int16 option, const dbLinkRec* link, int32* linkStart, int32* linkLength, OSErr status) {
    // Unlike the readers, this presets nothing: when no suite answers, the caller's link range
    // keeps the values it came with.
    OptionalOut outStart(linkStart);
    OptionalOut outLength(linkLength);
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        // A zero `option` does more than skip the selecting: the suite then also leaves the last
        // character out of the link.
        return suite->InsertLink(start, length, placeholder, option, link, *outStart, *outLength, noErr);
    });
}

OSErr PriceTextSelection(IActiveContext* context, int32 start, int32 length, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteText>(context, status, [&](ILVTRSuiteText* suite) {
        return suite->PriceRange(start, length, option, noErr);
    });
}

// Table cells.

OSErr ApplySequenceToTableSelection(IActiveContext* context, GridArea area, int16 option,
                                    const dbLinkRec* link, int32 sequenceMode, int32 sequenceOption1,
                                    int32 sequenceOption2, OSErr status) {
    return CallSuite<ILVTRSuiteTable>(context, status, [&](ILVTRSuiteTable* suite) {
        return suite->ApplyLinkSequence(area, option, link, sequenceMode, sequenceOption1, sequenceOption2,
                                        noErr);
    });
}

OSErr ChangeKeysInTableSelection(IActiveContext* context, GridArea area, int16 option, ConstStringPtr key,
                                 OSErr status) {
    return CallSuite<ILVTRSuiteTable>(
        context, status, [&](ILVTRSuiteTable* suite) { return suite->ChangeKeys(area, option, key, noErr); });
}

OSErr RemoveTableLinks(IActiveContext* context, GridArea area, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteTable>(
        context, status, [&](ILVTRSuiteTable* suite) { return suite->RemoveLinks(area, option, noErr); });
}

OSErr GetSelectedCellLink(IActiveContext* context, GridArea area, int16 option, dbLinkRec* link,
                          int32* linkStart, int32* linkLength, OSErr status) {
    // Same order as in ReadTextLink: the record is marked unread before anything can return early.
    PresetUnread(link);
    OptionalOut outStart(linkStart);
    OptionalOut outLength(linkLength);
    return CallSuite<ILVTRSuiteTable>(context, status, [&](ILVTRSuiteTable* suite) {
        return suite->GetLinkInCells(area, option, link, *outStart, *outLength, noErr);
    });
}

OSErr GetSelectedCells(IActiveContext* context, GridArea* area, OSErr status) {
    // With nowhere to put the area there is nothing to ask; the incoming status still goes back so
    // that a chain of calls keeps its error.
    if (!area)
        return status;
    *area = GridArea(-1, -1, -1, -1);
    // As in GetTextSelectionRange, the suite's result is dropped. An area still at -1 is the sign
    // that no cells are selected.
    CallSuite<ILVTRSuiteTable>(context, status,
                               [&](ILVTRSuiteTable* suite) { return suite->GetCellArea(*area); });
    return status;
}

OSErr ProofTableSelection(IActiveContext* context, GridArea area, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteTable>(
        context, status, [&](ILVTRSuiteTable* suite) { return suite->ProofCells(area, option, noErr); });
}

OSErr InsertTableLink(IActiveContext* context, GridArea area, int16 option, const dbLinkRec* link,
                      int32* linkStart, int32* linkLength, OSErr status) {
    OptionalOut outStart(linkStart);
    OptionalOut outLength(linkLength);
    return CallSuite<ILVTRSuiteTable>(context, status, [&](ILVTRSuiteTable* suite) {
        return suite->InsertLink(area, option, link, *outStart, *outLength, noErr);
    });
}

OSErr PriceTableSelection(IActiveContext* context, GridArea area, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteTable>(
        context, status, [&](ILVTRSuiteTable* suite) { return suite->PriceCells(area, option, noErr); });
}

// Page items.

OSErr ChangeKeysInFrameSelection(IActiveContext* context, UIDList items, int16 option, ConstStringPtr key,
                                 OSErr status) {
    return CallSuite<ILVTRSuiteFrame>(context, status, [&](ILVTRSuiteFrame* suite) {
        return suite->ChangeKeysInFrames(items, option, key, noErr);
    });
}

OSErr RemoveFrameLinks(IActiveContext* context, UIDList items, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteFrame>(context, status, [&](ILVTRSuiteFrame* suite) {
        return suite->RemoveLinksFromFrames(items, option, noErr);
    });
}

OSErr GetSelectedFrameLink(IActiveContext* context, UIDList items, int16 option, dbLinkRec* link,
                           OSErr status) {
    PresetUnread(link);
    // A frame link belongs to the whole page item, so there is no character range to report as
    // there is for text and cells.
    return CallSuite<ILVTRSuiteFrame>(context, status, [&](ILVTRSuiteFrame* suite) {
        return suite->ReadLinkOfFrames(items, option, link, noErr);
    });
}

OSErr GetSelectedFrames(IActiveContext* context, UIDList* items, int16 option, OSErr status) {
    if (!items)
        return status;
    // Cleared before the suite is asked, so that without a frame selection, or with a failed
    // status, the list is empty rather than holding items from an earlier call.
    items->Clear();
    CallSuite<ILVTRSuiteFrame>(
        context, status, [&](ILVTRSuiteFrame* suite) { return suite->GetSelectedPageItems(*items, option); });
    return status;
}

OSErr ProofSelectedFrames(IActiveContext* context, UIDList items, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteFrame>(
        context, status, [&](ILVTRSuiteFrame* suite) { return suite->ProofFrames(items, option, noErr); });
}

OSErr ApplyFrameLink(IActiveContext* context, UIDList items, int16 option, const dbLinkRec* link,
                     OSErr status) {
    return CallSuite<ILVTRSuiteFrame>(context, status, [&](ILVTRSuiteFrame* suite) {
        return suite->ApplyLinkToFrames(items, option, link, noErr);
    });
}

OSErr PullSelectedFrames(IActiveContext* context, UIDList items, int16 option, OSErr status) {
    return CallSuite<ILVTRSuiteFrame>(
        context, status, [&](ILVTRSuiteFrame* suite) { return suite->PullFrames(items, option, noErr); });
}

// Without a suite.

int16 GetSelectionKind(IActiveContext* context) {
    // The order decides when more than one suite answers: the first match wins. Each pointer lives
    // just for its test, so the wrappers query the suite again. A null context fails all three
    // tests and gives kSelectionKindNone.
    if (QuerySelectionSuite<ILVTRSuiteText>(context))
        return kSelectionKindText;
    if (QuerySelectionSuite<ILVTRSuiteTable>(context))
        return kSelectionKindCells;
    if (QuerySelectionSuite<ILVTRSuiteFrame>(context))
        return kSelectionKindItems;
    return kSelectionKindNone;
}

OSErr ReadFrameLink(const UIDRef& item, dbLinkRec* link) {
    // Preset ahead of the null test and the lookup, since a missing record is answered with 0 and
    // only the -1 tells the caller that the item has no link.
    PresetUnread(link);
    if (!link)
        return noErr;
    Ptr blob = nullptr;
    // The record is looked up by the current operating mode, the same way WriteFrameLink stores
    // it, so a link is found again in the mode it was written in.
    if (!ReadSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, &blob, nullptr,
                        GetSlugRecordMode(kSlugFrameLink, gOperatingMode)) ||
        !blob)
        return noErr;
    // The decoder sets the record's status once the whole blob has been read.
    return DecodeLinkTag(blob, 1, link, noErr);
}

OSErr WriteFrameLink(const UIDRef& item, const dbLinkRec* link) {
    Ptr blob = nullptr;
    // An encoder error is not passed on: each failure of this routine comes back as
    // kLinkNotDoneErr. The store is not touched unless there is a blob.
    if (EncodeLinkTag(link, &blob, noErr) != noErr || !blob)
        return kLinkNotDoneErr;
    // The store takes the blob whatever it answers.
    return WriteSlugRecord(item, kSlugOnPageItem, kSlugFrameLink, blob, TLWGetPtrSize(blob),
                           GetSlugRecordMode(kSlugFrameLink, gOperatingMode))
               ? noErr
               : kLinkNotDoneErr;
}

OSErr GetNextLinkInStory(ITextModel* model, int32 start, int32 length, dbLinkRec* link, int32* linkStart,
                         int32* linkLength) {
    // The direction lies entirely in the manager method passed here; both methods must match
    // StoryTagFinder.
    return ReadLinkInStory(&ILVTRDataTagManager::GetNextDataTag, model, start, length, link, linkStart,
                           linkLength);
}

OSErr GetPreviousLinkInStory(ITextModel* model, int32 start, int32 length, dbLinkRec* link, int32* linkStart,
                             int32* linkLength) {
    return ReadLinkInStory(&ILVTRDataTagManager::GetPreviousDataTag, model, start, length, link, linkStart,
                           linkLength);
}

// Works on the story without a selection: it replaces the text, works out the link's length,
// encodes the link and then tags the range. For example, start 20, length 5 and the placeholder
// "[Price]" give 7 characters; with excludeLast the link covers 6, and the caller gets 20 and 6.
OSErr InsertLinkIntoTextModel(ITextModel* model, int32 start, int32 length, const PMString* placeholder,
                              int16 excludeLast, const dbLinkRec* link, int32* linkStart, int32* linkLength,
                              OSErr status) {
    if (status != noErr)
        return status;
    if (!model || !link)
        return noErr;
    // Without a placeholder the text stays, so the link is as long as the range given.
    int32 linkSize = length;
    if (placeholder && !placeholder->empty()) {
        // A copy, because the replacement takes the position by address while `start` is still
        // needed for the tag and the output.
        int32 at = start;
        const OSErr replaced = ToStatus(ReplaceTextRange(model, &at, length, *placeholder, 0, 0));
        if (replaced != noErr)
            return replaced;
        // The old length no longer fits the story once the text is replaced; the tag has to cover
        // the placeholder's characters.
        linkSize = placeholder->CharCount();
    }
    if (excludeLast)
        --linkSize;
    // Catches a caret without placeholder (0), a single character with excludeLast (1 becomes 0)
    // and a caret with excludeLast (-1). A placeholder already inserted stays in the text, and the
    // range outputs are left alone.
    if (linkSize <= 0)
        return noErr;

    Ptr blob = nullptr;
    const OSErr encoded = EncodeLinkTag(link, &blob, noErr);
    if (encoded != noErr)
        return encoded;
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    // The blob is this routine's until ReplaceDataTag is called, so leaving before that point
    // means freeing it.
    if (!manager || !blob) {
        if (blob)
            TLWDisposePtr(blob);
        return noErr;
    }
    tagDataRec identity;
    // Uses the same mode-based identity as ReadFoundLink, so the story readers look for the kind
    // of tag made here.
    InitTagDataRec(&identity, gOperatingMode);
    // The blob passes to the new tag, or is freed by the manager when none is made.
    const int32 applied = manager->ReplaceDataTag(model, &identity, blob, start, linkSize);
    // Destroyed before the result is tested, so the success and the error path both release it.
    DestroyTagDataRec(&identity);
    // Tests the full 32-bit result, so the alert also appears for a code whose low half is 0;
    // ToStatus then keeps that code non-zero for the caller.
    if (applied != 0) {
        ShowErrorByKey(kApplyFailedKey);
        return ToStatus(applied);
    }
    if (linkStart)
        *linkStart = start;
    if (linkLength)
        *linkLength = linkSize;
    return noErr;
}

namespace {
// The module interface acts on the whole selection of one kind, chaining the engine status.
struct SelectionAction {
    // One function for each kind of selection, all taking the key so that one runner can serve
    // every action; an action without a key ignores it.
    OSErr (*text)(IActiveContext*, int32, int32, int16, ConstStringPtr, OSErr);
    OSErr (*cells)(IActiveContext*, GridArea, int16, ConstStringPtr, OSErr);
    OSErr (*items)(IActiveContext*, UIDList, int16, ConstStringPtr, OSErr);
};

// Finds the kind of selection, reads its whole extent and runs the matching function on it. Each
// result goes into LastStatus and is passed to the next call, so an error from one step makes the
// following wrapper return it at once.
OSErr RunOnSelection(IActiveContext* context, const SelectionAction& action, ConstStringPtr key) {
    if (LastStatus != noErr)
        return LastStatus;
    // Passed as the select flag, so the range, cells or items stay selected after the action.
    constexpr int16 kSelectIt = 1;
    switch (GetSelectionKind(context)) {
    case kSelectionKindText: {
        int32 start = -1;
        int32 length = -1;
        // This reader hands back the status it was given, which is 0 here, so the action below
        // still runs. If text stopped being selected in between, the action would find no suite
        // and answer 0 as well.
        LastStatus = GetTextSelectionRange(context, &start, &length, nullptr, LastStatus);
        LastStatus = action.text(context, start, length, kSelectIt, key, LastStatus);
        break;
    }
    case kSelectionKindCells: {
        GridArea area;
        LastStatus = GetSelectedCells(context, &area, LastStatus);
        LastStatus = action.cells(context, area, kSelectIt, key, LastStatus);
        break;
    }
    case kSelectionKindItemsAlternate:
    case kSelectionKindItems: {
        UIDList items;
        // Fills the list by reference; the action then receives its own copy of it.
        LastStatus = GetSelectedFrames(context, &items, kSelectIt, LastStatus);
        LastStatus = action.items(context, items, kSelectIt, key, LastStatus);
        break;
    }
    // With nothing selected LastStatus is still the 0 tested at the top, so the call succeeds
    // without doing anything.
    default:
        break;
    }
    return LastStatus;
}
} // namespace

OSErr ChangeKeysInSelection(IActiveContext* context, ConstStringPtr key) {
    // The three wrappers already have the signatures SelectionAction needs, so they go in
    // directly, in the order text, cells, items.
    static constexpr SelectionAction kChangeKeys{ChangeKeysInTextSelection, ChangeKeysInTableSelection,
                                                 ChangeKeysInFrameSelection};
    return RunOnSelection(context, kChangeKeys, key);
}

OSErr PriceSelection(IActiveContext* context) {
    // The pricing wrappers take no key, so lambdas adapt them by dropping it. They must stay
    // without captures, or they would not convert to the plain function pointers of
    // SelectionAction.
    static constexpr SelectionAction kPrice{
        [](IActiveContext* context, int32 start, int32 length, int16 option, ConstStringPtr, OSErr status) {
            return PriceTextSelection(context, start, length, option, status);
        },
        [](IActiveContext* context, GridArea area, int16 option, ConstStringPtr, OSErr status) {
            return PriceTableSelection(context, area, option, status);
        },
        [](IActiveContext* context, UIDList items, int16 option, ConstStringPtr, OSErr status) {
            // For page items the same action runs through the pull wrapper, which merges the
            // current record into them.
            return PullSelectedFrames(context, items, option, status);
        }};
    // The key may be null because none of the three lambdas above reads it.
    return RunOnSelection(context, kPrice, nullptr);
}
