// The criteria-and-actions records of action frames (page items) and variable tables, their JSON text
// (the form they are stored in) and their stores: an action frame's text in the item's 'zidP' record, a
// variable table's as the data of the table's text-tag attribute of the owner "Tessaro". Both stores go
// through the data tag manager.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <vector>

class ITableModel;

// One criterion or one action: a code, the compare string of a "contains" criterion (empty otherwise)
// and a reserved context that passes through unchanged.
struct CritActionItem {
    int32 item = 0;
    PMString arg;
    int32 context = 0;
};

// status -1: nothing read (every get, set and decode sets it first); 0: the lists hold a decoded or
// stored pair.
struct ActionFrameAttrRec {
    int16 status = -1;
    std::vector<CritActionItem> critList;
    std::vector<CritActionItem> actionList;
};

struct VarTableAttrRec {
    int16 status = -1;
    std::vector<CritActionItem> critList;
    std::vector<CritActionItem> actionList;
};

// The compact JSON of the record in a new pointer block of exactly the text's length (no closing zero);
// the caller owns it. 1 without a record or an output place, or when the block cannot be had (after an
// alert).
int EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, Ptr* out);
int EncodeVarTableAttrRec(const VarTableAttrRec* record, Ptr* out);
// Reads the text (its length is the block's size) into the record, when given; with `freeText` set the
// block is freed once copied. 1 for no text or text that is not JSON; otherwise 0, and the record's
// status says whether a pair was read (JSON of the wrong shape alerts and leaves it -1). `alerts` 0
// keeps every alert back.
int DecodeActionFrameAttrRec(Ptr text, int16 freeText, ActionFrameAttrRec* record, int16 alerts = 1);
int DecodeVarTableAttrRec(Ptr text, int16 freeText, VarTableAttrRec* record, int16 alerts = 1);
// How many texts the decoders found unparsable or of the wrong shape since the plug-in loaded, shown or
// not: a reader that keeps alerts back tells a bad record from none by it.
uint32 CountAttrRecordDecodeFailures();

// 0 for success; a get without a stored record answers 0 with status -1.
int32 GetActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record, int16 alerts = 1);
int32 SetActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record);
int32 RemoveActionFrameAttrRec(const UIDRef& frame);
int32 GetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record);
int32 SetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record);
int32 RemoveVarTableAttrRec(ITableModel* table);

// The names the selection suites know them by.
inline int32 WriteVarTableAttrToTable(ITableModel* table, VarTableAttrRec* record) {
    return SetVarTableAttrRec(table, record);
}
inline int32 ReadVarTableAttrFromTable(ITableModel* table, VarTableAttrRec* record) {
    return GetVarTableAttrRec(table, record);
}
inline int32 RemoveVarTableAttrFromTable(ITableModel* table) {
    return RemoveVarTableAttrRec(table);
}
inline int32 WriteActionFrameAttrToItem(const UIDRef& item, ActionFrameAttrRec* record) {
    return SetActionFrameAttrRec(item, record);
}
inline int32 ReadActionFrameAttrFromItem(const UIDRef& item, ActionFrameAttrRec* record) {
    return GetActionFrameAttrRec(item, record);
}
inline int32 RemoveActionFrameAttrFromItem(const UIDRef& item) {
    return RemoveActionFrameAttrRec(item);
}
