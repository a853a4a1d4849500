// The verify-data-file dialog (resource 311): before data is read, shows the current data source's name
// and record count and lets the user go on with it or locate another data file.
#pragma once

#include "portability/TLWTypes.h"

// Runs the modal dialog; returns 1 when the user cancelled it. *locate receives 1 when the user pressed
// the locate button, else 0.
uint8 RunVerifyDataFileDialog(uint8* locate);
