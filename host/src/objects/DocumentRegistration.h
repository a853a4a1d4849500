// Each file of the document model and the command processor registers its classes.
#pragma once

namespace host {
// These functions take no arguments and return no result, so a caller can run them without seeing
// the implementing classes but cannot learn from a call whether a registration was refused. The
// store keeps the first registration of an ID, so two groups must not register the same one.
void RegisterCommandDataImplementations();
void RegisterCommandProcessorImplementations();
void RegisterDocumentImplementations();
void RegisterSpreadImplementations();
void RegisterHierarchyImplementation();
void RegisterDocumentListImplementation();
void RegisterDocumentWindowImplementations();
void RegisterDocFileHandlerImplementations();
void RegisterHostCommandImplementations();
void RegisterTagDataImplementations();
void RegisterLayerImplementations();
void RegisterMasterSpreadImplementations();
void RegisterGeometryImplementations();
void RegisterAttributeImplementations();
void RegisterAdornmentImplementations();
void RegisterPageItemOperationImplementations();
void RegisterLayerCommandImplementations();
void RegisterSectionImplementations();
void RegisterSpreadCommandImplementations();
void RegisterSpreadSignalImplementations();
void RegisterFrameContentImplementations();
} // namespace host
