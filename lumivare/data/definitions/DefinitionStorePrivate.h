// What the store's files share among themselves.
#pragma once

#include "data/definitions/DefinitionStore.h"

// Calls `visit` with each definition of the set in ring order.
template <typename Visit> void ForEachDefinition(RecordDefinitionSet* set, Visit visit) {
    DefinitionNode* head = set ? set->definitions : nullptr;
    if (!head)
        return;
    DefinitionNode* node = head;
    do {
        visit(&node->definition);
        node = node->next;
    } while (node != head);
}

// When the current definition is `old`, it becomes `replacement` (which may be null).
void ReplaceCurrentDefinitionReference(const RecordDefinition* old, RecordDefinition* replacement);

// The named definition of the set (ignoring case) as text in a new handle; null and 0 when none.
OSErr WriteNamedDefinitionToHandle(const RecordDefinitionSet* set, ConstStringPtr name,
                                   DefinitionPasswords passwords, Handle* handle, OSErr status);
// AdoptDocumentDefinition into the given set.
OSErr AdoptDefinitionIntoSet(RecordDefinitionSet* set, ConstStringPtr sourceName, ConstStringPtr newName,
                             Handle handle, uint8 clearPaths);
