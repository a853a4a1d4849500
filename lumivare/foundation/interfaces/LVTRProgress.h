// The one progress routine of the main plug-in: a modeless dialog (view 250) with a message line, a bar
// from 0 to 100 and a Cancel button, driven by the position each call gives. Every call returns its
// status unchanged, so that it can stand in the middle of a status chain.
//
// The lower layers own the routine; the dialog is the user interface's, which installs it at start-up.
// Until it does (a program that runs the lower layers alone) no progress is shown.
#pragma once

#include "portability/TLWTypes.h"

// With `show` 0 nothing at all happens. Position 0 opens the dialog when it is not open (type 1 when
// `dialogKind` is not 0, else type 2) and starts the bar at 0; a position of 1 or more moves the bar
// (100 at most) of an open dialog; a negative position (bit 15 set, -1 or 0x8000) closes it. Each call
// that shows the dialog takes the message (platform text, not translated) and enables Cancel only when
// `cancel` is not 0. A dialog the user closed is forgotten.
int16 ShowProgress(ConstStringPtr message, int16 position, uint8 show, uint8 cancel, int16 status,
                   uint8 dialogKind);
// The same with the message given as a string key.
int16 UpdateProgressByKey(const char* key, int16 position, uint8 show, uint8 cancel, int16 status,
                          uint8 dialogKind);

// The display behind ShowProgress, which hands it only the calls that show something.
class ILVTRProgress {
public:
    virtual ~ILVTRProgress() = default;
    virtual void Show(ConstStringPtr message, int16 position, uint8 cancel, uint8 dialogKind) = 0;
};

// The display ShowProgress drives from now on; returns the one it drove until now. Null shows nothing.
ILVTRProgress* UseLVTRProgress(ILVTRProgress* progress);
