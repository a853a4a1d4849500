/*
 * Defines the two shared page-item lists, both null at startup.
 */
#include "walkers/document/LVTRPlacedItems.h"

#include "UIDRef.h"

UIDList* placedItems = nullptr;
UIDList* pageItemsToDelete = nullptr;
