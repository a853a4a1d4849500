// Opening the main plug-in's dialogs by their view resource number: each is made from the resource
// spec of the session's locale, the plug-in's ID, 'VIEW' and the number. Every opener answers false,
// 0 or null when the session, the application's dialog manager or the dialog is missing.
#pragma once

#include "IDialog.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

// Dialog kinds as callers pass them: 1 keeps the user in the dialog while it waits (movable modal),
// 2 leaves it beside the host's other work (modeless). Any other kind is taken as 1.
constexpr int32 kLVTRModalDialogKind = 1;
constexpr int32 kLVTRModelessDialogKind = 2;

// A new, closed dialog of the view (counted), or null.
IDialog* CreateDialogById(int32 resourceNumber, int32 dialogKind);

// Creates and opens the dialog without waiting; true when it was created. The host has no use for the
// creation flag.
bool16 OpenDialogById(int32 resourceNumber, int32 dialogKind, int16 flag);
// Creates the dialog, centres it when x or y is -1, opens it, and moves it to (x, y) unless both are
// -1 (a -1 coordinate keeps the current one). The open dialog is the caller's to keep (counted) and
// close.
IDialog* OpenDialogPositioned(int32 resourceNumber, int32 dialogKind, int32 x, int32 y, int16 flag);
// Creates and opens the dialog, moves it when x or y is not -1 (a -1 coordinate keeps the resource's),
// then waits until it closes. True when the dialog was created.
bool16 RunDialogById(int32 resourceNumber, int32 dialogKind, int16 flag, int32 x, int32 y,
                     int16 waitArgument);
// As RunDialogById without moving; a host timer closes the dialog after `seconds` unless it closed
// before.
bool16 RunTimedDialog(int32 resourceNumber, int32 dialogKind, int16 waitArgument, int16 seconds);
// Makes the dialog of boss class `dialogBoss`, switches its tab panel `switcher` to the panel `panel`
// and opens it: modal and waited for when `openArgument` is not 0, else modeless. 1 when opened, else
// 0. The panels are the dialog view's own, so the panels' plug-in plays no part.
int16 OpenTabbedDialog(ClassID dialogBoss, WidgetID switcher, PluginID panelsPlugin, WidgetID panel,
                       int16 openArgument);

// What the four-button prompt (dialog 306) shows and what the user chose in it, set by its opener just
// before it runs and read right after.
struct PromptDialogRecord {
    PMString title; // empty keeps the dialog's own title
    PMString buttonTitles[4];
    int16 defaultButton = 1; // 1..4, the button the Return key stands for
    PMString message;
    PMString fileName;       // named in the fourth button's file chooser, when not empty
    int16 answer = 0;        // the button (1..4) that closed the dialog; 0 when none did
    PMString chosenFilePath; // after the fourth button, the file chosen
};
extern PromptDialogRecord PromptDialogFields;

// The group-picture question (dialog 292): whether to remove the group picture of a frame whose link
// keeps its frame when it has no data. Its asker sets the two words just before the dialog runs: the
// answer, preset to kRemoveGroupPicture, and the choice to answer the same for every later frame of the
// pass.
constexpr int16 kGroupPictureQuestionDialog = 292;
constexpr int16 kRemoveGroupPicture = 2;
struct GroupPictureQuestionRecord {
    int16* answer = nullptr;
    int16* removeAll = nullptr;
};
extern GroupPictureQuestionRecord GroupPictureQuestionFields;
