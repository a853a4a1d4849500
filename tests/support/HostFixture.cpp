/*
 * Gives each test an installation tree and a roaming folder of its own, runs a host session on
 * them and checks what the session leaves behind. InstallModule fills the tree that the
 * constructor laid out, and StartHost hands both folders to the host, so modules go in before the
 * start. Problems the host reports gather in fProblems through a callback. TearDown ends the
 * session first and then resets the state that tests share: UI script, memory service, clock and
 * alerts.
 */
#include "HostFixture.h"

#include "CAlert.h"
#include "ClockControl.h"
#include "HostClock.h"
#include "IMemoryService.h"
#include "LiveObjects.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"

#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

std::string PluginModulePath(const std::string& name) {
    return (fs::path(LUMIVARE_PLUGIN_DIR) / (name + ".so")).string();
}

std::string TestModulePath(const std::string& name) {
    return (fs::path(LUMIVARE_TEST_MODULE_DIR) / (name + ".so")).string();
}

std::string FixturePath(const std::string& relative) {
    return (fs::path(LUMIVARE_FIXTURE_DIR) / relative).string();
}

HostFixture::HostFixture() {
    // Made up front because the copy in InstallModule does not create its target folder.
    fInstall.Make("Plug-Ins");
    // As in an installed tree: paths use "/".
    WriteWholeFile(fInstall.Make("Resources/Cookies") + "/ENABLE_POSIX_PATH", "");
}

HostFixture::~HostFixture() = default;

std::string HostFixture::PluginsFolder() const {
    return (fs::path(fInstall.Path()) / "Plug-Ins").string();
}

// Expects the resource file beside the module under the same stem: for Gavelin.so it reads
// Gavelin.json.
void HostFixture::InstallModule(const std::string& modulePath) {
    InstallModule(modulePath, ReadWholeFile(fs::path(modulePath).replace_extension(".json").string()));
}

void HostFixture::InstallModule(const std::string& modulePath, const std::string& resourceText) {
    const fs::path target = fs::path(PluginsFolder()) / fs::path(modulePath).filename();
    fs::copy_file(modulePath, target, fs::copy_options::overwrite_existing);
    WriteWholeFile(fs::path(target).replace_extension(".json").string(), resourceText);
}

void HostFixture::StartHost(bool reverseLoadOrder) {
    host::HostSettings settings;
    settings.installationFolder = fInstall.Path();
    settings.roamingFolder = fRoaming.Path();
    settings.reverseLoadOrder = reverseLoadOrder;
    // StartHost does not clear fProblems, so after a restart within one test it still holds the
    // earlier reports.
    settings.report = [this](const std::string& problem) { fProblems.push_back(problem); };
    ASSERT_TRUE(fHost.Start(settings)) << "the host did not start";
}

void HostFixture::EndSession() {
    // Lets a test end the session itself; the second call from TearDown then does nothing.
    if (!fHost.IsRunning())
        return;
    fHost.Shutdown();
    const host::LiveObjectCounts counts = host::GetLiveObjectCounts();
    EXPECT_EQ(counts.bosses, 0) << "bosses outlived the session";
    EXPECT_EQ(counts.implementations, 0) << "implementations outlived the session";
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0) << "memory blocks outlived the session";
}

bool HostFixture::HasProblemContaining(const std::string& text) const {
    for (const std::string& problem : fProblems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}

void HostFixture::CheckUIScriptRecord() {
    for (const std::string& failure : host::UIScript::Failures())
        ADD_FAILURE() << "UI script: " << failure;
    host::UIScript::Reset();
}

void HostFixture::TearDown() {
    // Has to come before the memory service reset below, since it checks the count of live blocks.
    EndSession();
    CheckUIScriptRecord();
    host::MemoryServiceControl::Reset();
    host::ClockControl::UseRealTime();
    CAlert::SetShowAlerts(kTrue);
}
