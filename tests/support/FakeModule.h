// A module that a test puts on the session for as long as it needs it: each call goes to the
// handler the test gives. N tells apart modules that one test needs at the same time.
#pragma once

#include "CPMUnknown.h"
#include "SessionImplementations.h"
#include "modules/ModuleCallBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using ModuleHandler = std::function<void(ModuleCallBlock*)>;

template <int N> class FakeModule : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override {
        ++sCalls;
        if (sHandler)
            sHandler(block);
    }
    static ModuleHandler sHandler;
    static int sCalls;
};
template <int N> ModuleHandler FakeModule<N>::sHandler;
template <int N> int FakeModule<N>::sCalls = 0;

template <int N> class ScopedFakeModule {
public:
    ScopedFakeModule(PMIID iid, ModuleHandler handler) : fIID(iid) {
        FakeModule<N>::sHandler = std::move(handler);
        FakeModule<N>::sCalls = 0;
        std::string problem;
        fAdded = host::AddSessionImplementation(
            host::SessionImplementationOf<FakeModule<N>>(iid, ImplementationID(0x7D0100 + N)), &problem);
        EXPECT_TRUE(fAdded) << problem;
    }
    ~ScopedFakeModule() {
        std::string problem;
        if (fAdded) {
            EXPECT_TRUE(host::RemoveSessionImplementation(fIID, &problem)) << problem;
        }
        FakeModule<N>::sHandler = nullptr;
    }
    ScopedFakeModule(const ScopedFakeModule&) = delete;
    ScopedFakeModule& operator=(const ScopedFakeModule&) = delete;

    int Calls() const { return FakeModule<N>::sCalls; }

private:
    PMIID fIID;
    bool fAdded = false;
};
