// The chart-tag pass of the merge: the settings prompt, the sort pass over a processed document and
// the count of chart-tagged frames, over the sort of walkers/callbacks/collectors/ChartSort.h.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IDocument;

// The chart-tag sort pass of a processed document: when enabled and the report kind is 3, after the
// settings prompt and only while no frames are sorted yet, walks the document with the chart-frame sort
// processor. The caller's *status is set when the user cancels. Always 1.
int16 RunChartTagSortPass(IDocument* document, ConstStringPtr documentName, uint8 enabled, uint8 unattended,
                          int16* status);
// 1 to go on, 0 when the user cancelled. Reads the effort code and page list from the document name
// ("1234P7G3_10.indd": effort code 1234, pages 3,10) unless settings are stored; unattended, nothing is
// asked or stored.
int16 PromptChartTagSettings(IDocument* document, ConstStringPtr documentName, uint8 unattended,
                             int16* status);
// The effort code and page list a document name gives, as the prompt reads it.
void ParseChartTagDocumentName(ConstStringPtr documentName, StringPtr effortCode, StringPtr pageList);
// The number of frames of pages first to last (1-based; 0 and 0 for all) that carry the chart tag, whose
// records are removed when `remove` is set; 0 without a document.
int32 CountChartTaggedFrames(IDocument* document, const PMString& tagName, int32 firstPage, int32 lastPage,
                             int16 remove);
// Empties the settings and the sorted frames.
void ClearChartTagNames();
