#include "DocumentRegistration.h"

#include "HostRegistration.h"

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
    RegisterGeometryImplementations();
    RegisterAttributeImplementations();
}
} // namespace host
