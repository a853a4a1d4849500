// Loading modules: name order, broken modules and resource files, refused bosses, services.
#include "HostFixture.h"

#include "CreateObject.h"
#include "IImplementationRegistry.h"
#include "ISession.h"
#include "ITestCounter.h"
#include "InterfacePtr.h"

#include <boost/filesystem.hpp>

namespace {
// Checks how the host loads the modules in its Plug-Ins folder, what it reports about faulty ones
// and when it runs their services. A test fills the folder, at times with resource text of its own
// in place of a module's usual file, and starts the host. It then compares the loaded modules, the
// reported problems and the log that the test modules' services write. A test that starts the host
// again ends the session first. Problems and the log outlast a session, so they are cleared
// wherever an earlier run could satisfy or spoil a check.
std::vector<std::string> ModuleNames(const host::HostApplication& application) {
    std::vector<std::string> names;
    for (const host::ModuleReport& module : application.GetModules())
        names.push_back(module.name);
    return names;
}

class ModuleLoading : public HostFixture {
protected:
    void InstallFixtureModules() {
        // TestBeta comes with a broken resource file and TestAlpha with one boss that is refused,
        // so a start with these three reports problems even when all goes as planned.
        for (const char* name : {"TestAlpha", "TestBeta", "TestGamma"})
            InstallModule(TestModulePath(name));
    }
    std::string ServiceLog() const { return ReadWholeFile(fRoaming.Path() + "/services.log"); }
};

TEST_F(ModuleLoading, ThePlugInsLoadInNameOrderWithoutProblems) {
    InstallPlugins();
    StartHost();
    EXPECT_EQ(ModuleNames(fHost), (std::vector<std::string>{"Brimset", "Gavelin", "Lumivare"}));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    ASSERT_NE(GetExecutionContextSession(), nullptr);
    // The session gives the folder with links resolved; comparing with the plain path would fail
    // where the temporary folder lies behind a link.
    EXPECT_EQ(GetExecutionContextSession()->GetInstallationFolder(),
              boost::filesystem::canonical(fInstall.Path()).string());
}

TEST_F(ModuleLoading, ReverseLoadOrderGivesTheSameModulesAndRegistrations) {
    InstallPlugins();
    StartHost();
    // Copied out now because the next start fills the host's module list anew.
    std::vector<std::pair<std::string, int32>> forward;
    for (const host::ModuleReport& module : fHost.GetModules())
        forward.emplace_back(module.name, module.implementationsRegistered);
    EndSession();

    StartHost(/*reverseLoadOrder=*/true);
    EXPECT_EQ(ModuleNames(fHost), (std::vector<std::string>{"Lumivare", "Gavelin", "Brimset"}));
    std::vector<std::pair<std::string, int32>> reverse;
    for (const host::ModuleReport& module : fHost.GetModules())
        reverse.emplace_back(module.name, module.implementationsRegistered);
    // Turned round so that equal positions hold the same module, and a differing registration
    // count shows up as a mismatch.
    std::reverse(reverse.begin(), reverse.end());
    EXPECT_EQ(forward, reverse);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(ModuleLoading, BrokenResourceFileSkipsItsModuleOnly) {
    InstallFixtureModules();
    StartHost();
    // TestGamma comes after TestBeta in name order, so its presence shows that loading went on
    // past the broken file.
    EXPECT_EQ(ModuleNames(fHost), (std::vector<std::string>{"TestAlpha", "TestGamma"}));
    EXPECT_TRUE(HasProblemContaining("TestBeta: resource file TestBeta.json: broken JSON at offset"));
    EXPECT_TRUE(HasProblemContaining("module skipped"));
}

TEST_F(ModuleLoading, BossWithUnregisteredImplementationIsRefusedByNameWhileTheModuleLoads) {
    InstallFixtureModules();
    StartHost();
    EXPECT_TRUE(
        HasProblemContaining("TestAlpha: boss 0x7F0003 refused: implementation 0x7F00FF is not registered"));
    // A refused boss is unknown to object creation, which answers with null.
    EXPECT_EQ(CreateObject(ClassID(0x7F0003), ITestCounter::kDefaultIID), nullptr);

    // Another boss of the same module still works, so the refusal took out one boss and not the
    // module.
    InterfacePtr<ITestCounter> counter(CreateObject2<ITestCounter>(ClassID(0x7F0001)));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->GetModuleName(), "TestAlpha");
    EXPECT_EQ(counter->Increment(), 1);
}

TEST_F(ModuleLoading, ModulesThatCannotLoadAreReportedAndTheOthersLoad) {
    InstallModule(TestModulePath("TestGamma"));
    // Not a shared object at all.
    WriteWholeFile(PluginsFolder() + "/Garbage.so", "this is not a module");
    // The resource file is well formed, which leaves the shared object as the only reason for the
    // refusal.
    WriteWholeFile(PluginsFolder() + "/Garbage.json",
                   R"({"schema": 1, "plugin": {"name": "Garbage", "id": "0x7E0000"}})");
    // A module without its resource file.
    boost::filesystem::copy_file(TestModulePath("TestAlpha"), PluginsFolder() + "/Lonely.so");
    // A resource file of another schema.
    InstallModule(TestModulePath("TestAlpha"),
                  R"({"schema": 99, "plugin": {"name": "TestAlpha", "id": "0x7F0000"}})");
    StartHost();
    EXPECT_EQ(ModuleNames(fHost), (std::vector<std::string>{"TestGamma"}));
    EXPECT_TRUE(HasProblemContaining("Garbage: cannot be loaded"));
    // The resource file is looked for under the module's own file name, here Lonely.json beside
    // Lonely.so.
    EXPECT_TRUE(HasProblemContaining("Lonely: resource file Lonely.json: cannot be read"));
    EXPECT_TRUE(HasProblemContaining(
        "TestAlpha: resource file TestAlpha.json: schema: this host reads resource schema 1 to 2"));
}

TEST_F(ModuleLoading, ResourceChecksNameThePlaceOfTheFault) {
    // Each case pairs a whole resource file with a part of the report it must cause. Places are
    // given as a path with indexes from 0: the second interface of the first boss is
    // bosses[0].interfaces[1]. The last text has no fault in its form; it is refused because the
    // plug-in name inside differs from the module's.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {R"({"schema": 1})", "file: missing field \"plugin\""},
        {R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "12"}})", "plugin.id: expected an ID"},
        {R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"}, "extra": 1})",
         "unknown field \"extra\""},
        {R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
             "bosses": [{"class": "0x1", "interfaces": [{"iid": "0x2", "impl": "0xZZ"}]}]})",
         "bosses[0].interfaces[0].impl: expected an ID"},
        {R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
             "bosses": [{"class": "0x1", "interfaces": [{"iid": "0x2", "impl": "0x3"}, {"iid": "0x2", "impl": "0x4"}]}]})",
         "bosses[0].interfaces[1].iid: interface 0x2 is listed twice"},
        {R"({"schema": 1, "plugin": {"name": "Other", "id": "0x7F0000"}})", "names plug-in \"Other\""},
    };
    for (const auto& c : cases) {
        InstallModule(TestModulePath("TestAlpha"), c.text);
        // Without this a report from an earlier case could satisfy the check below.
        fProblems.clear();
        StartHost();
        // These faults cost the whole module, unlike a boss with an unregistered implementation,
        // which is dropped alone.
        EXPECT_TRUE(fHost.GetModules().empty()) << c.text;
        EXPECT_TRUE(HasProblemContaining(c.problem))
            << c.text << "\n  reported: " << (Problems().empty() ? "" : Problems().front());
        EndSession();
    }
}

