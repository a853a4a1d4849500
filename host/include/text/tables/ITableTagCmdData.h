// The command that puts tag attributes on a table as one undoable step (class 0xC3B1B, defined with the
// plug-ins' resources like the page-item tag commands, on the host's implementations), and its data:
// the attribute list it applies to the table of its item list.
#pragma once

#include "AttributeBossList.h"
#include "IPMUnknown.h"

constexpr ClassID kSetTableTagDataCmdBoss{0xC3B1B};
constexpr PMIID IID_ITABLETAGCMDDATA{0xC3B02};

class ITableTagCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLETAGCMDDATA;

    // The command keeps a copy of the list.
    virtual void SetAttributes(const AttributeBossList& attributes) = 0;
    virtual const AttributeBossList& GetAttributes() const = 0;
};
