// The variable-table attributes of a table and the action-frame attributes of a page item, stored as
// records through the data tag manager. Each answers 0 on success; a reader leaves the record's status
// at -1 until a record was decoded.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class ITableModel;
struct ActionFrameAttrRec;
struct VarTableAttrRec;

int32 WriteVarTableAttrToTable(ITableModel* table, const VarTableAttrRec* record);
int32 ReadVarTableAttrFromTable(ITableModel* table, VarTableAttrRec* record);
int32 RemoveVarTableAttrFromTable(ITableModel* table);

int32 WriteActionFrameAttrToItem(const UIDRef& item, const ActionFrameAttrRec* record);
int32 ReadActionFrameAttrFromItem(const UIDRef& item, ActionFrameAttrRec* record);
int32 RemoveActionFrameAttrFromItem(const UIDRef& item);
