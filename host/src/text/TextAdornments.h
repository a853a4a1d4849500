// Drawing the text adornments of a text frame's composed runs (ITextAdornment.h).
#pragma once

#include "PMRect.h"
#include "UIDRef.h"

#include <functional>
#include <string>

class IGraphicsPort;

namespace host {
// Hands every composed run of the lines `frame` shows (nothing for an item that shows no text) to the
// text adornments its attributes name, line by line, each line's adornments by draw priority and then
// in run order; `heading` gets "text adornment CLASS run START SPAN" before each Draw.
void DrawTextAdornments(const UIDRef& frame, IGraphicsPort* port, int32 flags,
                        const std::function<void(const std::string&)>& heading);
// Widens `bounds` to the ink bounds of those runs' adornments.
void WidenByTextAdornments(const UIDRef& frame, PMRect* bounds);
} // namespace host
