// The document helpers the user-interface code needs most: the front document of the layout, and the
// pages of a document.
#pragma once

#include "PMString.h"

class IDocument;

// The front document (uncounted), or null.
IDocument* GetFrontDocument();
// The number of pages of the document's page list; -1 for no document.
int32 TLWGetPageCount(IDocument* document);
// The page's name as the document's page list gives it; empty for no document or no such page.
void TLWGetPageName(PMString& name, IDocument* document, int32 pageIndex);
