// The text suite on the text selection: links placed in, read from and taken off the selected range of
// a story, and the price, new keys and proof of the links in it.
#include "CPMUnknown.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/LVTRAttributeRecords.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRSequences.h"
#include "links/LVTRTableChanged.h"
#include "links/LVTRTextRangeHelpers.h"
#include "links/suites/ILVTRSuiteText.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "merge/suites/LVTRSuiteIDs.h"
#include "merge/suites/LVTRSuiteRanges.h"
#include "merge/suites/LVTRSuiteSupport.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"
#include "walkers/callbacks/conversion/LVTRChangeKeysCallbacks.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"

#include <memory>

using namespace link_suites;

namespace {
constexpr char kTextTitleKey[] = "0x1B9B00kLVTRProcessingTextSelectionMessageStringKey";
// Shortest range, in characters, that can show progress: 1024 qualifies, 1023 does not, and
// gMergePrefs.showProgress must be on as well.
constexpr int32 kProgressFromCharacters = 1024;

using TagFinder = int32 (ILVTRDataTagManager::*)(ITextModel*, tagDataRec*, int32*, int32*, Ptr*, int32*,
                                                 int32*);
} // namespace

// The selection supplies the text model and the target, while the range to work on comes from the
// caller's start and length. Methods with a status return a nonzero one before touching anything,
// so calls can be chained and the first error survives. Missing text or a missing tag manager ends
// a method with 0, not with an error.
class LVTRSuiteTextCSB : public CPMUnknown<ILVTRSuiteText> {
public:
    using CPMUnknown::CPMUnknown;

    // The length of the focus is not tested, so an empty one counts as well.
    int16 CanProcess() const override {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        if (!target)
            return 0;
        InterfacePtr<ITextFocus> focus(target->QueryTextFocus());
        return focus ? 1 : 0;
    }

    // Returns 0 in both cases. Without a focus the three outputs stay untouched; with a focus but
    // no model, start and length are set and story becomes an empty UIDRef.
    int32 GetSelectionRange(int32& start, int32& length, UIDRef& story) override {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        if (!focus)
            return 0;
        start = focus->GetStart(nullptr);
        length = focus->GetLength();
        InterfacePtr<ITextModel> model(focus->QueryModel());
        story = model ? ::GetUIDRef(model.get()) : UIDRef();
        return 0;
    }

    // Works on a copy of the characters, then maps the result back to the story. With start at
    // 100, a trim that moves from to 2 and leaves count at 4 gives start 102 and length 4. When no
    // text is selected, both keep their values.
    int16 TrimSelectionRange(int32& start, int32& length, int16 select, int16 status) override {
        if (status != 0)
            return status;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        WideString characters;
        CopyTextRange(nullptr, text.model.get(), start, start + length, &characters);
        // The copy starts at the range: trim within it, then move back to story positions.
        int32 from = 0;
        // Counts the characters really copied instead of relying on length.
        int32 count = characters.CharCount();
        TrimTextRangeWhiteSpace(characters, &from, &count, 1);
        start += from;
        length = count;
        SelectTextRange(text.target.get(), select, start, length);
        return 0;
    }

    // Ties the link to the range as a data tag. A placeholder with characters replaces the text of
    // the range first, and the tag then covers the placeholder; a null or empty one leaves the
    // text and tags it as it stands.
    int16 InsertLink(int32 start, int32 length, const PMString* placeholder, int16 select,
                     const dbLinkRec* link, int32& linkStart, int32& linkLength, int16 status) override {
        if (status != 0)
            return status;
        if (!link)
            return 0;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        int32 position = start;
        if (placeholder && placeholder->CharCount() > 0) {
            ReplaceTextRange(text.model.get(), &position, length, *placeholder, 0, 1);
            // ReplaceTextRange received position by address and may have moved it; the tag has to
            // begin where the placeholder begins.
            position = start;
            length = placeholder->CharCount();
        }
        // A caret without a placeholder ends here, since there are no characters to carry a tag.
        if (length == 0)
            return 0;
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        if (!manager)
            return 0;
        ModeIdentity identity;
        Ptr blob = nullptr;
        const OSErr encoded = EncodeLinkTag(link, &blob, noErr);
        if (encoded != noErr)
            return encoded;
        if (!blob)
            return 0;
        // Without select the drop targets append a space to the placeholder, which stays outside.
        const int32 span = select != 0 ? length : length - 1;
        // With select at 0, a placeholder of 5 characters whose last is the space gives a span of
        // 4; with select set, all 5 are tagged.
        if (manager->ReplaceDataTag(text.model.get(), identity.Get(), blob, position, span) != 0)
            ShowErrorAlert(kApplyFailedKey);
        // Uses the tagged span, not the incoming range, so the selection and the returned
        // linkStart and linkLength agree.
        SelectTextRange(text.target.get(), select, position, span);
        linkStart = position;
        linkLength = span;
        return 0;
    }

