// The identity of a data tag (the four strings every link attribute carries) and the two creators of
// tag attribute objects: the link attribute of text (its class by the operating mode) and the
// text-tag attribute of tables. Each object gets a unique id when it is made.
#pragma once

#include "ITagAttr.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

// owner, highlight, color, spare: story processors compare only the owner, the active mode's module
// name; the other three travel along uninterpreted.
struct tagDataRec {
    PMString owner;
    PMString highlight;
    PMString color;
    PMString spare;
};

// Mode 0 owner "Tessaro", mode 1 "Valorin" (another mode leaves the owner); "Highlight", "Green",
// "Spare".
void InitTagDataRec(tagDataRec* record, int16 mode);
void DestroyTagDataRec(tagDataRec* record);

// A new link attribute (class 0xC3906 in mode 0, 0xACE06 in mode 1) holding the strings and the data
// block (a memory-service block, taken over whatever the outcome), with one reference for the caller;
// null for any other mode or when the host cannot make it.
IDataTagAttr* CreateDataTagAttribute(const PMString& owner, const PMString& highlight, const PMString& color,
                                     const PMString& spare, Ptr data, int16 mode);
// The same attribute re-laid over a link that goes on: it keeps `uniqueID`, so no new id is drawn (and
// no tick waited for, which a merge re-laying every link it fills cannot afford).
IDataTagAttr* CreateDataTagAttributeWithID(const PMString& owner, const PMString& highlight,
                                           const PMString& color, const PMString& spare, Ptr data, int16 mode,
                                           int32 uniqueID);
// The same for the text-tag attribute of tables (class 0xE2C19).
ITextTagAttr* CreateTextTagAttribute(const PMString& owner, const PMString& highlight, const PMString& color,
                                     const PMString& spare, Ptr data);
