/*
 * Gathers the registration of the document model's implementations into one call, which delegates
 * to a function for each group. RegisterHostImplementations makes that call while the host starts,
 * before the host kit's bosses are defined and before modules load.
 */
#include "DocumentRegistration.h"

#include "HostRegistration.h"
#include "HostSelection.h"
#include "PlacedContent.h"
#include "StylesInternal.h"
#include "TextRegistration.h"

namespace host {
void RegisterDocumentModelImplementations() {
    RegisterCommandDataImplementations();
    RegisterCommandProcessorImplementations();
    RegisterDocumentImplementations();
    RegisterSpreadImplementations();
    RegisterHierarchyImplementation();
    RegisterDocumentListImplementation();
    RegisterDocumentWindowImplementations();
    RegisterDocFileHandlerImplementations();
    // The classes behind this call sit in an unnamed namespace in HostCommands.cpp, so they can be
    // registered only through that file's function. A group whose call is dropped here leaves its
    // implementations out of the store.
    RegisterHostCommandImplementations();
    RegisterTagDataImplementations();
    RegisterLayerImplementations();
    RegisterMasterSpreadImplementations();
    RegisterGeometryImplementations();
    RegisterAttributeImplementations();
    RegisterPlacedContentImplementations();
    RegisterFrameContentImplementations();
    RegisterAdornmentImplementations();
    RegisterPageItemOperationImplementations();
    RegisterLayerCommandImplementations();
    RegisterSectionImplementations();
    RegisterSpreadCommandImplementations();
    RegisterSpreadSignalImplementations();
    RegisterTextImplementations();
    RegisterStyleImplementations();
    RegisterSwatchImplementations();
    RegisterFontImplementations();
    RegisterWorkspaceFlagImplementations();
    RegisterPairedOptionPrefImplementations();
    RegisterLayoutViewImplementations();
    RegisterImportProviderImplementations();
    RegisterSelectionImplementations();
}
} // namespace host