    // Lays the range out as a grid and applies the link sequence over it. The result of building
    // the grid goes into ApplySequence as its status, and what that returns is the result of the
    // method.
    int16 ApplyLinkSequence(int32 start, int32 length, int32 select, const dbLinkRec* link, int32 kind,
                            int32 option1, int32 option2, int16 status) override {
        if (status != 0)
            return status;
        if (!link)
            return 0;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        SequenceGrid* grid = nullptr;
        OSErr result = BuildTextSequenceGrid(text.model.get(), start, length, &grid, noErr);
        result = ApplySequence(text.model.get(), grid, link, kind, option1, option2, result);
        // No return stands between building and freeing, so the grid is released whatever the
        // result.
        FreeSequenceGrid(grid);
        // Only the low 16 bits of select count: 0x10001 acts as 1. The range is passed for
        // selection after a failure too.
        SelectTextRange(text.target.get(), static_cast<int16>(select & 0xFFFF), start, length);
        return result;
    }

    // This method and the next two differ only in the manager function they hand to ReadLink;
    // changes to the lookup or the decoding belong there.
    int16 GetLinkAtSelection(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                             int32& linkLength, int16 status) override {
        return ReadLink(&ILVTRDataTagManager::GetDataTagAt, start, length, select, link, linkStart,
                        linkLength, status);
    }
    int16 GetNextLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                      int32& linkLength, int16 status) override {
        return ReadLink(&ILVTRDataTagManager::GetNextDataTag, start, length, select, link, linkStart,
                        linkLength, status);
    }
    int16 GetPreviousLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                          int32& linkLength, int16 status) override {
        return ReadLink(&ILVTRDataTagManager::GetPreviousDataTag, start, length, select, link, linkStart,
                        linkLength, status);
    }

    // RemoveDataTag gets the addresses of the by-value start and length, so the selection follows
    // whatever it leaves in them while the caller's own variables stay as they were.
    int16 RemoveLinkAtSelection(int32 start, int32 length, int16 select, int16 status) override {
        if (status != 0)
            return status;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        if (!manager)
            return 0;
        ModeIdentity identity;
        manager->RemoveDataTag(text.model.get(), identity.Get(), &start, &length);
        SelectTextRange(text.target.get(), select, start, length);
        return 0;
    }

    int16 PriceRange(int32 start, int32 length, int16 select, int16 status) override {
        return RunOnRange(kRangePrice, start, length, select, nullptr, status);
    }
    // The one range operation that passes a key; pricing and proofing hand RunOnRange a null
    // newKey.
    int16 ChangeKeys(int32 start, int32 length, int16 select, ConstStringPtr newKey, int16 status) override {
        return RunOnRange(kRangeChangeKeys, start, length, select, newKey, status);
    }
    int16 ProofRange(int32 start, int32 length, int16 select, int16 status) override {
        return RunOnRange(kRangeProof, start, length, select, nullptr, status);
    }

    // Only start is used to find the table. A null record or a position without a table gives 0;
    // once a table is found, the outcome of the write goes through VarTableResult with the error
    // code for writing.
    int16 SetVarTableAttributes(int32 start, int32, int16, VarTableAttrRec* record, int16 status) override {
        if (status != 0)
            return status;
        if (!record)
            return 0;
        InterfacePtr<ITableModel> table = TableAt(start);
        return table ? VarTableResult(WriteVarTableAttrToTable(table.get(), record), kVarTableWriteErr) : 0;
    }
    int16 GetVarTableAttributes(int32 start, int32, int16, VarTableAttrRec* record, int16 status) override {
        if (status != 0)
            return status;
        if (!record)
            return 0;
        InterfacePtr<ITableModel> table = TableAt(start);
        return table ? VarTableResult(ReadVarTableAttrFromTable(table.get(), record), kVarTableReadErr) : 0;
    }
    int16 RemoveVarTableAttributes(int32 start, int32, int16, int16 status) override {
        if (status != 0)
            return status;
        InterfacePtr<ITableModel> table = TableAt(start);
        return table ? VarTableResult(RemoveVarTableAttrFromTable(table.get()), kVarTableRemoveErr) : 0;
    }

    int16 ClearLinkAttributes(int32 start, int32 length, int16 select, int16 status) override {
        if (status != 0)
            return status;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        // ClearLinkAttribute takes the position by address, so it gets a copy and the selection
        // below can still use the original start.
        int32 position = start;
        ClearLinkAttribute(text.model.get(), &position, length, GetLinkAttributeClassID());
        SelectTextRange(text.target.get(), select, start, length);
        return 0;
    }

    int32 InsertDataTag(tagDataRec& identity, uint8* data) override {
        return InsertDataTagIntoSelection(this, identity, data);
    }
    int32 GetPanelSupport(IPanelControlData*) override { return 2; }

