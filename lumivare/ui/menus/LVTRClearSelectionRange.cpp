/*
 * Finds the selected text range through the selection's text suite and has the same suite clear
 * the link attributes over it.
 */
#include "ui/menus/LVTRClearSelectionRange.h"

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "InterfacePtr.h"
#include "links/suites/ILVTRSuiteText.h"
#include "links/suites/LVTRSelectionWrappers.h"

int16 ClearSelectionRange(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    InterfacePtr<ILVTRSuiteText> suite(selection, UseDefaultIID());
    if (!suite)
        return 0;
    int32 start = -1;
    int32 length = -1;
    const OSErr status = GetTextSelectionRange(context, &start, &length, nullptr, noErr);
    // The presets of -1 catch a query that succeeds without giving a range; the result is then
    // noErr.
    if (status != noErr || start < 0 || length < 0)
        return status;
    return suite->ClearLinkAttributes(start, length, 0, noErr);
}
