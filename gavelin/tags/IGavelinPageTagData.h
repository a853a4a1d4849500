// The rule tag data of a page (IGavelinRuleTagData.h). The persistent variant sits on pages; the in-memory
// one carries what the page set-data command is to write.
#pragma once

#include "tags/IGavelinRuleTagData.h"

class ILVTRPageTagData : public ILVTRRuleTagData {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRPAGETAGDATA;
};
