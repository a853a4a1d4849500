// The colour sample of the dialogs that pick a link or highlight colour: the widget's text carries the
// colour as "red,green,blue", each from 0 to 1, and its integer data the width of the border drawn
// around the sample (16.16 fixed point; none at 0). TLWRGBColorSample draws what they say.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IPMUnknown;
class IPanelControlData;

// Each 16-bit component over 65535, joined by "," with no spaces ("1,0,0" for 65535, 0, 0).
PMString TLWColorSampleText(uint16 red, uint16 green, uint16 blue);
// Components 1 to 3 of the text, read as decimal numbers; a missing or unreadable one is 0. False for
// an empty text, which shows no sample.
bool TLWReadColorSampleText(const PMString& text, PMReal* red, PMReal* green, PMReal* blue);
// Sets the widget's text to the triple's sample (redrawn, observers told) and its border width; callers
// pass 2.0. Nothing happens without the panel or the widget.
void SetColorSampleWidget(IPanelControlData* panel, WidgetID widget, uint16 red, uint16 green, uint16 blue,
                          PMReal borderWidth);
// The border width SetColorSampleWidget stored on the widget; 0 without it.
PMReal TLWGetColorSampleBorder(const IPMUnknown* widget);
