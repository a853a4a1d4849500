// Drop-downs that offer names a data-source module or a folder lists and show a stored choice: the
// first item stands for none, a stored name the list lacks is shown in "<" and ">", and a choice is
// read back without them, so that reopening a dialog never stores the brackets.
#pragma once

#include "data/definitions/RecordDefinition.h"

class IPanelControlData;

enum class StoredNameSource { kOdbcStatements, kHttpRequests };

// Clears the drop-down, adds the translated first item and then the module's names for the source, and
// selects the stored choice (its bracketed form when the module no longer offers it; the first item
// when it is switched off or empty).
void FillStoredNameDropDown(IPanelControlData* panel, WidgetID widget, const char* firstItemKey,
                            StoredNameSource source, ConstStringPtr sourceName, const FlaggedStr255& stored);
// The file names of the "TransTable" folder (sorted by name, folders and names beginning with "."
// left out) after the translated first item, with the stored table selected as above.
void FillTransTableDropDown(IPanelControlData* panel, WidgetID widget, const char* firstItemKey,
                            const FlaggedStr255& stored);
// Selects the stored name among the items after the first (exactly, case kept); otherwise appends it
// in brackets and selects that, or selects the first item when it is off or empty.
void SelectStoredName(IPanelControlData* panel, WidgetID widget, const FlaggedStr255& stored);
// The choice: on when an item past the first is selected, with that item's text unbracketed.
void ReadStoredName(IPanelControlData* panel, WidgetID widget, FlaggedStr255* stored);
