// The control box type picker (dialog 304): which kind of control box the selected frame becomes. The
// menu action presets the kind and whether the frame already is a box, and reads the choice back.
#pragma once

#include "portability/TLWTypes.h"

constexpr int32 kLVTRControlBoxTypePickerDialogRsrcID = 304;

// The kind the pop-up shows first and, once confirmed, the kind chosen (0 to 5, the kinds' order).
extern int32 gControlBoxPickerKind;
// 1 when the frame already is a control box: the picker then edits rather than creates.
extern int16 gControlBoxPickerEditing;
extern int16 gControlBoxPickerCancelled;

// Runs the picker modally; true when the user confirmed a kind (in gControlBoxPickerKind).
bool RunControlBoxTypePicker();
