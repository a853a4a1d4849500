// Settings that belong to a document rather than to the preferences: the label-sort settings and the
// last preflight's results (document records), and which text variable links and chart tags show in
// the layout (the document workspace's tag data, changed only through undoable commands).
//
// A document argument is a pointer to a UIDRef; null or the invalid UIDRef means the front document.
// Accessors report failure with 1 and never raise an alert.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

// The label-sort record ('zidN') is exactly this long; a record of any other length is absent.
constexpr uint32 kLabelSortRecordSize = 20;

// Copies the 20 bytes into `settings`: 0, or 1 (buffer untouched) without settings, document or record.
int32 GetLabelSortSettings(const UIDRef* document, void* settings);
// Stores the 20 bytes, replacing the old record: 0, or 1 without settings or document, or when the
// write fails.
int32 SetLabelSortSettings(const UIDRef* document, const void* settings);
// The preflight results ('zidO', UTF-8 without a terminating zero): 0, or 1 without document or record.
int32 GetDocumentPreflightResults(const UIDRef* document, PMString* out);
int32 SetDocumentPreflightResults(const UIDRef* document, const PMString& text);

// The front document's settings; 0 without a front document.
int16 GetLinkDisplayMode();
uint16 GetChartTagDisplayMode();
// Through the setting's command: 1 without a front document or when the command cannot be made, else
// the command's error.
int32 SetLinkDisplayMode(uint16 mode);
int32 SetChartTagDisplayMode(uint16 mode);

class IActiveContext;
// The current page of the context's layout view, when the context has a document and a view;
// kInvalidUID otherwise.
void GetCurrentPageUID(const IActiveContext* context, UID* out);