// JSON has no comments: the string tables carry their notes as strings whose keys start with "//".
TEST_F(ModuleLoading, AStringWhoseKeyStartsWithTwoSlashesIsANoteAndNoString) {
    // The two keys differ only in the slashes, so a loader that stripped them would mix up the
    // note and the string.
    InstallModule(TestModulePath("TestAlpha"),
                  R"({"schema": 2, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
        "strings": {"//kTestNoteKey": "nothing shows this", "kTestNoteKey": "shown"}})");
    StartHost();
    EXPECT_EQ(ModuleNames(fHost), std::vector<std::string>{"TestAlpha"});
    PMString shown("kTestNoteKey");
    shown.Translate();
    EXPECT_EQ(shown.GetUTF8String(), "shown");
    PMString note("//kTestNoteKey");
    note.Translate();
    // Translate leaves a key it has no string for as it is, so getting the key back shows that the
    // note was not entered.
    EXPECT_EQ(note.GetUTF8String(), "//kTestNoteKey");
    EndSession();

    // A note is still text: anything else is a fault of the file.
    InstallModule(TestModulePath("TestAlpha"),
                  R"({"schema": 2, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
        "strings": {"//kTestNoteKey": 1}})");
    // The refusal of the second file must be reported by the second start, so older reports go
    // first.
    fProblems.clear();
    StartHost();
    EXPECT_TRUE(fHost.GetModules().empty());
    EXPECT_TRUE(HasProblemContaining("strings.//kTestNoteKey"));
}

