// Host-internal side of dialogs: their identity, the open list, and answering them from the UI script.
#pragma once

#include "IDialog.h"
#include "UIScript.h"

#include <string>

namespace host {
struct ViewEntry;

// A new dialog built from a dialog view (counted), or null (reported).
IDialog* BuildDialog(const ViewEntry& entry, IDialog::DialogType type);
// How event lines and messages name a dialog: "dialog 0x7F0300 view 1".
std::string DialogName(const IDialog* dialog);
// The title as the user reads it, translated.
std::string ShownTitle(const IDialog* dialog);

// The dialog manager holds every open dialog (counted), in the order they opened.
void AddOpenDialog(IDialog* dialog);
void RemoveOpenDialog(IDialog* dialog);
// The session ends: every open dialog closes.
void CloseAllDialogs();

// Performs one expectation's actions on an open dialog, as the user would.
void AnswerDialog(IDialog* dialog, const Expectation& expectation);
// Records what the dialog shows, as the `show` answer does: its title, then one line a widget.
void RecordDialogShown(IDialog* dialog);
} // namespace host
