#include "walkers/callbacks/LVTRProcessorLink.h"

#include "data/DefinitionStore.h"
#include "foundation/LVTRDocumentDefinition.h"
#include "foundation/LVTRGlobals.h"

RecordDefinition* FindEffectiveDefinition() {
    RecordDefinition* found = nullptr;
    LastStatus = FindDefinitionByName(GetEffectiveDefinitionName(), &found, LastStatus);
    return found;
}
