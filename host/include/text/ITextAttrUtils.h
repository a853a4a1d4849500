// Text attribute utilities (interface 0x28D on the utilities boss): commands that change the overrides
// of a range in one strand (kCharAttrStrandBoss or kParaAttrStrandBoss; paragraph ranges widen to the
// paragraphs they touch). Each answers a new command (counted), or null for no story or strand.
#pragma once

#include "AttributeBossList.h"
#include "IPMUnknown.h"
#include "TextIDs.h"

class ICommand;
class ITextModel;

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
};
