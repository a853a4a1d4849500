// The table suite on the abstract selection: each call goes to the concrete table suites of the current
// selection, the changes inside one command sequence. Each concrete suite gets its own copy of the area.
#include "CPMUnknown.h"
#include "SelectionForwarding.h"
#include "links/suites/ILVTRSuiteTable.h"
#include "merge/suites/LVTRSuiteIDs.h"
#include "registration/ImplementationRegistration.h"

namespace {
// Narrows the forwarded answer to the int16 of the interface; the variable-table errors 372 to 374
// fit. The lambdas given to it capture the method's arguments by reference, so they must run
// before the method returns.
template <class Call> int16 Command16(const IPMUnknown* self, Call call) {
    return static_cast<int16>(selection::Command<ILVTRSuiteTable>(self, call));
}
} // namespace

// Keeps no state and decides nothing: guards, alerts and defaults belong to the concrete suite. A
// changed signature in the interface has to be followed both here and there.
class LVTRSuiteTableASB : public CPMUnknown<ILVTRSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;

    // The one method that goes through Query instead of Command, since it only asks and changes
    // nothing.
    int16 CanProcess() const override {
        return static_cast<int16>(
            selection::Query<ILVTRSuiteTable>(this, [](ILVTRSuiteTable* s) { return s->CanProcess(); }));
    }
    // Here the area is a reference, because it is the result. The table selection's suite leaves
    // it as the caller set it when there is no table target.
    int32 GetCellArea(GridArea& area) override {
        return selection::Command<ILVTRSuiteTable>(this,
                                                   [&](ILVTRSuiteTable* s) { return s->GetCellArea(area); });
    }
    // `linkStart` and `linkLength` are handed on as references and keep the caller's values when
    // no cell took the link. A nonzero `status` comes back unchanged from the concrete suite
    // without any work, so calls can be chained.
    int16 InsertLink(GridArea area, int16 select, const dbLinkRec* link, int32& linkStart, int32& linkLength,
                     int16 status) override {
        return Command16(this, [&](ILVTRSuiteTable* s) {
            return s->InsertLink(area, select, link, linkStart, linkLength, status);
        });
    }
    // The options are passed on raw; the concrete suite turns -1 into the last column of the area.
    int16 ApplyLinkSequence(GridArea area, int16 select, const dbLinkRec* link, int32 kind, int32 option1,
                            int32 option2, int16 status) override {
        return Command16(this, [&](ILVTRSuiteTable* s) {
            return s->ApplyLinkSequence(area, select, link, kind, option1, option2, status);
        });
    }
    // The return value alone does not tell whether a link was found: the concrete suite sets the
    // record's status to -1 first and to 0 once a link is decoded.
    int16 GetLinkInCells(GridArea area, int16 unused, dbLinkRec* link, int32& linkStart, int32& linkLength,
                         int16 status) override {
        return Command16(this, [&](ILVTRSuiteTable* s) {
            return s->GetLinkInCells(area, unused, link, linkStart, linkLength, status);
        });
    }
    // Start and length are text positions in the story, so no cell area is passed. When `data` is
    // given, the found tag's data passes to the caller, who then has to dispose of it.
    int32 FindNextDataTag(tagDataRec& identity, int32 start, int32 length, int16 select, uint8** data,
                          int32& tagStart, int32& tagLength) override {
        return selection::Command<ILVTRSuiteTable>(this, [&](ILVTRSuiteTable* s) {
            return s->FindNextDataTag(identity, start, length, select, data, tagStart, tagLength);
        });
    }
    int32 FindPreviousDataTag(tagDataRec& identity, int32 start, int32 length, int16 select, uint8** data,
                              int32& tagStart, int32& tagLength) override {
        return selection::Command<ILVTRSuiteTable>(this, [&](ILVTRSuiteTable* s) {
            return s->FindPreviousDataTag(identity, start, length, select, data, tagStart, tagLength);
        });
    }
    int16 RemoveLinks(GridArea area, int16 select, int16 status) override {
        return Command16(this, [&](ILVTRSuiteTable* s) { return s->RemoveLinks(area, select, status); });
    }
    int16 PriceCells(GridArea area, int16 select, int16 status) override {
        return Command16(this, [&](ILVTRSuiteTable* s) { return s->PriceCells(area, select, status); });
    }
    // The area is forwarded for the interface's sake; the table selection's suite ignores it in
    // the three variable-table calls and works on the whole table.
    int16 SetVarTableAttributes(GridArea area, int16 unused, VarTableAttrRec* record, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteTable* s) { return s->SetVarTableAttributes(area, unused, record, status); });
    }
    int16 GetVarTableAttributes(GridArea area, int16 unused, VarTableAttrRec* record, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteTable* s) { return s->GetVarTableAttributes(area, unused, record, status); });
    }
    int16 RemoveVarTableAttributes(GridArea area, int16 unused, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteTable* s) { return s->RemoveVarTableAttributes(area, unused, status); });
    }
    // The key travels as a pointer, so the caller's string must live until the call returns.
    int16 ChangeKeys(GridArea area, int16 select, ConstStringPtr newKey, int16 status) override {
        return Command16(this,
                         [&](ILVTRSuiteTable* s) { return s->ChangeKeys(area, select, newKey, status); });
    }
    int16 ProofCells(GridArea area, int16 select, int16 status) override {
        return Command16(this, [&](ILVTRSuiteTable* s) { return s->ProofCells(area, select, status); });
    }
    // The answer stays int32, as the insertion gives it; it is also 0 when there was no text
    // selection to replace.
    int32 InsertDataTag(tagDataRec& identity, uint8* data) override {
        return selection::Command<ILVTRSuiteTable>(
            this, [&](ILVTRSuiteTable* s) { return s->InsertDataTag(identity, data); });
    }
    int32 GetPanelSupport(IPanelControlData* panel) override {
        return selection::Command<ILVTRSuiteTable>(
            this, [&](ILVTRSuiteTable* s) { return s->GetPanelSupport(panel); });
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteTableASB, kLVTRSuiteTableASBImpl);
