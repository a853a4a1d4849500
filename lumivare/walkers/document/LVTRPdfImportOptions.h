// The PDF import options of a frame that places a PDF file: which page to place, the crop setting and
// whether the page's background is transparent. They are kept on the frame as the page-item record
// 'zidQ', a compact UTF-8 JSON text without a terminating zero:
//
//   {"pdfImportOptions":{"version":"2","pageNumber":3,"cropTo":2,"transparentBackground":true}}
//
// Only version "2" is read; a member that is absent (or not of its type: an integer within int32 for
// the two numbers) keeps its default: page 1, and the preferences pdfCropTo and
// pdfTransparentBackground. The older record 'zidM' holds exactly 4 bytes, the page number as an int32
// in the machine's (little-endian) order, or, when longer, the same JSON; it is never created here,
// only read, kept in step with the page number while it exists, and removed with the options.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IPMUnknown;

// The adornment that shows a frame's page number (and crop choice) as a label above it; carried by every
// frame that has options.
constexpr ClassID kLVTRPDFPageTextAdornmentBoss{0x1B9E18};

// The PDF page dialog's view, and the frame it edits (set before it opens).
constexpr int32 kPDFPageDialogRsrcID = 312;
extern UIDRef gPdfPageDialogFrame;

// The JSON text above, members in that order; any non-zero transparentBackground is written true.
void EncodePdfImportOptions(int32 pageNumber, int32 cropTo, int16 transparentBackground, PMString* out);
// Changes only the outputs whose members a version "2" object holds; callers preset the defaults. A
// text that does not parse changes nothing.
void DecodePdfImportOptions(const PMString& json, int32* pageNumber, int32* cropTo,
                            uint16* transparentBackground);
// 0 when the frame has either record, -1 when it has neither; the outputs always receive the options
// in force (the defaults where the frame says nothing). `fromJson` (may be null) tells whether a JSON
// text was read.
int32 GetPDFImportOptions(const UIDRef& frame, int32* pageNumber, int32* cropTo,
                          uint16* transparentBackground, int16* fromJson);
// The same for a page item given by an interface; -1 when it is no page item.
int32 GetPDFImportOptionsOfItem(const IPMUnknown* item, int32* pageNumber, int32* cropTo,
                                uint16* transparentBackground, int16* fromJson);
// Stores the options and shows the page-number adornment, in one undo step; a null crop or transparency
// keeps the frame's current one. Nothing happens for the invalid reference.
void SetPDFPageNumber(const UIDRef& frame, int32 pageNumber, const int32* cropTo,
                      const int16* transparentBackground);
// Removes both records and the page-number adornment in one undo step.
void RemovePDFPageNumber(const UIDRef& frame);
// Remembers the frame and runs the PDF page dialog modally; the runner's answer.
int16 OpenPDFPageDialog(const UIDRef& frame);
