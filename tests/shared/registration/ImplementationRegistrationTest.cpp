// The registration list as the host receives it: newest record first, reserved words null, a
// ReadWrite routine only for persistent classes.
#include "HostFixture.h"

#include "CPMUnknown.h"
#include "IImplementationRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

namespace {
// An interface of the test's own, which gives both probe classes a common base to implement.
class IProbe : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7FFF10};
};

class PlainProbe : public CPMUnknown<IProbe> {
public:
    using CPMUnknown::CPMUnknown;
};

// What matters is that ReadWrite exists, so that the persistent macro can register it; nothing
// here calls it, and its body can stay empty.
class PersistentProbe : public CPMUnknown<IProbe> {
public:
    using CPMUnknown::CPMUnknown;
    void ReadWrite(IPMStream*, ImplementationID) {}
};

// Static initialisation within one file runs top to bottom: 0x7D0001 first, 0x7D0003 last.
REGISTER_IMPLEMENTATION(PlainProbe, 0x7D0001);
REGISTER_PERSISTENT_IMPLEMENTATION(PersistentProbe, 0x7D0002);
REGISTER_IMPLEMENTATION(PlainProbe, 0x7D0003);

using ImplementationRegistrationTest = HostFixture;

// Each record is put in front of those before it, so the walk meets them in the reverse of their
// order in the source. The list is built before main runs, and no host is needed to read it.
TEST_F(ImplementationRegistrationTest, TheListRunsNewestFirst) {
    std::vector<uint32> ids;
    for (const ImplementationRegistration* record = GetImplementationRegistrationHead(); record;
         record = record->next)
        ids.push_back(record->implementationID.Get());
    EXPECT_EQ(ids, (std::vector<uint32>{0x7D0003, 0x7D0002, 0x7D0001}));
}

TEST_F(ImplementationRegistrationTest, TheWalkHandsEveryRecordToTheSessionRegistry) {
    StartHost();
    const PluginID plugin(0x7D0000);
    RegisterImplementationList(plugin);

    // The registry is reached through the session, which exists only once the host has started.
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    // Must hold before the loop, which asks for the indices 0 to 2.
    ASSERT_EQ(registry->CountRegistrations(plugin), 3);
    const uint32 expected[] = {0x7D0003, 0x7D0002, 0x7D0001};
    for (int32 i = 0; i < 3; ++i) {
        IImplementationRegistry::Registration record{};
        ASSERT_TRUE(registry->GetRegistration(plugin, i, &record));
        EXPECT_EQ(record.id.Get(), expected[i]);
        EXPECT_TRUE(record.accepted);
        EXPECT_EQ(record.reserved1, nullptr);
        EXPECT_EQ(record.reserved2, nullptr);
        // Of the three, only the class registered with the persistent macro hands over a routine;
        // the other two records hold null.
        EXPECT_EQ(record.readWrite != nullptr, expected[i] == 0x7D0002);
        EXPECT_EQ(record.size(), expected[i] == 0x7D0002 ? sizeof(PersistentProbe) : sizeof(PlainProbe));
    }
}

// Uses no fixture, so no host is started and there is no session to ask for a registry.
TEST(ImplementationRegistrationWithoutSession, RegistersNothing) {
    ASSERT_EQ(GetExecutionContextSession(), nullptr);
    RegisterImplementationList(PluginID(0x7D0000)); // must simply return
}
} // namespace
