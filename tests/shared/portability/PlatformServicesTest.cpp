// Machine address, folder deletion and the PDF place preferences of the session workspace.
#include "HostFixture.h"

#include "IPDFPlacePrefs.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "PlatformControls.h"
#include "PlatformServices.h"
#include "UIScript.h"
#include "portability/TLWPlatformServices.h"

#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

namespace {
// Builds an adapter whose list position and index are independent, so tests can put the indexes
// out of order.
host::NetworkAdapter Adapter(uint32 index, std::vector<uint8> address, bool loopback = false) {
    host::NetworkAdapter adapter;
    adapter.name = "eth" + std::to_string(index);
    adapter.interfaceIndex = index;
    adapter.address = std::move(address);
    adapter.loopback = loopback;
    return adapter;
}

class MachineAddress : public ::testing::Test {
protected:
    // The injected list is static state that would outlast the test, so it is dropped after each
    // one, even when an assertion has failed.
    void TearDown() override { host::NetworkAdapterControl::UseMachineAdapters(); }
};

TEST_F(MachineAddress, TheAdapterWithTheSmallestIndexNamesTheMachine) {
    // The order of choice, traced: index 1 is loopback and index 3 has no address, so both are
    // passed over; 7 is then smaller than 12, and of the two adapters with 7 the first listed
    // wins.
    host::NetworkAdapterControl::Inject({
        Adapter(1, {0, 0, 0, 0, 0, 0}, true),
        Adapter(12, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}),
        Adapter(3, {0, 0, 0, 0, 0, 0}), // all zero: no machine address
        Adapter(7, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}),
        Adapter(7, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}),
    });
    char address[kMachineAddressStringSize];
    ASSERT_EQ(GetMachineAddressString(address), 0);
    // The text is lower-case hex with two digits per byte, so 0x0A becomes "0a".
    EXPECT_STREQ(address, "0a:1b:2c:3d:4e:5f");
}

TEST_F(MachineAddress, NoUsableAdapterOrAFailingQueryWritesNothing) {
    char address[kMachineAddressStringSize] = "untouched";
    host::NetworkAdapterControl::Inject(
        {Adapter(1, {0, 0, 0, 0, 0, 0}, true), Adapter(2, {0, 0, 0, 0, 0, 0})});
    // A list with nothing but unusable adapters gives the same code as the empty list below.
    EXPECT_EQ(GetMachineAddressString(address), host::kNoAdapterData);
    host::NetworkAdapterControl::Inject({});
    EXPECT_EQ(GetMachineAddressString(address), host::kNoAdapterData);

    std::vector<host::NetworkAdapter> many;
    for (uint32 i = 1; i <= 18; ++i) // more than the query's buffer holds
        many.push_back(Adapter(i, {2, 0, 0, 0, 0, static_cast<uint8>(i)}));
    host::NetworkAdapterControl::Inject(many);
    EXPECT_EQ(GetMachineAddressString(address), host::kAdapterListOverflow);
    // One adapter fewer, 17, fits the buffer again. The next error is therefore the injected one
    // and not the overflow.
    many.pop_back();
    host::NetworkAdapterControl::Inject(many);
    // The query's own error code is handed to the caller unchanged.
    host::NetworkAdapterControl::FailWith(5);
    EXPECT_EQ(GetMachineAddressString(address), 5);
    // The buffer still holds its first text after four failures, so a caller can set a default
    // beforehand.
    EXPECT_STREQ(address, "untouched");
    // Clearing the error shows that the list of 17 was usable all along: index 1 gives the address
    // ending in 01.
    host::NetworkAdapterControl::FailWith(0);
    EXPECT_EQ(GetMachineAddressString(address), 0);
    EXPECT_STREQ(address, "02:00:00:00:00:01");
}

class PdfPlacePrefs : public HostFixture {
protected:
    // Reaches the preferences directly on the workspace, so tests can compare what the engine
    // calls read and write with what the host holds. StartHost() must have run, because the
    // session is dereferenced unchecked.
    InterfacePtr<IPDFPlacePrefs> HostPrefs() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<IPDFPlacePrefs>(workspace.get(), UseDefaultIID());
    }
};

TEST_F(PdfPlacePrefs, CropCodesMapBothWays) {
    StartHost();
    InterfacePtr<IPDFPlacePrefs> prefs = HostPrefs();
    ASSERT_TRUE(prefs);
    // Host value → engine code; host 0 and 1 both read as code 1.
    const uint32 codeOfHost[] = {1, 1, 3, 4, 5, 6, 7, 2};
    // The two numberings are shifted, not equal: host 2 to 6 become codes 3 to 7, and host 7
    // becomes code 2.
    for (int32 hostCrop = 0; hostCrop <= 7; ++hostCrop) {
        prefs->SetCrop(static_cast<IPDFPlacePrefs::PDFCrop>(hostCrop));
        uint32 code = 0;
        // Outputs that aren't wanted may be null.
        ASSERT_EQ(GetPdfPlacePrefs(nullptr, &code, nullptr), 0);
        EXPECT_EQ(code, codeOfHost[hostCrop]) << hostCrop;
    }
    // The way back, starting at code 1. Since host 0 and 1 share that code, it can return only one
    // of them, and it returns 0: a host value of 1 that is read and written back becomes 0.
    const int32 hostOfCode[] = {0, 7, 2, 3, 4, 5, 6};
    for (uint32 code = 1; code <= 7; ++code) {
        SetPdfPlacePrefs(4, code, 0);
        EXPECT_EQ(prefs->GetCrop(), hostOfCode[code - 1]) << code;
    }
}

