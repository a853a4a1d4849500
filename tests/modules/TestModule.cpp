// A small plug-in for host tests, built several times under different names and ID bases. Its
// start-up and shutdown services write a line to "services.log" in the roaming folder, so that tests
// can see which ran and in what order.
#include "CPMUnknown.h"
#include "IDocumentList.h"
#include "IMemoryService.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "ITestCounter.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include <fstream>
#include <string>

namespace {
void AppendToServiceLog(const std::string& line) {
    ISession* session = GetExecutionContextSession();
    if (!session)
        return;
    std::ofstream log(session->GetRoamingFolder() + "/services.log", std::ios::app);
    log << line << "\n";
}

class TestCounter : public CPMUnknown<ITestCounter> {
public:
    using CPMUnknown::CPMUnknown;
    int32 Increment() override { return ++fCount; }
    std::string GetModuleName() const override { return TEST_MODULE_NAME; }
    void* AllocateBlock(uint32 size) override {
        InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
        return memory ? memory->Allocate(size) : nullptr;
    }
    void DisposeBlock(void* block) override {
        InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
        if (memory)
            memory->Dispose(block);
    }

private:
    int32 fCount = 0;
};

class TestStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { AppendToServiceLog(TEST_MODULE_NAME " startup"); }
    // Names the documents still open, which the host closes before its shutdown services run.
    void Shutdown() override {
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        const int32 open = list ? list->GetDocCount() : 0;
        AppendToServiceLog(std::string(TEST_MODULE_NAME " shutdown") +
                           (open > 0 ? " with " + std::to_string(open) + " documents open" : ""));
    }
};
} // namespace

REGISTER_IMPLEMENTATION(TestCounter, TEST_ID_BASE + 1);
REGISTER_IMPLEMENTATION(TestStartupShutdown, TEST_ID_BASE + 2);
