// The host's text import providers (service kImportProviderService), found by their format name.
#pragma once

#include "portability/TLWTypes.h"

class IImportProvider;

// The format names the text commands look for.
constexpr char kRTFImportFormat[] = "RTF Import Filter";
constexpr char kTaggedTextImportFormat[] = "InDesign Tagged Text";
constexpr char kTextImportFormat[] = "Text Import Filter";
// The answer when not even the plain-text provider is there.
constexpr int32 kMissingImportProviderIndex = 6;

// The index of the import provider whose format name is `formatName`; the (last) "Text Import Filter"
// provider's when none is, and kMissingImportProviderIndex when that one is missing too.
int32 FindImportProviderIndex(const char* formatName);
// The provider at `index` of the service (counted), or null past the end or without a registry.
IImportProvider* QueryImportProvider(int32 index);
// True when one of the provider's formats is named `formatName`.
bool16 ImportProviderHasFormat(const IImportProvider* provider, const char* formatName);
// The provider of a text kind of the text commands: Tagged Text (1), RTF (2), plain text otherwise.
int32 ImportProviderIndexForKind(int32 kind);

// The host's import providers of rich text, tagged text and plain text, found at start-up.
struct ImportProviderIndexes {
    int32 richText = 0;
    int32 taggedText = 0;
    int32 plainText = 0;
};
extern ImportProviderIndexes gImportProviders;
