// The text suite on the abstract selection: each call goes to the concrete text suites of the current
// selection, the changes inside one command sequence.
#include "CPMUnknown.h"
#include "SelectionForwarding.h"
#include "links/suites/ILVTRSuiteText.h"
#include "merge/suites/LVTRSuiteIDs.h"
#include "registration/ImplementationRegistration.h"

namespace {
// Narrows what selection::Command returns to the int16 that most methods of this suite declare.
// Status codes have to fit 16 bits: 65536 would come back as 0 and read as success.
template <class Call> int16 Command16(const IPMUnknown* self, Call call) {
    return static_cast<int16>(selection::Command<ILVTRSuiteText>(self, call));
}
} // namespace

// Holds no state and checks no argument itself; a nonzero status is passed on like the rest, and
// LVTRSuiteTextCSB is what returns it without acting. The lambdas capture by reference, so outputs
// land directly in the caller's variables, and a lambda must not be kept beyond the call it was
// made for.
class LVTRSuiteTextASB : public CPMUnknown<ILVTRSuiteText> {
public:
    using CPMUnknown::CPMUnknown;

    // Goes through selection::Query instead of selection::Command, because it only asks. The text
    // selection answers 1 when it has a text focus and 0 otherwise.
    int16 CanProcess() const override {
        return static_cast<int16>(
            selection::Query<ILVTRSuiteText>(this, [](ILVTRSuiteText* s) { return s->CanProcess(); }));
    }
    // Calls selection::Command directly, as the int32 result needs no narrowing. The text
    // selection returns 0 with or without a focus and leaves the outputs alone when there is none,
    // so set them before the call.
    int32 GetSelectionRange(int32& start, int32& length, UIDRef& story) override {
        return selection::Command<ILVTRSuiteText>(
            this, [&](ILVTRSuiteText* s) { return s->GetSelectionRange(start, length, story); });
    }
    // start and length work in both directions: they give the range to trim and receive the
    // trimmed one.
    int16 TrimSelectionRange(int32& start, int32& length, int16 select, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteText* s) { return s->TrimSelectionRange(start, length, select, status); });
    }
    // A result of 0 also covers a null link or an empty range, where linkStart and linkLength keep
    // the values they came in with.
    int16 InsertLink(int32 start, int32 length, const PMString* placeholder, int16 select,
                     const dbLinkRec* link, int32& linkStart, int32& linkLength, int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->InsertLink(start, length, placeholder, select, link, linkStart, linkLength, status);
        });
    }
    // select is an int32 here, unlike in the other methods; the text selection uses only its low
    // 16 bits.
    int16 ApplyLinkSequence(int32 start, int32 length, int32 select, const dbLinkRec* link, int32 kind,
                            int32 option1, int32 option2, int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->ApplyLinkSequence(start, length, select, link, kind, option1, option2, status);
        });
    }
    // Whether a link was found shows in link->status, which the text selection sets to -1 before
    // the search and to 0 after decoding, not in the returned value.
    int16 GetLinkAtSelection(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                             int32& linkLength, int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->GetLinkAtSelection(start, length, select, link, linkStart, linkLength, status);
        });
    }
    int16 GetNextLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                      int32& linkLength, int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->GetNextLink(start, length, select, link, linkStart, linkLength, status);
        });
    }
    int16 GetPreviousLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                          int32& linkLength, int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->GetPreviousLink(start, length, select, link, linkStart, linkLength, status);
        });
    }
    int16 RemoveLinkAtSelection(int32 start, int32 length, int16 select, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteText* s) { return s->RemoveLinkAtSelection(start, length, select, status); });
    }
    int16 PriceRange(int32 start, int32 length, int16 select, int16 status) override {
        return Command16(this,
                         [&](ILVTRSuiteText* s) { return s->PriceRange(start, length, select, status); });
    }
    // The text selection finds the table from start alone; length and unused are passed on but
    // have no effect there.
    int16 SetVarTableAttributes(int32 start, int32 length, int16 unused, VarTableAttrRec* record,
                                int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->SetVarTableAttributes(start, length, unused, record, status);
        });
    }
    int16 GetVarTableAttributes(int32 start, int32 length, int16 unused, VarTableAttrRec* record,
                                int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->GetVarTableAttributes(start, length, unused, record, status);
        });
    }
    int16 RemoveVarTableAttributes(int32 start, int32 length, int16 unused, int16 status) override {
        return Command16(this, [&](ILVTRSuiteText* s) {
            return s->RemoveVarTableAttributes(start, length, unused, status);
        });
    }
    // The lambda holds the newKey pointer, not a copy of the string, so the string must live until
    // the call returns.
    int16 ChangeKeys(int32 start, int32 length, int16 select, ConstStringPtr newKey, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteText* s) { return s->ChangeKeys(start, length, select, newKey, status); });
    }
    int16 ClearLinkAttributes(int32 start, int32 length, int16 select, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteText* s) { return s->ClearLinkAttributes(start, length, select, status); });
    }
    int16 ProofRange(int32 start, int32 length, int16 select, int16 status) override {
        return Command16(this,
                         [&](ILVTRSuiteText* s) { return s->ProofRange(start, length, select, status); });
    }
    // Takes no status, so an error from an earlier step does not hold it back; the caller has to
    // test for that first.
    int32 InsertDataTag(tagDataRec& identity, uint8* data) override {
        return selection::Command<ILVTRSuiteText>(
            this, [&](ILVTRSuiteText* s) { return s->InsertDataTag(identity, data); });
    }
    int32 GetPanelSupport(IPanelControlData* panel) override {
        return selection::Command<ILVTRSuiteText>(
            this, [&](ILVTRSuiteText* s) { return s->GetPanelSupport(panel); });
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteTextASB, kLVTRSuiteTextASBImpl);