TEST_F(ModuleLoading, StartupServicesRunInModuleLoadOrderAndShutdownServicesInReverse) {
    InstallFixtureModules();
    StartHost();
    // TestBeta is missing here because its broken resource file keeps it from loading.
    EXPECT_EQ(ServiceLog(), "TestAlpha startup\nTestGamma startup\n");
    ASSERT_EQ(fHost.GetModules().size(), 2u);
    // Index 0 is TestAlpha by name order. An entry holds the boss's name and its class ID.
    EXPECT_EQ(fHost.GetModules()[0].startupServices,
              std::vector<std::string>{"kTestAlphaStartupBoss 0x7F0002"});
    EndSession();
    // The log is appended to, so the start-up lines of the same run still stand before the
    // shutdown lines.
    EXPECT_EQ(ServiceLog(), "TestAlpha startup\nTestGamma startup\nTestGamma shutdown\nTestAlpha shutdown\n");

    // The next run would otherwise add its lines after the four already there.
    boost::filesystem::remove(fRoaming.Path() + "/services.log");
    StartHost(/*reverseLoadOrder=*/true);
    EndSession();
    // Shutdown mirrors the order of that run's start-up, not the name order: TestGamma started
    // first and so stops last.
    EXPECT_EQ(ServiceLog(), "TestGamma startup\nTestAlpha startup\nTestAlpha shutdown\nTestGamma shutdown\n");
}

TEST_F(ModuleLoading, ARegistrationOfATakenIDIsRefused) {
    InstallFixtureModules();
    // A second copy of Alpha's code under another name registers the same implementation IDs.
    InstallModule(TestModulePath("TestAlpha"),
                  R"({"schema": 1, "plugin": {"name": "TestAlphaCopy", "id": "0x7F0500"}})");
    // Both files move together, since the host pairs them by file name and also wants that name
    // inside the resource file. Moving them away also keeps the next InstallModule from
    // overwriting the copy.
    boost::filesystem::rename(PluginsFolder() + "/TestAlpha.so", PluginsFolder() + "/TestAlphaCopy.so");
    boost::filesystem::rename(PluginsFolder() + "/TestAlpha.json", PluginsFolder() + "/TestAlphaCopy.json");
    InstallModule(TestModulePath("TestAlpha"));
    StartHost();
    // TestAlpha sorts before TestAlphaCopy, so the original registers first and keeps the ID.
    EXPECT_TRUE(HasProblemContaining("implementation 0x7F0001 is already registered by plug-in 0x7F0000"));
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    // Refused registrations stay on record under the plug-in that tried them; only `accepted`
    // tells them from the ones that count.
    EXPECT_EQ(registry->CountRegistrations(PluginID(0x7F0500)), 2);
    IImplementationRegistry::Registration record{};
    ASSERT_TRUE(registry->GetRegistration(PluginID(0x7F0500), 0, &record));
    EXPECT_FALSE(record.accepted);
}
} // namespace

