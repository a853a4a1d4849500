// Formatted text into a story through the host's import providers: Tagged Text, RTF, style-tagged
// markup or any format a provider takes, over a range of a story or out of a file. The ranges and
// results are those of the text commands (foundation/text/LVTRTextCommands.h).
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

class IDataBase;
class ITextModel;

// The text kinds of InsertTextWithAttributes; any other kind is plain text.
constexpr int32 kTextKindPlain = 0;
constexpr int32 kTextKindTaggedText = 1;
constexpr int32 kTextKindRTF = 2;
constexpr int32 kTextKindStyleTags = 3;
constexpr int32 kTextKindAnyFormat = 4;
// importedKind of a kind-4 text that neither the RTF nor the Tagged Text provider imported.
constexpr int32 kImportedByOtherProvider = -1;

// The Tagged Text while the ID tags preview dialog shows and edits it.
extern PMString gTaggedTextPreview;

// Replaces the range with formatted text of the given kind: Tagged Text (normalised, and previewed when
// the preference asks), RTF and plain text through the import provider of their kind, style-tagged
// markup converted to Tagged Text and given the overrides found at the start, any other format through
// the provider that takes it best. *done is 1 only when the text was inserted, *insertedLength the
// characters inserted, *importedKind the kind, or for kind 4 the provider's (2 RTF, 1 Tagged Text, -1
// another). valueEncoding and flag have no effect. Outputs may be null.
int32 InsertTextWithAttributes(ITextModel* model, int32* start, int32 length, const PMString& text,
                               int16 valueEncoding, int16 flag, int16* done, int32* insertedLength,
                               int32 kind, int32* importedKind);
// The kind-4 route of InsertTextWithAttributes; 1 with *importedKind untouched when no provider takes
// the text.
int32 InsertImportedText(ITextModel* model, int32* start, int32 length, const PMString& text,
                         int16 valueEncoding, int16 flag, int16* done, int32* insertedLength, int32 kind,
                         int32* importedKind);

// The text of a file as the host's import filter reads it (RTF through the RTF filter, any other text
// through the plain-text filter), imported into a scratch story of the database and taken out of it
// again. 0 with the text in *out, else 1.
int32 ReadTextFileThroughImportFilter(const IDFile& file, IDataBase* database, PMString* out);
