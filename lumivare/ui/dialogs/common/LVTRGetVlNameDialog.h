// The variable-link name dialog (view 283): a new variable link's name and the data field (or keyword
// link) it shows.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRVariableLinkNameDialogRsrcID = 283;
constexpr ImplementationID kLVTRGetVlNameDialogControllerImpl{0x1B9D24};
constexpr ImplementationID kLVTRGetVlNameDialogObserverImpl{0x1B9D25};
constexpr WidgetID kLVTRGetVlNameTitleWidgetID{0x1B9DEC};
constexpr WidgetID kLVTRGetVlNameTextWidgetID{0x1B9DED};
constexpr WidgetID kLVTRGetVlNameFieldWidgetID{0x1B9DEE};

// Runs the modal dialog over the caller's buffers (Pascal strings; field and other item of 256 bytes)
// and returns its cancel flag: 1 when cancelled, the buffers then untouched. The field buffer preset
// selects that field, else the other-item buffer's entry; after OK the chosen entry is written to the
// field buffer when it is a field of the current definition, else to the other-item buffer.
uint8 ShowVariableLinkNameDialog(const PMString& title, uint8 anyCharacters, int16 minimumLength,
                                 int16 lengthLimit, StringPtr name, int32 nameSize, StringPtr field,
                                 StringPtr otherItem);
