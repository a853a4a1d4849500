// Passwords of data sources: kept in the local definitions file only, blank in every other copy.
#include "data/definitions/DefinitionStore.h"

#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

namespace {
// Byte 0 of each string is its length and the text starts at byte 1.
bool SamePString(ConstStringPtr a, ConstStringPtr b) {
    return TLWCompareText(1, a + 1, a[0], b + 1, b[0]) == 0;
}
} // namespace

void BlankDefinitionPasswords(DefinitionFixedPart* fixed) {
    if (!fixed)
        return;
    // The whole field, so that no byte of the password survives in a stored image.
    TLWZeroBytes(fixed->odbcPassword, sizeof fixed->odbcPassword);
    TLWZeroBytes(fixed->httpPassword, sizeof fixed->httpPassword);
}

// Fills each blank password from a local definition with the same name, source and user id. ODBC
// and HTTP settle separately, so the two may come from different nodes.
void CarryOverLocalPasswords(const RecordDefinitionSet* local, DefinitionFixedPart* incoming) {
    if (!local || !local->definitions || !incoming)
        return;
    // A non-zero length byte means the definition brought its own password, which is then kept.
    bool odbcSettled = incoming->odbcPassword[0] != 0;
    bool httpSettled = incoming->httpPassword[0] != 0;
    const DefinitionNode* node = local->definitions;
    while (!(odbcSettled && httpSettled)) {
        const DefinitionFixedPart& candidate = node->definition.fixed;
        // The incoming record may itself be in the list; matching itself would settle its password
        // as blank.
        if (&candidate != incoming && TLWComparePStringsNoCase(candidate.name, incoming->name) == 0) {
            // The first match settles the password, even a blank one.
            if (!odbcSettled && SamePString(candidate.odbcDataSourceName, incoming->odbcDataSourceName) &&
                SamePString(candidate.odbcUserId, incoming->odbcUserId)) {
                TLWCopyBytes(incoming->odbcPassword, candidate.odbcPassword, sizeof incoming->odbcPassword);
                odbcSettled = true;
            }
            if (!httpSettled && SamePString(candidate.httpDataSourceName, incoming->httpDataSourceName) &&
                SamePString(candidate.httpUserId, incoming->httpUserId)) {
                TLWCopyBytes(incoming->httpPassword, candidate.httpPassword, sizeof incoming->httpPassword);
                httpSettled = true;
            }
        }
        // The list is a ring, so the walk ends on returning to the head, not at null.
        node = node->next;
        if (node == local->definitions)
            break;
    }
}
