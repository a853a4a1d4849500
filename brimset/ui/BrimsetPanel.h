// The copy-fit panel's routines: its fields to and from a fit set, the panel services the module
// interface and the actions use, the fit, tag and set routines behind its buttons, and the small alert
// helpers its dialogs share.
#pragma once

#include "IPanelControlData.h"
#include "PMString.h"
#include "engine/FitSettings.h"
#include "engine/FrameTag.h"

class IDialog;

// Panel to settings: 0 without a panel, else 1. Mode and strategy are their pop-ups' index + 1;
// each row's limits are in the field's units (row 1 thousandths, row 2 percent, the rest points). A
// field left empty keeps the value *settings holds: callers pass the set the panel shows.
int16 ReadFitSetFromPanel(prm* settings, IPanelControlData* panel);
// The index of the current set, 0 when the preference holds none in range.
int32 CurrentFitSet();
// Settings to panel, with each step field's upper limit set to its row's maximum: 0 without a panel.
int16 WriteFitSetToPanel(IPanelControlData* panel, const prm& settings);
// The set pop-up gets the ten set names; the selected entry stays.
void FillFitSetPopup(IPanelControlData* panel);

bool16 IsBrimsetPanelVisible();
void ShowBrimsetPanel(int16 show);
// The panel's widgets (counted), or null.
IPanelControlData* QueryBrimsetPanelControls();
// A tag of version 6 with the panel's settings and the current set + 1: false without a panel.
bool BuildFrameTagFromPanel(brimsetslug* tag, IPanelControlData* panel);

// The panel's buttons.
int32 FitFromPanel();
void LoadFrameTagIntoPanel();
void TagSelectionFromPanel();
// Opens the set-name dialog on the current set's name: true when the user changed it.
bool16 RenameFitSet();
void UpdateBrimsetPanelButtons();

// The plug-in's dialog of view `view`, in the host's locale, not yet open (counted), or null.
IDialog* CreateBrimsetDialog(int32 view);
// Opens the plug-in's dialog of view `view` modally: true when it was made.
bool16 OpenBrimsetDialog(int32 view, int16 flag);
// Alerts: true for Yes.
bool16 AskYesCancel(const char* messageKey);
bool16 AskYesNo(const char* messageKey);
// The error text of `code` in an error alert, when the plug-in has one.
void ShowFitResultAlert(int32 code);
