// The table selection suite: the text suite's work done cell by cell over a selected area of one table.
// Callers take it from the active selection, where its abstract half forwards every call to the
// concrete half on the table selection; the suite answers only while table cells are selected.
//
// The area is passed by value, so every concrete suite works on its own copy. `select` and `status` are
// as in the text suite (links/suites/ILVTRSuiteText.h). The order of the methods is the interface's
// binding slot order.
#pragma once

#include "IPMUnknown.h"
#include "TableTypes.h"
#include "foundation/LVTRID.h"
#include "links/LVTRLinkRecord.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWTypes.h"

class IPanelControlData;
struct VarTableAttrRec;

constexpr PMIID IID_ILVTRSUITETABLE{kLVTRPrefix + 0x03};

class ILVTRSuiteTable : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRSUITETABLE;

    // Always 1: the abstract half answers 1 exactly while cells are selected.
    virtual int16 CanProcess() const = 0;
    // The selected area; unchanged without a table target. Always 0.
    virtual int32 GetCellArea(GridArea& area) = 0;
    // Tags the text of every non-empty cell with the link; the range of the first cell tagged.
    virtual int16 InsertLink(GridArea area, int16 select, const dbLinkRec* link, int32& linkStart,
                             int32& linkLength, int16 status) = 0;
    virtual int16 ApplyLinkSequence(GridArea area, int16 select, const dbLinkRec* link, int32 kind,
                                    int32 option1, int32 option2, int16 status) = 0;
    // The first link found in the cells (row by row), decoded into *link (status -1 when none).
    virtual int16 GetLinkInCells(GridArea area, int16 unused, dbLinkRec* link, int32& linkStart,
                                 int32& linkLength, int16 status) = 0;
    // The data tag after or before a text position; *data is a copy the caller frees. Always 0.
    virtual int32 FindNextDataTag(tagDataRec& identity, int32 start, int32 length, int16 select, uint8** data,
                                  int32& tagStart, int32& tagLength) = 0;
    virtual int32 FindPreviousDataTag(tagDataRec& identity, int32 start, int32 length, int16 select,
                                      uint8** data, int32& tagStart, int32& tagLength) = 0;
    virtual int16 RemoveLinks(GridArea area, int16 select, int16 status) = 0;
    // Merges the current record into the links of the cells.
    virtual int16 PriceCells(GridArea area, int16 select, int16 status) = 0;
    virtual int16 SetVarTableAttributes(GridArea area, int16 unused, VarTableAttrRec* record,
                                        int16 status) = 0;
    virtual int16 GetVarTableAttributes(GridArea area, int16 unused, VarTableAttrRec* record,
                                        int16 status) = 0;
    virtual int16 RemoveVarTableAttributes(GridArea area, int16 unused, int16 status) = 0;
    virtual int16 ChangeKeys(GridArea area, int16 select, ConstStringPtr newKey, int16 status) = 0;
    virtual int16 ProofCells(GridArea area, int16 select, int16 status) = 0;
    virtual int32 InsertDataTag(tagDataRec& identity, uint8* data) = 0;
    // Always 2.
    virtual int32 GetPanelSupport(IPanelControlData* panel) = 0;
};
