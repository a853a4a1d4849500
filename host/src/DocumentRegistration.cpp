/*
 * Makes the document model's classes known to the host by calling one registration function per
 * group of implementations, in a fixed order and with no result to check.
 */
#include "DocumentRegistration.h"

#include "HostRegistration.h"
#include "HostSelection.h"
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
    RegisterHostCommandImplementations();
    RegisterTagDataImplementations();
    RegisterLayerImplementations();
    // Reaches Geometry.cpp, which registers both the stored geometry and the owner page lookup.
    RegisterGeometryImplementations();
    RegisterAttributeImplementations();
    RegisterAdornmentImplementations();
    RegisterPageItemOperationImplementations();
    RegisterLayerCommandImplementations();
    RegisterSectionImplementations();
    RegisterTextImplementations();
    RegisterStyleImplementations();
    RegisterSwatchImplementations();
    // Not the same function as RegisterFontMgrImplementations in FontMgr.cpp, which this list does
    // not call.
    RegisterFontImplementations();
    RegisterWorkspaceFlagImplementations();
    RegisterLayoutViewImplementations();
    RegisterImportProviderImplementations();
    RegisterSelectionImplementations();
}
} // namespace host
