// The session workspace and its PDF place settings; the host's folders before and during a session.
#include "HostFixture.h"

#include "HostFolders.h"
#include "IPDFPlacePrefs.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"

#include <boost/filesystem.hpp>

#include <cstdlib>

namespace {
// Starts a host for each test, so that settings are read and changed on a live session and its
// folders can be compared with the host's.
class SessionWorkspace : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(SessionWorkspace, IsOneObjectForTheWholeSessionAndKeepsItsSettings) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> first(session->QueryWorkspace());
    ASSERT_TRUE(first);
    InterfacePtr<IPDFPlacePrefs> prefs(first.get(), UseDefaultIID());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetPageNumber(), 1);
    EXPECT_EQ(prefs->GetCrop(), IPDFPlacePrefs::kCropToContent);
    prefs->SetPageNumber(12);
    prefs->SetCrop(IPDFPlacePrefs::kCropToBleed);
    prefs->SetTransparentBackground(kFalse);
    // The refused value must leave kCropToBleed in place, which is what the second query finds.
    prefs->SetCrop(static_cast<IPDFPlacePrefs::PDFCrop>(8)); // not a crop: refused
    // Both references go before the workspace is queried again, so the values can survive only
    // because the session itself keeps the object.
    prefs.reset();
    first.reset();

    InterfacePtr<IWorkspace> again(session->QueryWorkspace());
    InterfacePtr<IPDFPlacePrefs> same(again.get(), UseDefaultIID());
    EXPECT_EQ(same->GetPageNumber(), 12);
    EXPECT_EQ(same->GetCrop(), IPDFPlacePrefs::kCropToBleed);
    EXPECT_EQ(same->GetTransparentBackground(), kFalse);
    // The workspace goes with the session: EndSession checks that no boss outlives it.
}

TEST_F(SessionWorkspace, HostFoldersAreTheSessionsWhileItRuns) {
    EXPECT_EQ(host::GetInstallationFolder(), GetExecutionContextSession()->GetInstallationFolder());
    EXPECT_EQ(host::GetRoamingFolder(), GetExecutionContextSession()->GetRoamingFolder());
    // Compares the folders themselves, so two spellings of one path still match.
    EXPECT_TRUE(boost::filesystem::equivalent(host::GetInstallationFolder(), fInstall.Path()));
}

// Uses no fixture, hence no host is started. Both variables are set before the calls, and their
// values come back unchanged.
TEST(HostFolders, WithoutASessionComeFromTheEnvironment) {
    ASSERT_EQ(GetExecutionContextSession(), nullptr);
    setenv("DTPHOST_INSTALL_DIR", "/opt/dtphost-test", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/config-test", 1);
    EXPECT_EQ(host::GetInstallationFolder(), "/opt/dtphost-test");
    EXPECT_EQ(host::GetRoamingFolder(), "/tmp/config-test");
}
} // namespace