namespace {
// TestAlpha's resources with its start-up boss binding `bindings` instead of its own.
std::string AlphaWithStartupBindings(const std::string& bindings) {
    // `bindings` is the inside of the interfaces array, one or more objects parted by commas. The
    // closing text ends that array, the boss, the list of bosses and the file, in that order.
    return R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
               "bosses": [{"class": "0x7F0001", "interfaces": [{"iid": "0x7FFF01", "impl": "0x7F0001"}]},
                          {"class": "0x7F0002", "name": "kTestAlphaStartupBoss", "interfaces": [)" +
           bindings + "]}]}";
}

TEST_F(ModuleLoading, AnImplementationOfAnotherKindIsNeverUsedAsTheInterfaceItIsBoundTo) {
    // In each case one of the two bindings is wrong and the other fits. Interface 0xFE0002 needs a
    // service provider such as 0xFE0004, and 0xFE0003 needs a start-up service such as 0x7F0002.
    // The third case gives 0x7F0002 to both, so only its use as the provider is refused.
    const struct {
        const char* label;
        const char* bindings;
        const char* problem;
    } cases[] = {
        {"the start-up interface bound to a counter",
         R"({"iid": "0xFE0002", "impl": "0xFE0004"}, {"iid": "0xFE0003", "impl": "0x7F0001"})",
         "TestAlpha: boss 0x7F0002 kTestAlphaStartupBoss: interface 0xFE0003 (IStartupShutdownService) "
         "refused: implementation 0x7F0001 is of another kind"},
        {"the start-up interface bound to the host's service provider",
         R"({"iid": "0xFE0002", "impl": "0xFE0004"}, {"iid": "0xFE0003", "impl": "0xFE0004"})",
         "TestAlpha: boss 0x7F0002 kTestAlphaStartupBoss: interface 0xFE0003 (IStartupShutdownService) "
         "refused: implementation 0xFE0004 is of another kind"},
        {"the service provider bound to a start-up service",
         R"({"iid": "0xFE0002", "impl": "0x7F0002"}, {"iid": "0xFE0003", "impl": "0x7F0002"})",
         "TestAlpha: boss 0x7F0002 kTestAlphaStartupBoss: interface 0xFE0002 (IK2ServiceProvider) "
         "refused: implementation 0x7F0002 is of another kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The log of the case before would otherwise stand ahead of this one's lines.
        boost::filesystem::remove(fRoaming.Path() + "/services.log");
        InstallModule(TestModulePath("TestAlpha"), AlphaWithStartupBindings(c.bindings));
        InstallModule(TestModulePath("TestGamma"));
        fProblems.clear();
        StartHost();
        EXPECT_TRUE(HasProblemContaining(c.problem)) << (Problems().empty() ? "" : Problems().front());
        // TestGamma's line shows that services do run in this session, so the lack of one from
        // TestAlpha comes from the refused binding.
        EXPECT_EQ(ServiceLog(), "TestGamma startup\n");
        // The module itself still loads. Its boss has lost one of its two interfaces and is
        // therefore not listed as a start-up service.
        ASSERT_EQ(fHost.GetModules().size(), 2u);
        EXPECT_TRUE(fHost.GetModules()[0].startupServices.empty());
        EndSession();
        // A service that was not started is not shut down either.
        EXPECT_EQ(ServiceLog(), "TestGamma startup\nTestGamma shutdown\n");
    }
}

TEST_F(ModuleLoading, EntriesOfThePlugInsFolderThatCannotBeExaminedAreReportedAndTheOthersLoad) {
    InstallFixtureModules();
    // Loop.so points at itself, and Ping.so and Pong.so at each other, so following them ends in
    // an error and not in a file. Dangling.so can be followed but leads to a name that does not
    // exist, which gets a report of its own.
    boost::filesystem::create_symlink("Loop.so", PluginsFolder() + "/Loop.so");
    boost::filesystem::create_symlink("Ping.so", PluginsFolder() + "/Pong.so");
    boost::filesystem::create_symlink("Pong.so", PluginsFolder() + "/Ping.so");
    boost::filesystem::create_symlink("Missing.so", PluginsFolder() + "/Dangling.so");
    StartHost();
    // The real modules sort after the bad entries, so they load only if the scan goes on past each
    // of those.
    EXPECT_EQ(ModuleNames(fHost), (std::vector<std::string>{"TestAlpha", "TestGamma"}));
    for (const char* entry : {"Loop.so", "Ping.so", "Pong.so"})
        EXPECT_TRUE(HasProblemContaining(std::string("Plug-Ins entry ") + entry + " cannot be examined"))
            << entry;
    EXPECT_TRUE(HasProblemContaining("Plug-Ins entry Dangling.so is a link to nothing; skipped"));
}

TEST_F(ModuleLoading, ASecondModuleClaimingAPlugInIDIsRefusedNamingBoth) {
    InstallModule(TestModulePath("TestAlpha"));
    InstallModule(TestModulePath("TestGamma"),
                  R"({"schema": 1, "plugin": {"name": "TestGamma", "id": "0x7F0000"}})");
    StartHost();
    // TestAlpha comes first in name order and so holds the ID when TestGamma claims it.
    EXPECT_EQ(ModuleNames(fHost), std::vector<std::string>{"TestAlpha"});
    EXPECT_TRUE(HasProblemContaining(
        "TestGamma: plug-in ID 0x7F0000 is already the ID of TestAlpha; module skipped"));

    EndSession();
    fProblems.clear();
    // This time the ID belongs to the host kit itself, so even the first module in the load order
    // cannot have it.
    InstallModule(TestModulePath("TestAlpha"),
                  R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0xFE0000"}})");
    StartHost();
    EXPECT_TRUE(HasProblemContaining("TestAlpha: plug-in ID 0xFE0000 is already the ID of the host kit"));
}
} // namespace
