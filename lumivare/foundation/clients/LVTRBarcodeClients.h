// Clients of the linear and the 2D barcode modules, companion modules outside the plug-in: each
// returns the module's status, and outputs are set only when it is 0. An absent linear barcode module
// leaves -1018 (-1 for the encoder); every 2D barcode call answers -1708 unless the module answered
// with a status of 0.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDFile;

constexpr int16 kTwoDBarcodeFailed = -1708;

int16 LinearBarcodeIsPresent();
// Format number `index` (0, 1, 2 ...): its name and three values. A format list ends at the first
// index that answers an empty name or a status other than 0.
int16 LinearBarcodeGetFormat(int16 index, PMString* name, int16* value1, int16* value2, int16* value3);
// The keyword of a format for keyword links, as a Pascal string of at most 31 bytes.
int16 LinearBarcodeFormatKeyword(const PMString& formatName, uint8 (&keyword)[32]);
// The display name of a format; an empty one counts as failure (-1).
int16 LinearBarcodeGetFormatName(const PMString& formatName, PMString* displayName);
int16 LinearBarcodeOpenDialog();
// Encodes the Pascal `dataText`: `*length` goes in and comes back as the encoded length (never
// negative, never past the block), `*data` receives the encoded text in a memory-service block,
// `*check` its check value, into the caller's `buffer`.
int16 LinearBarcodeEncode(const uint8* dataText, Ptr* data, int32* length, uint8 flag, double size,
                          uint8 option, int16* check, void* buffer);

int16 TwoDBarcodeResetSession();
int16 TwoDBarcodeEditFrame(const UIDRef& frame);
int16 TwoDBarcodeCommand(const UIDRef& frame);
int16 TwoDBarcodeModuleCommand();
int16 TwoDBarcodeReadData(const UIDRef& frame, PMString* text);
int16 TwoDBarcodeRender(const UIDRef& frame, const uint8* data, int32 length, uint8 flag, int64 option1,
                        int64 option2, int16* check);
int16 TwoDBarcodeRenderText(const UIDRef& frame, const PMString& text);
int16 TwoDBarcodeMakeImageFile(const UIDRef& frame, uint8 flag1, uint8 flag2, const uint8* data, int32 length,
                               void* result, IDFile* file, void* value1, void* value2);
// The 2D barcode module's answer whether the page item is one of its barcode frames (0 when it is not
// or the module is absent); *extra (may be null) receives its extra flag.
uint8 Is2DBarcodeFrame(const UIDRef& item, int32 option, uint8* extra);
