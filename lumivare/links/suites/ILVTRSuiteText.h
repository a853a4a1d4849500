// The text selection suite: what the palettes, dialogs and the module interface do to the text the user
// has selected. Callers take it from the active selection, where its abstract half forwards every call
// to the concrete half on the text selection; the suite answers only while text is selected.
//
// Ranges are a start index and a length of the story (a caret has length 0). `select`, when non-zero,
// makes the range an operation worked on the text selection. `status` is the incoming engine status: a
// non-zero one is returned at once and nothing is done. The order of the methods is the interface's
// binding slot order.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "foundation/LVTRID.h"
#include "links/LVTRLinkRecord.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWTypes.h"

class IPanelControlData;
struct VarTableAttrRec;

constexpr PMIID IID_ILVTRSUITETEXT{kLVTRPrefix + 0x02};

class ILVTRSuiteText : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRSUITETEXT;

    // 1 while the selection has a text focus.
    virtual int16 CanProcess() const = 0;
    // The selected range and its story; the outputs stay as they are without a focus. Always 0.
    virtual int32 GetSelectionRange(int32& start, int32& length, UIDRef& story) = 0;
    // Narrows the range past leading and trailing white space.
    virtual int16 TrimSelectionRange(int32& start, int32& length, int16 select, int16 status) = 0;
    // Replaces the range by the placeholder (when one is given and not empty), then tags it with the
    // link; without select the last character stays outside the link.
    virtual int16 InsertLink(int32 start, int32 length, const PMString* placeholder, int16 select,
                             const dbLinkRec* link, int32& linkStart, int32& linkLength, int16 status) = 0;
    // Tags the placeholders of the range with a sequence of links; `kind` chooses the tagger.
    virtual int16 ApplyLinkSequence(int32 start, int32 length, int32 select, const dbLinkRec* link,
                                    int32 kind, int32 option1, int32 option2, int16 status) = 0;
    // The link of the range (for a caret, the one around it), the one after it and the one before it:
    // decoded into *link (its status -1 when none, 0 when read), with the link's range.
    virtual int16 GetLinkAtSelection(int32 start, int32 length, int16 select, dbLinkRec* link,
                                     int32& linkStart, int32& linkLength, int16 status) = 0;
    virtual int16 GetNextLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                              int32& linkLength, int16 status) = 0;
    virtual int16 GetPreviousLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                                  int32& linkLength, int16 status) = 0;
    // Removes the links of the range; a caret removes the link around it.
    virtual int16 RemoveLinkAtSelection(int32 start, int32 length, int16 select, int16 status) = 0;
    // Merges the current record into the links of the range.
    virtual int16 PriceRange(int32 start, int32 length, int16 select, int16 status) = 0;
    virtual int16 SetVarTableAttributes(int32 start, int32 length, int16 unused, VarTableAttrRec* record,
                                        int16 status) = 0;
    virtual int16 GetVarTableAttributes(int32 start, int32 length, int16 unused, VarTableAttrRec* record,
                                        int16 status) = 0;
    virtual int16 RemoveVarTableAttributes(int32 start, int32 length, int16 unused, int16 status) = 0;
    // Gives the links of the range the new key (a Pascal string).
    virtual int16 ChangeKeys(int32 start, int32 length, int16 select, ConstStringPtr newKey,
                             int16 status) = 0;
    // Takes the current mode's link attribute off the range.
    virtual int16 ClearLinkAttributes(int32 start, int32 length, int16 select, int16 status) = 0;
    // Shows what the links of the range refer to.
    virtual int16 ProofRange(int32 start, int32 length, int16 select, int16 status) = 0;
    // Replaces the selected text by a new data tag of that identity holding the data.
    virtual int32 InsertDataTag(tagDataRec& identity, uint8* data) = 0;
    // Always 2.
    virtual int32 GetPanelSupport(IPanelControlData* panel) = 0;
};
