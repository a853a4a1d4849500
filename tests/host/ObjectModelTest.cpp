// Bosses, interfaces and their reference counts, with the fixture modules' bosses.
#include "HostFixture.h"

#include "CreateObject.h"
#include "HostIDs.h"
#include "ISession.h"
#include "ITestCounter.h"
#include "LiveObjects.h"
#include "TextIDs.h"

#include <vector>

namespace {
// Checks creation, interface lookup and release of bosses, largely by comparing the live object
// counts before and after. SetUp installs two fixture modules and then starts the host, so the
// tests can make those modules' bosses by class ID. Tests that hold an InterfacePtr let it release
// the reference, while the one with raw pointers releases each by hand. The last test ends the
// session itself and expects absolute counts of zero instead of a return to a baseline.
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
    // One interface was asked for, so one implementation is expected beside the one boss.
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations + 1);

    InterfacePtr<ITestCounter> again(counter.get(), UseDefaultIID());
    EXPECT_EQ(again.get(), counter.get()); // one implementation per interface of a boss
    InterfacePtr<ITestCounter> copy = again;
    counter.reset();
    again.reset();
    // After the two resets `copy` holds the remaining reference. A result of 1 shows that the
    // object is still alive and had not been counted up before.
    EXPECT_EQ(copy->Increment(), 1);
    copy.reset();
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations);
}

// A frame made apart from any document: more interfaces than the boss keeps beside itself, asked in
// an order of their own, each answered again by the object it got first, whichever way round.
TEST_F(ObjectModel, ABossWithManyInterfacesAnswersEachWithTheObjectItMadeFirst) {
    const host::LiveObjectCounts before = host::GetLiveObjectCounts();
    const std::vector<PMIID> asked = {IID_IGEOMETRY, IID_ILOCKPOSITION, IID_IHIERARCHY, IID_ITEXTONPATHDATA,
                                      IID_IGRAPHICFRAMEDATA};
    // The first interface comes with the creation and the other four from queries on it. These are
    // raw pointers, so the five references in `made` are released by hand at the end.
    IPMUnknown* frame = CreateObject(kSplineItemBoss, asked[0]);
    ASSERT_NE(frame, nullptr);
    std::vector<IPMUnknown*> made = {frame};
    for (size_t i = 1; i < asked.size(); ++i) {
        made.push_back(frame->QueryInterface(asked[i]));
        ASSERT_NE(made.back(), nullptr) << i;
    }
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations + int32(asked.size()));
    // The index is tested before it is decremented, so an unsigned counter runs from 4 down to 0
    // and stops there. Asking in reverse shows that the answers do not depend on the order of the
    // queries.
    for (size_t i = asked.size(); i-- > 0;) {
        IPMUnknown* again = made[0]->QueryInterface(asked[i]);
        EXPECT_EQ(again, made[i]) << i;
        // Each repeated query gives a further reference, which has to go back here or the boss
        // would outlive the releases at the end.
        again->Release();
    }
    // An interface the boss lacks gives null, and the count below stays at the five
    // implementations already made.
    EXPECT_EQ(frame->QueryInterface(PMIID(0x7E7E7E)), nullptr);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations + int32(asked.size()));
    for (IPMUnknown* face : made)
        face->Release();
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations);
}

TEST_F(ObjectModel, UnknownClassesAndMissingInterfacesGiveNullAndLeaveNothingBehind) {
    const host::LiveObjectCounts before = host::GetLiveObjectCounts();
    EXPECT_EQ(CreateObject(ClassID(0x7E7E7E), ITestCounter::kDefaultIID), nullptr);
    // The class exists here but lacks the interface, so the call must leave no boss behind when it
    // gives null. The count at the end covers this case too.
    EXPECT_EQ(CreateObject(ClassID(0x7F0001), PMIID(0x7E7E7E)), nullptr);
    InterfacePtr<ITestCounter> counter(CreateObject2<ITestCounter>(ClassID(0x7F0001)));
    EXPECT_EQ(counter->QueryInterface(PMIID(0x7E7E7E)), nullptr);
    counter.reset();
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses);
}

TEST_F(ObjectModel, ClassesInheritTheirParentsInterfaces) {
    InterfacePtr<ITestCounter> derived(CreateObject2<ITestCounter>(ClassID(0x7F0004)));
    ASSERT_TRUE(derived);
    // The boss reports the class it was created with, even for an interface it has from a parent.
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
    // The reference has to go before the session ends, because the counts below are expected to be
    // zero and this boss would still be in them.
    counter.reset();
    EndSession();
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, 0);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, 0);
}

} // namespace
