// Implementations that test code puts on the session boss and takes back.
#include "HostFixture.h"

#include "CPMUnknown.h"
#include "HostIDs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LiveObjects.h"
#include "SessionImplementations.h"

namespace {
// The interface ID and the implementation ID carry the same number, 0x7D0001, but are different
// kinds of ID. Adding needs both; taking back names the interface alone.
constexpr PMIID kProbeIID{0x7D0001};
constexpr ImplementationID kProbeImpl{0x7D0001};

// Shared by all probes of the process, so SetUp sets it to zero before each test. It lets a test
// see a destruction after its own pointers to the probe are gone.
int gProbesDestroyed = 0;

class IProbe : public IPMUnknown {
public:
    // The lookups below pass UseDefaultIID() and name no ID, so this must stay the ID that the
    // probe is registered under.
    static constexpr PMIID kDefaultIID = kProbeIID;
    virtual int Hit() = 0;
};

class Probe : public CPMUnknown<IProbe> {
public:
    using CPMUnknown::CPMUnknown;
    ~Probe() override { ++gProbesDestroyed; }
    // Counts before returning, so a new probe answers 1 and the same probe then answers 2. The
    // tests tell a kept object from a new one by this number.
    int Hit() override { return ++fHits; }

private:
    int fHits = 0;
};

class SessionImplementations : public HostFixture {
protected:
    void SetUp() override {
        gProbesDestroyed = 0;
        StartHost();
    }
    // The problem text is dropped here. RefusalsChangeNothing calls the host function itself
    // because it also checks that a refusal gives a reason.
    static bool Add(const host::SessionImplementation& implementation) {
        std::string problem;
        return host::AddSessionImplementation(implementation, &problem);
    }
    static bool Remove(PMIID iid) {
        std::string problem;
        return host::RemoveSessionImplementation(iid, &problem);
    }
};

TEST_F(SessionImplementations, AnAddedImplementationAnswersUntilItIsTakenBack) {
    // Taken before the probe is added, so the later comparison holds whatever number of
    // implementations the running session already has.
    const host::LiveObjectCounts before = host::GetLiveObjectCounts();
    ASSERT_TRUE(Add(host::SessionImplementationOf<Probe>(kProbeIID, kProbeImpl)));
    {
        // Both pointers end with this block. No reference of the test's own is left when Remove
        // runs and the destroyed probes are counted.
        InterfacePtr<IProbe> probe(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->Hit(), 1);
        InterfacePtr<IProbe> again(GetExecutionContextSession(), UseDefaultIID());
        EXPECT_EQ(again->Hit(), 2); // one object while it stays
    }
    ASSERT_TRUE(Remove(kProbeIID));
    EXPECT_EQ(gProbesDestroyed, 1);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations);
    EXPECT_FALSE(InterfacePtr<IProbe>(GetExecutionContextSession(), UseDefaultIID()));
    EXPECT_FALSE(Remove(kProbeIID));

    // The interface and the ID are free again: a second stand-in starts afresh.
    ASSERT_TRUE(Add(host::SessionImplementationOf<Probe>(kProbeIID, kProbeImpl)));
    InterfacePtr<IProbe> fresh(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(fresh);
    // A probe that had survived the removal would answer 3 here, after the two hits above.
    EXPECT_EQ(fresh->Hit(), 1);
}

TEST_F(SessionImplementations, RefusalsChangeNothing) {
    // Only the two IDs are given. The remaining members keep their defaults, which makes this the
    // registration without routines.
    host::SessionImplementation noRoutines{kProbeIID, kProbeImpl};
    const struct {
        const char* what;
        host::SessionImplementation implementation;
    } cases[] = {
        {"interface the session has", host::SessionImplementationOf<Probe>(IID_ISESSION, kProbeImpl)},
        {"implementation ID taken", host::SessionImplementationOf<Probe>(kProbeIID, kSessionImpl)},
        {"no routines", noRoutines},
        {"no interface ID", host::SessionImplementationOf<Probe>(kInvalidInterfaceID, kProbeImpl)},
    };
    // The cases run one after another in the same session, so something left behind by one refusal
    // would still be there for the checks of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_FALSE(host::AddSessionImplementation(c.implementation, &problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_FALSE(InterfacePtr<IProbe>(GetExecutionContextSession(), UseDefaultIID()));
        InterfacePtr<ISession> session(GetExecutionContextSession(), UseDefaultIID());
        EXPECT_EQ(session.get(), GetExecutionContextSession());
    }
    // What the resources bound is not code's to take back.
    EXPECT_FALSE(Remove(IID_ISESSION));
    EXPECT_TRUE(InterfacePtr<ISession>(GetExecutionContextSession(), UseDefaultIID()));
    // The refused registrations left the ID free.
    EXPECT_TRUE(Add(host::SessionImplementationOf<Probe>(kProbeIID, kProbeImpl)));
}

TEST_F(SessionImplementations, NothingIsAddedWithoutASessionAndTheSessionsEndTakesBackWhatIsLeft) {
    ASSERT_TRUE(Add(host::SessionImplementationOf<Probe>(kProbeIID, kProbeImpl)));
    // The temporary pointer is gone at the end of this statement, so the test holds no probe when
    // the session ends.
    InterfacePtr<IProbe>(GetExecutionContextSession(), UseDefaultIID())->Hit();
    EndSession(); // checks that nothing outlived the session
    EXPECT_EQ(gProbesDestroyed, 1);
    // With the session gone, adding fails with the very registration that succeeded at the top of
    // the test.
    EXPECT_FALSE(Add(host::SessionImplementationOf<Probe>(kProbeIID, kProbeImpl)));
    EXPECT_FALSE(Remove(kProbeIID));
}
} // namespace
