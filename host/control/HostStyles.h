// The host's own side of a document's styles, swatches and fonts, and of the current page of its view,
// for the host application, its scripts and tests. Plug-ins reach them through the interfaces
// (IStyleGroupManager, ISwatchList, ISwatchUtils, IDocFontList, ILayoutControlData).
#pragma once

#include "ISwatchInfo.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;

namespace host {
enum class StyleGroup { kParagraph, kCharacter };

// What every new document has: the root styles "[No paragraph style]" and "[No character style]",
// the swatches "None", "Paper", "Black", "Cyan", "Magenta", "Yellow", and the default font family.
// False when a part could not be made.
bool AddDefaultStylesSwatchesAndFonts(IDocument* document);

// A style of the group named `name` (not empty, and no other style's of the group), based on
// `basedOn` (a style of the same group, or kInvalidUID), with no attributes of its own; kInvalidUID
// when an argument does not fit or the document has no UID left. A direct change after PreDirty:
// undoable when a command or sequence runs.
UID AddStyle(IDocument* document, StyleGroup group, const PMString& name, UID basedOn = kInvalidUID);
// The style of that name (case-sensitive), the root's name included, or kInvalidUID.
UID FindStyle(IDocument* document, StyleGroup group, const PMString& name);
// A process-colour swatch at the end of the swatch list, as AddStyle.
UID AddSwatch(IDocument* document, const PMString& name, const ISwatchInfo::CMYK& color);
UID FindSwatch(IDocument* document, const PMString& name);

// The current page of the document's layout view: kInvalidUID for a document without a window.
UID GetCurrentPage(IDocument* document);
// Makes the page current in the document's view; false for a document without a window or a UID that
// is no page of the document's page list.
bool SetCurrentPage(IDocument* document, UID page);
} // namespace host
