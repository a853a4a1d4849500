// Rule actions on the text of a variable link: [start, end) of the story's text, for the record the
// main plug-in is pulling.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class ITextModel;

int16 ApplyCharStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item);
int16 ApplyParaStyleToText(ITextModel* text, int32 start, int32 end, const char* actionText,
                           int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item);
int16 ChangeTextCase(ITextModel* text, int32 start, int32 end, const char* actionText, int32 recordNumber,
                     ConstStringPtr ruleName, const UIDRef& item);
