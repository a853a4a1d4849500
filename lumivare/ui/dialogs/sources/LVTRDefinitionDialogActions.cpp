// The definition dialogs' actions: each checks the front document's definition first and points the
// dialog's opener flag at the definitions' changed flag, so that lists showing links refresh.
#include "ui/dialogs/sources/LVTRDefinitionDialogActions.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "foundation/LVTRID.h"
#include "ui/dialogs/prefs/LVTRGlobalSearchPathsDialog.h"
#include "ui/dialogs/prefs/LVTRPicSearchPathDialog.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialog.h"
#include "ui/dialogs/sources/LVTRPriceStyleDialog.h"
#include "ui/dialogs/sources/LVTRSearchCriteriaDialog.h"

namespace {
constexpr ActionID kLVTRDefinitionsListActionID{kLVTRPrefix + 0x19};
constexpr ActionID kLVTRFieldNamesActionID{kLVTRPrefix + 0x1B};
constexpr ActionID kLVTRPriceStyleActionID{kLVTRPrefix + 0x1E};
constexpr ActionID kLVTRSearchCriteriaActionID{kLVTRPrefix + 0x1D};
constexpr ActionID kLVTRPicSearchPathActionID{kLVTRPrefix + 0x21};
constexpr ActionID kLVTRDDFSearchPathActionID{kLVTRPrefix + 0x205};
constexpr ActionID kLVTRGlobalSearchPathsActionID{kLVTRPrefix + 0x206};
} // namespace

bool16 RunDefinitionDialogAction(ActionID action) {
    if (action == kLVTRDefinitionsListActionID) {
        // The list goes on without the document's definition: it is where the user picks another.
        RestoreMissingDocumentDefinition(&gDefinitionsChanged);
        if (CheckDataPreviewLock(1))
            return kTrue;
        int16 changed = 0;
        RunDefinitionsListDialog(&changed);
        gDefinitionsChanged |= changed;
        return kTrue;
    }
    if (action == kLVTRFieldNamesActionID) {
        if (RestoreMissingDocumentDefinition(&gDefinitionsChanged) == 0)
            RunFieldNamesDialog(&gDefinitionsChanged);
        return kTrue;
    }
    if (action == kLVTRPriceStyleActionID) {
        if (RestoreMissingDocumentDefinition(&gDefinitionsChanged) == 0) {
            int16 changed = 0;
            RunPriceStyleDialog(nullptr, &changed);
            gDefinitionsChanged |= changed;
        }
        return kTrue;
    }
    if (action == kLVTRSearchCriteriaActionID) {
        // The action component has checked the document's definition.
        int16 changed = 0;
        RunSearchCriteriaDialog(nullptr, &changed);
        gDefinitionsChanged |= changed;
        return kTrue;
    }
    if (action == kLVTRPicSearchPathActionID || action == kLVTRDDFSearchPathActionID) {
        RunPicSearchPathDialog(nullptr);
        return kTrue;
    }
    if (action == kLVTRGlobalSearchPathsActionID) {
        RunGlobalSearchPathsDialog(nullptr);
        return kTrue;
    }
    return kFalse;
}
