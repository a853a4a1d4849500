// Dragging a link from the variable-link palette onto the layout: a row of its field or rule list
// carries the link its controls describe, as one link record under the plug-in's private flavour;
// dropped on a text frame or into a table cell it becomes a text link with a placeholder text, on any
// other page item a frame link.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "links/LVTRLinkRecord.h"

class IDragDropController;

// The private flavour of a dragged link.
constexpr uint32 kLVTRVariableLinkFlavor = 0x5452;

constexpr PMIID IID_ILVTRVARIABLELINKDEDATA{0x1B9B0A};
constexpr ImplementationID kLVTRVariableLinkPanelDragSourceImpl{0x1B9B2B};
constexpr ImplementationID kLVTRVariableLinkDEHandlerImpl{0x1B9B2C};
constexpr ImplementationID kLVTRVariableLinkDEDataImpl{0x1B9B2D};
constexpr ImplementationID kLVTRPageItemDDTargetVariableLinkFlavorHelperImpl{0x1B9B2E};
constexpr ImplementationID kLVTRTablesDDTargetVariableLinkFlavorHelperImpl{0x1B9B2F};

// The cursors of a drag over the layout: over another page item (a frame link), over text, and over a
// text frame outside its text (a frame link as well).
constexpr int32 kLVTRDropFrameLinkCursor = 20733;
constexpr int32 kLVTRDropTextLinkCursor = 20734;
constexpr int32 kLVTRDropTextFrameEdgeCursor = 20735;

// The size of the record a drag carries: a link record, zero-padded.
constexpr int32 kLVTRDraggedLinkSize = 1000;
static_assert(sizeof(dbLinkRec) <= kLVTRDraggedLinkSize, "a link record fits the dragged record");

// The dragged link of one drag item.
class ILVTRVariableLinkDEData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRVARIABLELINKDEDATA;

    // Zeroes the record and marks it empty; 1.
    virtual int16 Clear() = 0;
    // The record's size, 1000.
    virtual int32 Size() const = 0;
    virtual int16 IsEmpty() const = 0;
    // Takes the record in and marks it filled; 0.
    virtual int16 Set(const dbLinkRec& link) = 0;
    // The record's bytes as the drag carries them: `size` must be the record's size, else nothing is
    // taken (1) and the record stays as it was; 0 once taken.
    virtual int16 SetBytes(const uint8* bytes, int32 size) = 0;
    virtual void Get(dbLinkRec* link) const = 0;
    virtual std::vector<uint8> GetBytes() const = 0;
};

// The placeholder text of a dropped link: the left chevron, the variable link's name, "(key)" unless the
// key is "1", the right chevron and a space.
PMString VarLinkDropPlaceholderText(const dbLinkRec& link);

// The dragged link of the drag, when it offers the private flavour with a filled record.
bool DraggedVariableLink(IDragDropController* controller, dbLinkRec* link);
