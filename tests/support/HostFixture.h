// A host session in temporary folders, for tests that need one.
#pragma once

#include "HostApplication.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Where the built modules lie.
std::string PluginModulePath(const std::string& name); // Lumivare, Gavelin, Brimset
std::string TestModulePath(const std::string& name);   // the test fixture modules
std::string FixturePath(const std::string& relative);  // tests/fixtures/...

class HostFixture : public ::testing::Test {
protected:
    HostFixture();
    ~HostFixture() override;

    // Puts a built module and its resource file into the installation's Plug-Ins folder.
    void InstallModule(const std::string& modulePath);
    void InstallModule(const std::string& modulePath, const std::string& resourceText);
    void InstallPlugins() {
        for (const char* name : {"Brimset", "Gavelin", "Lumivare"})
            InstallModule(PluginModulePath(name));
    }
    // Starts the host on the folders; fails the test when the host cannot start.
    void StartHost(bool reverseLoadOrder = false);
    // Ends the session and checks that no host object outlived it.
    void EndSession();

    std::string PluginsFolder() const;
    const std::vector<std::string>& Problems() const { return fProblems; }
    bool HasProblemContaining(const std::string& text) const;

    void TearDown() override;
    // Fails the test for every interaction nobody expected and every expectation left over, then
    // clears the UI script for the next test.
    static void CheckUIScriptRecord();

    TempFolder fInstall{"lumivare-install"};
    TempFolder fRoaming{"lumivare-roaming"};
    host::HostApplication fHost;
    std::vector<std::string> fProblems;
};
