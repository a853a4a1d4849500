// The filtered actions' pairs: a plain holder, and the one on the session workspace that marks itself
// dirty before a pair is removed or the list cleared, and streams its pairs.
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "registration/ImplementationRegistration.h"

#include "ui/IBrimsetActionFilterData.h"
#include "ui/PanelStreams.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
class BrimsetActionFilterData : public CPMUnknown<IBrimsetActionFilterData> {
public:
    using CPMUnknown::CPMUnknown;

    // The filter records every pair again at each start: a record asks for no save of the workspace of
    // its own, and the pairs go with the workspace whenever it is saved.
    void Record(int32 actionID, int32 componentClass) override {
        auto pair = Find(actionID);
        if (pair != fPairs.end())
            pair->second = componentClass;
        else
            fPairs.emplace_back(actionID, componentClass);
    }
    void Remove(int32 actionID) override {
        auto pair = Find(actionID);
        if (pair == fPairs.end())
            return;
        BeforeChange();
        fPairs.erase(pair);
    }
    void Clear() override {
        BeforeChange();
        fPairs.clear();
    }
    int32 Lookup(int32 actionID) const override {
        const auto pair = std::find_if(fPairs.begin(), fPairs.end(),
                                       [&](const std::pair<int32, int32>& p) { return p.first == actionID; });
        return pair == fPairs.end() ? 0 : pair->second;
    }

protected:
    virtual void BeforeChange() {}

    std::vector<std::pair<int32, int32>>::iterator Find(int32 actionID) {
        return std::find_if(fPairs.begin(), fPairs.end(),
                            [&](const std::pair<int32, int32>& p) { return p.first == actionID; });
    }

    std::vector<std::pair<int32, int32>> fPairs;
};

class BrimsetActionFilterDataPersist : public BrimsetActionFilterData {
public:
    using BrimsetActionFilterData::BrimsetActionFilterData;

    void ReadWrite(IPMStream* stream, ImplementationID) { XferInt32Pairs(stream, &fPairs); }

protected:
    void BeforeChange() override { PreDirty(kBrimsetActionFilterDataPersistImpl); }
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(BrimsetActionFilterDataPersist, kBrimsetActionFilterDataPersistImpl.Get());
