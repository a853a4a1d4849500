// The rule tag data of a page (ILVTRRuleTagData.h). The persistent variant sits on pages; the in-memory
// one carries what the page set-data command is to write.
#pragma once

#include "tags/ILVTRRuleTagData.h"

class ILVTRPageTagData : public ILVTRRuleTagData {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRPAGETAGDATA;
};
