// The POSIX-path switch is read once per process; each test runs in a process of its own.
#include "HostFixture.h"

#include "portability/PosixPath.h"

#include <boost/filesystem.hpp>

#include <cstdlib>

namespace {
class PosixPath : public HostFixture {
protected:
    std::string Marker() const { return fInstall.Path() + "/Resources/Cookies/ENABLE_POSIX_PATH"; }
};

TEST_F(PosixPath, TheFirstAnswerIsKeptWhenTheMarkerGoes) {
    WriteWholeFile(Marker(), "");
    StartHost();
    EXPECT_TRUE(IsPosixPathEnabled());
    boost::filesystem::remove(Marker());
    EXPECT_TRUE(IsPosixPathEnabled());
}

TEST_F(PosixPath, TheFirstAnswerIsKeptWhenTheMarkerComes) {
    boost::filesystem::remove(Marker()); // the fixture lays out an installed tree, marker included
    StartHost();
    EXPECT_FALSE(IsPosixPathEnabled());
    WriteWholeFile(Marker(), "");
    EXPECT_FALSE(IsPosixPathEnabled());
}

TEST_F(PosixPath, WithoutASessionTheEnvironmentNamesTheInstallation) {
    WriteWholeFile(Marker(), "");
    ASSERT_EQ(setenv("DTPHOST_INSTALL_DIR", fInstall.Path().c_str(), 1), 0);
    EXPECT_TRUE(IsPosixPathEnabled());
}
} // namespace
