// Base of a module's data-exchange handler: keeps the drag's bytes of its flavour. A derived handler
// names its flavour; one whose data lives in another interface of its boss overrides the rest.
#pragma once

#include "CPMUnknown.h"
#include "IDataExchangeHandler.h"

class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
public:
    using CPMUnknown::CPMUnknown;

    void Clear() override { fBytes.clear(); }
    bool16 IsEmpty() const override { return fBytes.empty() ? kTrue : kFalse; }
    void SetData(const std::vector<uint8>& bytes) override { fBytes = bytes; }
    std::vector<uint8> GetData() const override { return fBytes; }

private:
    std::vector<uint8> fBytes;
};