private:
    // Shared body of the three link readers; find is the manager function that does the search.
    // link->status tells the outcome: -1 when no link was found, 0 when the record was filled.
    int16 ReadLink(TagFinder find, int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                   int32& linkLength, int16 status) {
        if (status != 0)
            return status;
        if (!link)
            return 0;
        // The search may move these copies to the tag it finds, and the selection at the end uses
        // them; start and length keep the range that was asked for.
        int32 position = start;
        int32 size = length;
        // Has to come before the returns below, so that a search that finds nothing cannot leave
        // an old status of 0 in a reused record.
        link->status = -1;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        if (!manager)
            return 0;
        ModeIdentity identity;
        Ptr blob = nullptr;
        ((*manager).*find)(text.model.get(), identity.Get(), &position, &size, &blob, &linkStart,
                           &linkLength);
        // A tag under an identity that is not ours counts as no link, but its blob was still
        // handed over and has to be released, since decoding is not reached.
        if (!identity.IsOurs()) {
            if (blob)
                TLWDisposePtr(blob);
            return 0;
        }
        if (!blob)
            return 0;
        const OSErr decoded = DecodeLinkTag(blob, 1, link, noErr);
        if (decoded != noErr)
            return decoded;
        link->status = 0;
        SelectTextRange(text.target.get(), select, position, size);
        return 0;
    }

    // Gives an empty pointer when there is no selected text, no table utility or no table at
    // start, so callers must test it. The InterfacePtr takes over the reference from
    // QueryTableModel and releases it.
    InterfacePtr<ITableModel> TableAt(int32 start) {
        SelectedText text;
        if (!GetSelectedText(this, &text, false))
            return InterfacePtr<ITableModel>();
        InterfacePtr<ITableUtils> tables(UtilsBoss::QueryUtils<ITableUtils>());
        return InterfacePtr<ITableModel>(tables ? tables->QueryTableModel(text.model.get(), start) : nullptr);
    }

    // Common path of pricing, changing keys and proofing: settle the range, build the processor
    // for the operation, run it over the tags, then select the range as the run left it.
    int16 RunOnRange(RangeOperation operation, int32 start, int32 length, int16 select, ConstStringPtr newKey,
                     int16 status) {
        if (status != 0)
            return status;
        int32 position = start;
        int32 size = length;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        // The flag is shared, so it is cleared before the run; otherwise a table change from an
        // earlier run would suppress the selection below.
        if (operation == kRangePrice)
            SetTableChanged(0);
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        if (!manager)
            return 0;
        if (size == 0) {
            // A caret acts on the link around it, and on nothing elsewhere.
            ModeIdentity identity;
            Ptr blob = nullptr;
            int32 tagStart = -1;
            int32 tagLength = -1;
            manager->GetDataTagAt(text.model.get(), identity.Get(), &position, &size, &blob, &tagStart,
                                  &tagLength);
            // Only the presence of a tag matters here, so it is noted before the blob is released,
            // and the content is never decoded.
            const bool found = blob != nullptr;
            if (blob)
                TLWDisposePtr(blob);
            if (!identity.IsOurs() || !found)
                return 0;
        }
        // Tested after the caret lookup, which gets size by address, so a size it fills in is the
        // one measured.
        const int16 progress = size >= kProgressFromCharacters && gMergePrefs.showProgress ? 1 : 0;
        // Owned here because the runs below get only a raw pointer; it is destroyed on every way
        // out.
        std::unique_ptr<IStoryCallback> processor =
            MakeRangeProcessor(operation, progress, size, kTextTitleKey, newKey);
        if (processor->GetStatus() != 0)
            return LastStatus;
        if (operation == kRangePrice) {
            // Cleared before the passes so that RecomposeWhenWanted afterwards answers to this run
            // and not to a request left over in the shared state.
            gMergeState.recomposeWanted = 0;
            RunPricePasses(manager.get(), text.model.get(), processor.get(), RangeSequenceKey(operation),
                           &position, &size);
            // After a table change the selection is not set again. The other operations have no
            // such condition and leave the handling of select to SelectTextRange.
            if (select != 0 && !GetTableChanged())
                SelectTextRange(text.target.get(), select, position, size);
            RecomposeWhenWanted(::GetDataBase(text.model.get()));
        } else {
            ModeIdentity identity;
            manager->ProcessTaggedRange(text.model.get(), identity.Get(), processor.get(),
                                        RangeSequenceKey(operation), &position, &size);
            SelectTextRange(text.target.get(), select, position, size);
        }
        return 0;
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteTextCSB, kLVTRSuiteTextCSBImpl);
