// Bosses, interfaces and their reference counts, with the fixture modules' bosses.
#include "HostFixture.h"

#include "CreateObject.h"
#include "HostIDs.h"
#include "ISession.h"
#include "ITestCounter.h"
#include "LiveObjects.h"

namespace {
class ObjectModel : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestAlpha"));
        InstallModule(TestModulePath("TestGamma"));
        StartHost();
    }
};

TEST_F(ObjectModel, ABossLivesAsLongAsAnyOfItsInterfaces) {
    const host::LiveObjectCounts before = host::GetLiveObjectCounts();
    InterfacePtr<ITestCounter> counter(CreateObject2<ITestCounter>(ClassID(0x7F0001)));
    ASSERT_TRUE(counter);
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses + 1);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations + 1);

    InterfacePtr<ITestCounter> again(counter.get(), UseDefaultIID());
    EXPECT_EQ(again.get(), counter.get()); // one implementation per interface of a boss
    InterfacePtr<ITestCounter> copy = again;
    counter.reset();
    again.reset();
    EXPECT_EQ(copy->Increment(), 1);
    copy.reset();
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations);
}

TEST_F(ObjectModel, UnknownClassesAndMissingInterfacesGiveNullAndLeaveNothingBehind) {
    const host::LiveObjectCounts before = host::GetLiveObjectCounts();
    EXPECT_EQ(CreateObject(ClassID(0x7E7E7E), ITestCounter::kDefaultIID), nullptr);
    EXPECT_EQ(CreateObject(ClassID(0x7F0001), PMIID(0x7E7E7E)), nullptr);
    InterfacePtr<ITestCounter> counter(CreateObject2<ITestCounter>(ClassID(0x7F0001)));
    EXPECT_EQ(counter->QueryInterface(PMIID(0x7E7E7E)), nullptr);
    counter.reset();
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses);
}

TEST_F(ObjectModel, ClassesInheritTheirParentsInterfaces) {
    InterfacePtr<ITestCounter> derived(CreateObject2<ITestCounter>(ClassID(0x7F0004)));
    ASSERT_TRUE(derived);
    EXPECT_EQ(GetClass(derived.get()), ClassID(0x7F0004));
    EXPECT_EQ(derived->GetModuleName(), "TestAlpha");
}

TEST_F(ObjectModel, AddInsReachTheSessionThatExistedBeforeTheModulesLoaded) {
    InterfacePtr<ITestCounter> onSession(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(onSession);
    EXPECT_EQ(GetClass(onSession.get()), kSessionBoss);
    EXPECT_EQ(onSession->Increment(), 1);
    InterfacePtr<ITestCounter> again(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(again->Increment(), 2); // the same implementation, kept by the session
}

TEST_F(ObjectModel, TheSessionEndsWithNoObjectLeft) {
    InterfacePtr<ITestCounter> counter(CreateObject2<ITestCounter>(ClassID(0x7F0201)));
    ASSERT_TRUE(counter);
    counter.reset();
    EndSession();
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, 0);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, 0);
}

} // namespace
