// Text attribute utilities (interface 0x28D on the utilities boss): commands that change the overrides
// of a range in one strand (kCharAttrStrandBoss or kParaAttrStrandBoss; paragraph ranges widen to the
// paragraphs they touch). Each answers a new command (counted), or null for no story or strand.
#pragma once

#include "AttributeBossList.h"
#include "IPMUnknown.h"
#include "TextIDs.h"

#include <vector>

class ICommand;
class ITextModel;

// A stretch of text over which a real-number attribute has one value.
struct RealAttributeRun {
    TextIndex start = 0;
    int32 length = 0;
    PMReal value = 0;
};

class ITextAttrUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRUTILS;

    // Applies every boss of `attributes` over the range, each in place of the range's override of its
    // class. The command keeps copies: the caller's list and bosses may change afterwards.
    virtual ICommand* BuildApplyTextAttrCmd(const ITextModel* model, TextIndex start, int32 length,
                                            const AttributeBossList* attributes, ClassID strand) = 0;
    // Takes every override of class `attributeClass` off the range.
    virtual ICommand* BuildClearTextAttrCmd(const ITextModel* model, TextIndex start, int32 length,
                                            ClassID attributeClass, ClassID strand) = 0;
    // The runs of [start, start + length) (clipped to the story) by the value of the real-number
    // attribute `attributeClass` as the composer reads it: the override, else what the styles set, else
    // the root default (point size 12, tracking 0, horizontal scale 1.0, leading -1 (auto), space before
    // and after 0, any other 0). Neighbours of equal value are one run. Empty for no story.
    virtual std::vector<RealAttributeRun> GetRealAttributeRuns(const ITextModel* model, TextIndex start,
                                                               int32 length, ClassID attributeClass) = 0;
};
