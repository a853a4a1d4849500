/*
 * Walks the host's import providers by position until QueryImportProvider answers null, and picks
 * one by format name. The text kinds are answered from gImportProviders instead, so its indexes
 * have to be filled in first; until then they are 0.
 */
#include "foundation/text/LVTRImportProviders.h"

#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"

ImportProviderIndexes gImportProviders;

// The caller owns the returned reference and must release it; the service provider itself is let
// go here.
IImportProvider* QueryImportProvider(int32 index) {
    if (index < 0)
        return nullptr;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IK2ServiceRegistry> registry(session, UseDefaultIID());
    InterfacePtr<IK2ServiceProvider> service(
        registry ? registry->QueryNthServiceProvider(kImportProviderService, index) : nullptr);
    return service ? static_cast<IImportProvider*>(service->QueryInterface(IID_IIMPORTPROVIDER)) : nullptr;
}

bool16 ImportProviderHasFormat(const IImportProvider* provider, const char* formatName) {
    if (!provider || !formatName)
        return kFalse;
    const PMString wanted(formatName, PMString::kNoTranslate);
    for (int32 format = 0; format < provider->CountFormats(); ++format)
        if (provider->GetFormatName(format) == wanted)
            return kTrue;
    return kFalse;
}

int32 FindImportProviderIndex(const char* formatName) {
    int32 textProvider = kMissingImportProviderIndex;
    for (int32 index = 0;; ++index) {
        InterfacePtr<IImportProvider> provider(QueryImportProvider(index));
        if (!provider)
            break;
        if (ImportProviderHasFormat(provider.get(), formatName))
            return index;
        // The walk goes on after a plain-text match, since the wanted format may come later: with
        // text at 2 and the wanted one at 5 the answer is 5, without it 2.
        if (ImportProviderHasFormat(provider.get(), kTextImportFormat))
            textProvider = index;
    }
    return textProvider;
}

int32 ImportProviderIndexForKind(int32 kind) {
    switch (kind) {
    case 1:
        return gImportProviders.taggedText;
    case 2:
        return gImportProviders.richText;
    default:
        return gImportProviders.plainText;
    }
}
