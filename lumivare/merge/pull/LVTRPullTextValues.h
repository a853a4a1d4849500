// Values into text frames: the frame pull's steps that replace a text frame's story with a link's value
// (LVTRPullFrameCallback::FillTextFrame, ReplaceFrameText and FillTwoDBarcodeFrame live in
// LVTRPullTextValues.cpp), and the pieces of them another pass can use alone.
#pragma once

#include "PMString.h"
#include "merge/LinkValueText.h"
#include "portability/TLWTypes.h"

class ITextModel;
struct RuleActionList;

// The text actions a link's rules hand back for the link's text.
constexpr int16 kRuleActionParagraphStyle = 10;
constexpr int16 kRuleActionCharacterStyle = 11;
constexpr int16 kRuleActionChangeCase = 33;

// Runs the list's text actions in order over [start, end) of the story (other actions are passed over;
// entries are read up to the smaller of the count and the list's room). True when one of them failed.
bool ApplyRuleTextActions(const RuleActionList* actions, ITextModel* story, int32 start, int32 end,
                          int32 recordNumber, ConstStringPtr ruleName);

// The characters of the text, a character outside the basic plane (a surrogate pair) counted once.
int32 CountCodePoints(const PMString& text);
