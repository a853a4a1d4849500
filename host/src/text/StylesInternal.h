// Host-internal side of styles, swatches, fonts, workspace flags and layout views.
#pragma once

#include "ISwatchInfo.h"
#include "PMString.h"
#include "UIDRef.h"

#include <string>

class IDataBase;
class IDocFontList;
class IDocument;
class ILayoutView;
class ISwatchList;

namespace host {
class PersistentDataBase;

// The style's name; empty for a UID that is no style.
PMString StyleName(IDataBase* database, UID style);
// The document's lists on its workspace (counted), or null.
ISwatchList* QuerySwatchList(IDataBase* database);
IDocFontList* QueryDocFontList(IDocument* document);
// A new swatch at the end of the list; kInvalidUID for an empty name, a name taken, or no UID left.
UID MakeSwatch(IDataBase* database, const PMString& name, ISwatchInfo::SwatchKind kind,
               const ISwatchInfo::CMYK& color);
// The layout view of the document's windows (uncounted: it lives until the document closes), made when
// first asked for; null for a document without a window.
ILayoutView* LayoutViewOf(IDocument* document);
// Refuses, with `problem` naming the object and field, style, swatch and font lists of object `uid`
// that name objects of another kind or one twice, and a style whose based-on styles lead back to it.
bool CheckStylesSwatchesAndFonts(const PersistentDataBase& database, UID uid, std::string* problem);
// A closing or reverted document's layout view goes with it.
void ForgetLayoutView(const IDocument* document);

void RegisterStyleImplementations();
void RegisterSwatchImplementations();
void RegisterFontImplementations();
void RegisterWorkspaceFlagImplementations();
void RegisterPairedOptionPrefImplementations();
void RegisterLayoutViewImplementations();
void RegisterImportProviderImplementations();
} // namespace host
