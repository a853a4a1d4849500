// Showing and hiding the plug-ins' marks on page items: the host's add and remove page-item adornment
// commands, run inside the caller's command sequence so that they undo with the change that calls for
// them.
#pragma once

#include "ErrorCode.h"
#include "PMTypes.h"
#include "UIDRef.h"

// Adds the adornment class to every item of the list; items that carry it already are left alone.
ErrorCode AddPageItemAdornment(const UIDList& items, ClassID adornment);
// Removes it from every item of the list; items without it are left alone.
ErrorCode RemovePageItemAdornment(const UIDList& items, ClassID adornment);