TEST_F(PdfPlacePrefs, SettingsRoundTripAndABadCropCodeLeavesTheCrop) {
    StartHost();
    // The arguments are page, crop code and transparency, in the same order as the outputs of the
    // getter.
    SetPdfPlacePrefs(3, 2, 1);
    int32 page = 0;
    uint32 crop = 0;
    int16 transparent = 0;
    ASSERT_EQ(GetPdfPlacePrefs(&page, &crop, &transparent), 0);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(crop, 2u);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(HostPrefs()->GetCrop(), IPDFPlacePrefs::kCropToPage);

    // Code 9 is outside 1 to 7. The call has no result to report this; it skips the crop, which
    // stays at 2, and still stores the page and the transparency.
    SetPdfPlacePrefs(9, 9, 0);
    ASSERT_EQ(GetPdfPlacePrefs(&page, &crop, &transparent), 0);
    EXPECT_EQ(page, 9);
    EXPECT_EQ(crop, 2u);
    EXPECT_EQ(transparent, 0);
}

TEST(PdfPlacePrefsWithoutSession, AreNotAvailable) {
    int32 page = -5;
    uint32 crop = 99;
    int16 transparent = -1;
    // Without a session the getter returns 1 and writes to none of its outputs; the odd starting
    // values make that visible. The setter at the end has nothing to write to and must just
    // return.
    EXPECT_EQ(GetPdfPlacePrefs(&page, &crop, &transparent), 1);
    EXPECT_EQ(page, -5);
    EXPECT_EQ(crop, 99u);
    EXPECT_EQ(transparent, -1);
    SetPdfPlacePrefs(1, 1, 1);
}

class DeleteFolder : public HostFixture {
protected:
    // Builds two files at the top, one file in a subfolder and one empty subfolder, so that each
    // combination of flags leaves a different tree. Make() returns the path of the folder it
    // creates, and so Work has to be made before b.tmp is written.
    void SetUp() override {
        StartHost();
        WriteWholeFile(work.Make("Work") + "/a.idx", "a");
        WriteWholeFile(work.Path() + "/Work/b.tmp", "b");
        WriteWholeFile(work.Make("Work/Sub") + "/c.idx", "c");
        work.Make("Work/Empty");
    }
    std::string Work() const { return work.Path() + "/Work"; }
    // The argument starts with a slash, or is empty to ask about the folder itself.
    bool Exists(const std::string& relative) const { return fs::exists(Work() + relative); }

    TempFolder work{"lumivare-work"};
};

TEST_F(DeleteFolder, ContentsOnlyKeepsSubfoldersAndTheFolder) {
    // The second argument asks for the folder itself to go, the third for subfolders to be
    // included. With both 0, only the files directly inside are deleted.
    EXPECT_EQ(DeleteFolderOrContents(IDFile(Work()), 0, 0), 0);
    EXPECT_TRUE(Exists(""));
    EXPECT_FALSE(Exists("/a.idx"));
    EXPECT_FALSE(Exists("/b.tmp"));
    EXPECT_TRUE(Exists("/Sub/c.idx"));
    EXPECT_TRUE(Exists("/Empty"));
}

TEST_F(DeleteFolder, ContentsWithRecurseRemovesSubfoldersToo) {
    EXPECT_EQ(DeleteFolderOrContents(IDFile(Work()), 0, 1), 0);
    EXPECT_TRUE(Exists(""));
    EXPECT_TRUE(fs::is_empty(Work()));
}

TEST_F(DeleteFolder, WholeRemovesTheFolder) {
    // The recurse flag is 0, yet the subfolders and their files go as well: removing the whole
    // folder doesn't depend on that flag.
    EXPECT_EQ(DeleteFolderOrContents(IDFile(Work()), 1, 0), 0);
    EXPECT_FALSE(Exists(""));
    // A folder that is not there is nothing to remove; one that cannot be listed is left alone.
    EXPECT_EQ(DeleteFolderOrContents(IDFile(Work()), 1, 0), 0);
    EXPECT_EQ(DeleteFolderOrContents(IDFile(Work()), 0, 1), 0);
}

TEST_F(DeleteFolder, AFolderThatCannotBeRemovedIsNamedInAWarning) {
    // The expected alert has to be registered before the call that raises it.
    host::UIScript::ExpectAlert("kLVTRUnableToDeleteFolderError");
    const std::string unnamable = Work() + "/" + std::string(300, 'n'); // beyond a name's length
    // The result is 0 even though nothing could be removed, so the alert is the only sign of the
    // failure; callers can't rely on the return value here.
    EXPECT_EQ(DeleteFolderOrContents(IDFile(unnamable), 1, 0), 0);
    EXPECT_TRUE(Exists("/a.idx"));
}
} // namespace
