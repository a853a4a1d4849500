// The ID tags preview dialog (resource 303): shows the Tagged Text about to be inserted
// (gTaggedTextPreview, walkers/document/LVTRTextCommands.h) for the user to check and edit, with the
// preference that asks for the preview.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRIDTagsPreviewDialogRsrcID = 303;
constexpr ClassID kLVTRIDTagsPreviewDialogBoss{0x1B9E1E};
constexpr ImplementationID kLVTRIDTagsPreviewDialogControllerImpl{0x1B9E1E};
constexpr ImplementationID kLVTRIDTagsPreviewDialogObserverImpl{0x1B9E1F};
constexpr WidgetID kLVTRIDTagsPreviewTextWidgetID{0x1B9DF6};
constexpr WidgetID kLVTRIDTagsPreviewDontShowWidgetID{0x1B9DF9};

// Runs the dialog modally over gTaggedTextPreview, which holds the user's edits after OK and the text
// as it was after Cancel; true when the dialog was shown. Ticking "do not show again" turns the
// preference off (and writes the preference file) on OK.
bool16 RunIDTagsPreviewDialog();
