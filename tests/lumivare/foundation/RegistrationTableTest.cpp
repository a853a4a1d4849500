// Every implementation the main plug-in registers is one of its 180 classes, registered once, with a
// ReadWrite routine exactly when the class is persistent.
#include "HostFixture.h"

#include "IImplementationRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "foundation/LVTRID.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {
// Checks the implementations that the running plug-in registers against a tab-separated table
// keyed by numeric ID. ReadImplementationTable parses the table into a sorted map. The first test
// examines the table alone, and the second installs the plug-in, starts the host and looks up each
// registered record in the map. The plug-in has to be installed before StartHost, and the host has
// to be running before the session can supply the registry.
struct TableRow {
    std::string className;
    bool persistent;
};

std::map<uint32, TableRow> ReadImplementationTable() {
    std::map<uint32, TableRow> table;
    std::ifstream in(FixturePath("lumivare/implementations.tsv"));
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, className, persistence;
        std::getline(fields, id, '\t');
        std::getline(fields, className, '\t');
        // A line with too few tabs leaves this field empty, and just the exact word "persistent"
        // counts, so such a row is taken as not persistent.
        std::getline(fields, persistence, '\t');
        uint32 value = 0;
        EXPECT_TRUE(host::ParseID(id, &value)) << line;
        // emplace keeps the first row when an ID comes back, and its false result is what reports
        // the duplicate.
        EXPECT_TRUE(table.emplace(value, TableRow{className, persistence == "persistent"}).second)
            << "the table lists " << id << " twice";
    }
    return table;
}

TEST(ImplementationTable, HoldsTheMainPlugInsClasses) {
    const auto table = ReadImplementationTable();
    EXPECT_EQ(table.size(), 180u);
    std::vector<std::string> persistent;
    for (const auto& row : table)
        if (row.second.persistent)
            persistent.push_back(row.second.className);
    // The map is walked in ascending ID order, so these names have to stand in the order of their
    // IDs.
    EXPECT_EQ(persistent, (std::vector<std::string>{"LVTRAppPrefs", "LVTRVarLinkPanelControlView",
                                                    "SelectableBorderWidgetCV", "TLWRGBColorSample"}));
}

using LumivareRegistration = HostFixture;

TEST_F(LumivareRegistration, EveryRegisteredRecordMatchesTheTable) {
    const auto table = ReadImplementationTable();
    InstallModule(PluginModulePath("Lumivare"));
    StartHost();
    // An ASSERT, because the first module is read by index below.
    ASSERT_EQ(fHost.GetModules().size(), 1u);
    EXPECT_TRUE(Problems().empty()) << Problems().front();

    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    const int32 count = registry->CountRegistrations(kLVTRPluginID);
    EXPECT_EQ(count, fHost.GetModules()[0].implementationsRegistered);
    std::map<uint32, int> seen;
    for (int32 i = 0; i < count; ++i) {
        IImplementationRegistry::Registration record{};
        ASSERT_TRUE(registry->GetRegistration(kLVTRPluginID, i, &record));
        const std::string id = host::FormatID(record.id);
        auto row = table.find(record.id.Get());
        ASSERT_NE(row, table.end()) << id << " is not one of the plug-in's implementations";
        // operator[] starts a new ID at 0, so the first sighting gives 1 and a repeated one gives
        // 2.
        EXPECT_EQ(++seen[record.id.Get()], 1) << id << " registered more than once";
        EXPECT_TRUE(record.accepted) << id;
        EXPECT_EQ(record.readWrite != nullptr, row->second.persistent) << id << " " << row->second.className;
        EXPECT_EQ(record.reserved1, nullptr) << id;
        EXPECT_EQ(record.reserved2, nullptr) << id;
        EXPECT_GT(record.size(), 0u) << id;
    }
}
} // namespace
