// The variable-link palette: it follows the active selection, shows the link there, and places, replaces
// and removes links by hand. The observer on the palette's boss holds a VarLinkPaletteState and runs
// the routines below on it; they reach the palette's widgets through its dialog controller.
#pragma once

#include "PMString.h"
#include "TableTypes.h"
#include "UIDRef.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

class IActiveContext;
class IDialogController;

constexpr ImplementationID kLVTRVarLinkPanelObserverImpl{0x1B9B01};
constexpr ImplementationID kLVTRVarLinkPanelControlViewImpl{0x1B9B21};
constexpr ImplementationID kLVTRStaticTextWidgetTipImpl{0x1B9B38};
constexpr ImplementationID kLVTRDataFilePathStaticTextWidgetTipImpl{0x1B9E30};

// What the palette's selection holds.
enum VarLinkPaletteSelectionKind : int32 {
    kVarLinkPaletteNothing = 1,
    kVarLinkPaletteText = 2,
    kVarLinkPaletteCells = 3,
    kVarLinkPaletteTextFrame = 4,
    kVarLinkPaletteOtherItem = 5,
};

struct VarLinkPaletteState {
    int16 attached = 0;
    int32 sequenceMode = 0; // 0 one link, 1 a sequence over the range
    int32 savedSequenceMode = 0;
    int32 kind = kVarLinkPaletteNothing;
    int32 previousKind = kVarLinkPaletteNothing;
    dbLinkRec link{};     // status -1 while no link was read
    int32 textStart = -1; // the text selection; length 0 is a caret
    int32 textLength = -1;
    int32 linkStart = -1; // the range of the link found at the selection; -1 for none
    int32 linkLength = -1;
    GridArea cells;
    UIDList items;
    bool itemsHoldGroup = false; // a selected page item is a group
    int32 firstColumn = 0;
    int32 lastColumn = -1;
    int32 sequenceLayout = 1;
    int16 missing[4] = {}; // field, rule, criteria, style shown bracketed
    int16 definitionMissing = 0;

    VarLinkPaletteState() { link.status = -1; }
    bool LinkRead() const { return link.status == 0; }
};

// Palette sizes: the fixed width and the bounds of the height a user's resize keeps to.
extern PMReal gVarLinkPaletteMinWidth;
extern PMReal gVarLinkPaletteMaxWidth;
extern PMReal gVarLinkPaletteMinHeight;
extern PMReal gVarLinkPaletteMaxHeight;
// VDP: the palette is expanded, and its height while it is.
extern int16 gVarLinkPaletteExpanded;
extern double gVarLinkPaletteSavedHeight;
// Set by the proof when a link's key is to be shown in its placeholder text as well.
extern int16 gVarLinkProofShowsKeys;

// The width the operating mode lays the palette out at: Catalog 362, VDP 362 in English and 461
// otherwise.
PMReal VarLinkPaletteWidth();
// What a user's resize to `width` x `height` keeps: the mode's width, the height within the bounds.
void VarLinkPaletteConstrain(PMReal* width, PMReal* height);

// Preference values the palette reads, each out-of-range value read as its default (the expanded
// height clamped into the height bounds).
int16 VarLinkPaletteSizePref();
int16 VarLinkPaletteSequenceLayoutPref();
int16 VarLinkPaletteAuxEntryPref();
int32 VarLinkPaletteSequenceColumnsPref();
double VarLinkPaletteExpandedHeightPref();

void VarLinkPalettePopulate(IDialogController* palette, VarLinkPaletteState& state, bool firstTime);
void VarLinkPaletteFillFieldPopup(IDialogController* palette, VarLinkPaletteState& state);
void VarLinkPaletteReadSelection(IDialogController* palette, VarLinkPaletteState& state,
                                 IActiveContext* context);
void VarLinkPaletteShowLink(IDialogController* palette, VarLinkPaletteState& state);
void VarLinkPaletteUpdateStates(IDialogController* palette, VarLinkPaletteState& state);
void VarLinkPaletteResize(IDialogController* palette, bool remember);
// The link the palette's controls describe, as an assign builds it: its names, flags, match values and
// auxiliary keys, and with `withKey` the key field's key (trimmed when the preference asks). 0; -1 when
// the controls refused it and said why (the key prompt flashed, a beep, error 304 shown); 89 for a key
// over 64 characters, left pending in the status word.
OSErr VarLinkPaletteBuildLink(IDialogController* palette, bool withKey, dbLinkRec* link);
// Assigns the link the controls describe to the selection (one link or a sequence); 0 when something was
// applied, else why not (-1 declined or refused by the controls).
OSErr VarLinkPaletteApply(IDialogController* palette, VarLinkPaletteState& state, IActiveContext* context);
OSErr VarLinkPaletteInsertTextLink(IDialogController* palette, VarLinkPaletteState& state,
                                   IActiveContext* context);
void VarLinkPaletteProof(IDialogController* palette, VarLinkPaletteState& state, IActiveContext* context);
// A control message of the palette: `widget` sent `change`.
void VarLinkPaletteHandleControl(IDialogController* palette, VarLinkPaletteState& state,
                                 IActiveContext* context, WidgetID widget, ClassID change);
