// A copy-fit plug-in stood in for by a fake module on the session, for the main plug-in's tests.
#pragma once

#include "FakeModule.h"

#include "PascalString.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWPascalStrings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

constexpr PMIID kFakeCopyFitIID{0xF4B06};

// A copy-fit plug-in that answers as the real one: block status 0 (-1 for a selector it does not
// know), its answer in the parameters; fit sets 1 to 10 named "Set n"; the frames of `tagged`
// (UID 7 at first) carry a tag.
template <int N = 0> class FakeCopyFit {
public:
    FakeCopyFit() : fModule(kFakeCopyFitIID, [this](ModuleCallBlock* block) { Handle(block); }) {}

    std::vector<int32> selectors;
    std::string setName = "Set ";
    bool panelShown = false;
    std::set<uint32> tagged{7};

    int Calls() const { return fModule.Calls(); }

private:
    void Handle(ModuleCallBlock* block) {
        selectors.push_back(block->selector);
        EXPECT_EQ(block->data, nullptr);
        auto* params = static_cast<BrimsetModuleParams*>(block->args);
        block->status = 0;
        switch (block->selector) {
        case 906:
            if (params->fitSet < 1 || params->fitSet > 10) {
                params->result = -1;
                return;
            }
            TLWCopyPStringMax(params->setName, PStr(setName + std::to_string(params->fitSet)),
                              sizeof params->setName);
            params->result = 0;
            return;
        case 907:
            params->result = params->fitSet >= 1 && params->fitSet <= 10 ? 0 : -1;
            return;
        case 909:
        case 913:
            params->result = tagged.count(params->frame.GetUID().Get()) ? 0 : -1001;
            return;
        case 900:
            params->result = params->frame.IsValid() ? -6213 : -1;
            return;
        case 912:
            params->result = panelShown ? 0 : -1;
            return;
        case 910:
        case 911:
            params->result = -1;
            return;
        case 914:
            params->result = 0;
            return;
        default:
            block->status = -1;
        }
    }

    ScopedFakeModule<N> fModule;
};
