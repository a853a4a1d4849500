// URL values fetched through a fake download module that answers from a table of URLs: the outcomes
// and their messages, the call block the module gets, the local copies in "HTTP-ASSETS" and their
// names, and reuse in a later merge.
#include "FakeModule.h"
#include "InProgramLumivare.h"

#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/LVTRAssetResolver.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr PMIID kDownloadModuleIID{0xFA406};

// What the fake module answers for a URL (as it receives it).
struct DownloadAnswer {
    std::string body;
    // Counts only while transferError is 0: the fake reports either a transfer error or an HTTP
    // status, not both.
    int32 httpStatus = 200;
    int32 transferError = 0;
    std::string errorText;
};

// What it was handed.
struct DownloadCall {
    int32 presetStatus = 0;
    int32 selector = 0;
    bool areasZeroedElsewhere = false;
    std::string url;
    std::string target;
    int32 transferMode = 99;
};

// These two connect the tests with the fake module: a test puts in answers, ServeDownload looks
// them up and appends what it was handed. The key is the URL as the module receives it, so a space
// must be written as %20.
std::map<std::string, DownloadAnswer> gAnswers;
std::vector<DownloadCall> gCalls;

bool AllZero(const uint8* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (bytes[i])
            return false;
    return true;
}

// Records the block as the caller prepared it before it writes its own results, since the status
// and the output slots are overwritten on the way. The block's status ends at 0 even for a 404 or
// a transfer error: it says that the module ran, while the outcome of the download travels in the
// slots.
void ServeDownload(ModuleCallBlock* block) {
    DownloadCall call;
    call.presetStatus = block->status;
    call.selector = block->selector;
    auto* data = static_cast<ModuleDataBlock*>(block->data);
    // Checks what the call does not use: the 368 bytes of arguments, the data block before its
    // slots, and everything from reserved792 to its end. Leftover bytes in any of them would show
    // here.
    call.areasZeroedElsewhere =
        block->args && AllZero(static_cast<const uint8*>(block->args), 368) &&
        AllZero(reinterpret_cast<const uint8*>(data), offsetof(ModuleDataBlock, slots)) &&
        AllZero(data->reserved792, sizeof(ModuleDataBlock) - offsetof(ModuleDataBlock, reserved792));
    // The download call uses the six slots read below; those from 7 up must be null, so that the
    // module sees no stray pointers.
    for (int n = 7; n <= kModuleSlotCount; ++n)
        call.areasZeroedElsewhere = call.areasZeroedElsewhere && !GetModuleSlot(data->slots, n);
    // The slots point to std::string objects of the caller. They are copied, so that the record
    // can be examined after the call has returned.
    call.url = *static_cast<const std::string*>(GetModuleSlot(data->slots, kDownloadSlotUrl));
    call.target = *static_cast<const std::string*>(GetModuleSlot(data->slots, kDownloadSlotTargetPath));
    call.transferMode = *static_cast<const int32*>(GetModuleSlot(data->slots, kDownloadSlotTransferMode));
    auto* transferError = static_cast<int32*>(GetModuleSlot(data->slots, kDownloadSlotTransferError));
    auto* errorText = static_cast<std::string*>(GetModuleSlot(data->slots, kDownloadSlotErrorText));
    auto* httpStatus = static_cast<int32*>(GetModuleSlot(data->slots, kDownloadSlotHttpStatus));
    // An unknown URL is answered with 404. For a transfer error the HTTP status is left as the
    // caller set it, as a server that was not reached has none.
    const auto answer = gAnswers.find(call.url);
    if (answer == gAnswers.end()) {
        *httpStatus = 404;
    } else if (answer->second.transferError) {
        *transferError = answer->second.transferError;
        *errorText = answer->second.errorText;
    } else {
        *httpStatus = answer->second.httpStatus;
    }
    // A server's error page lands in the file too: the caller must delete it.
    if (call.transferMode == kDownloadTransferModeKeep && answer != gAnswers.end())
        WriteWholeFile(call.target, answer->second.body);
    gCalls.push_back(call);
    block->status = 0;
}

struct Fetch {
    uint8 found = 0;
    std::string resolved;
    AssetFetchInfo info;
};

// The document is saved into "doc" because the local copies go into an "HTTP-ASSETS" folder beside
// it. Answers, calls and the asset list are globals and are emptied before each test; a leftover
// list entry would answer a URL without any call to the module.
class HttpAssets : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ClearAssetList();
        gAnswers.clear();
        gCalls.clear();
        gOperatingMode = 0;
        gMergeState.workingDocument = UIDRef();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        std::string problem;
        ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(fRoot.Make("doc") + "/job.dtpdoc"), &problem),
                  kSuccess)
            << problem;
    }
    void TearDown() override {
        ClearAssetList();
        InProgramLumivare::TearDown();
    }

    // Tracks each value in the asset list and gives no definition folder. The return value must be
    // 0 for failed downloads too, as these are reported through found and the fetch record.
    Fetch Resolve(const std::string& url, int16 httpMode = kHttpModeFetchUrls,
                  IDocument* document = nullptr) {
        char value[kAssetPathSize] = {};
        std::strncpy(value, url.c_str(), kAssetPathSize - 1);
        char resolved[kAssetPathSize] = {};
        Fetch fetch;
        EXPECT_EQ(ResolveAssetFile(GetDataBase(document ? document : fDocument), value, 1, "", 0, 0, 1, 0,
                                   httpMode, resolved, &fetch.found, nullptr, &fetch.info, nullptr, 0),
                  0);
        fetch.resolved = resolved;
        return fetch;
    }
    // Asks the code under test for the file name, so the tests using this check the place and not
    // the form of the name. The last test of the file checks the form.
    std::string LocalCopy(const std::string& url) const {
        return fRoot.Path() + "/doc/HTTP-ASSETS/" + MakeHttpAssetFileName(url);
    }

    TempFolder fRoot{"lumivare-http"};
    IDocument* fDocument = nullptr;
};
} // namespace

TEST_F(HttpAssets, EachOutcomeLeavesItsMessageAndKeepsOnlyAFetchedFile) {
    struct Case {
        const char* url;
        DownloadAnswer answer;
        uint8 found;
        int32 code;
        const char* message;
    };
    // The three cases give the three forms of message: status 200 is "OK", another status is put
    // after "Error", and a transfer error shows its own number and text in place of a status. The
    // 404 answer has a body, so the fake writes a file that must be gone afterwards.
    const std::vector<Case> cases = {
        {"https://h/ok.png", {"PNG body", 200, 0, ""}, 1, 200, "HTTP STATUS: OK"},
        {"https://h/gone.png", {"<html>not found</html>", 404, 0, ""}, 0, 404, "HTTP STATUS: Error 404"},
        {"http://h/down.png",
         {"", 0, 7, "Couldn't connect to server"},
         0,
         7,
         "cURL ERROR: 7 - Couldn't connect to server"},
    };
    ScopedFakeModule<0> module(kDownloadModuleIID, ServeDownload);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        gAnswers[c.url] = c.answer;
        // Emptied for each case, so that the size of 1 and index 0 below refer to this URL.
        gCalls.clear();
        const Fetch fetch = Resolve(c.url);
        ASSERT_EQ(gCalls.size(), 1u);
        // The status goes in as -1 and a module that has run sets it to 0, so an unanswered block
        // can be told from an answered one.
        EXPECT_EQ(gCalls[0].presetStatus, -1);
        EXPECT_EQ(gCalls[0].selector, 1322);
        EXPECT_TRUE(gCalls[0].areasZeroedElsewhere);
        EXPECT_EQ(gCalls[0].url, c.url);
        EXPECT_EQ(gCalls[0].target, LocalCopy(c.url));
        EXPECT_EQ(gCalls[0].transferMode, kDownloadTransferModeKeep);

        EXPECT_EQ(fetch.found, c.found);
        EXPECT_EQ(fetch.info.code, c.code);
        EXPECT_EQ(fetch.info.message.GetUTF8String(), c.message);
        // The record names the local copy even when the fetch failed and no file was kept, so this
        // path is no proof that the file exists.
        EXPECT_EQ(fetch.info.file.GetPath(), LocalCopy(c.url));
        // A failed URL gives an empty resolved path.
        EXPECT_EQ(fetch.resolved, c.found ? LocalCopy(c.url) : "");
        EXPECT_EQ(boost::filesystem::exists(LocalCopy(c.url)), c.found == 1);
        if (c.found) {
            EXPECT_EQ(ReadWholeFile(LocalCopy(c.url)), c.answer.body);
        }

        char listed[kAssetPathSize];
        AssetFetchInfo info;
        ASSERT_EQ(FindAsset(c.url, listed, 1, nullptr, &info, nullptr), 1);
        EXPECT_EQ(std::string(listed), c.found ? LocalCopy(c.url) : "");
        EXPECT_EQ(info.code, c.code);
        // The list answers the repeated value, failures included: a URL that gave 404 is not tried
        // again until the list is cleared.
        Resolve(c.url);
        EXPECT_EQ(gCalls.size(), 1u) << "one fetch per merge";
    }
}

TEST_F(HttpAssets, WithoutTheModuleTheStatusIsErrorZero) {
    // No fake is registered in this test, so the code stays 0 and the message is formed from it
    // like that of any status other than 200.
    const Fetch fetch = Resolve("https://h/a.png");
    EXPECT_EQ(fetch.found, 0);
    EXPECT_EQ(fetch.info.code, 0);
    EXPECT_EQ(fetch.info.message.GetUTF8String(), "HTTP STATUS: Error 0");
}

TEST_F(HttpAssets, ALaterMergeUsesTheFileWithoutACall) {
    ScopedFakeModule<0> module(kDownloadModuleIID, ServeDownload);
    gAnswers["https://h/a.png"] = {"A", 200, 0, ""};
    ASSERT_EQ(Resolve("https://h/a.png").found, 1);
    // Clearing the list stands for the start of a new merge. What is left is the file in
    // "HTTP-ASSETS", and finding it there saves the download.
    ClearAssetList();
    for (int16 mode : {kHttpModeTestUrls, kHttpModeFetchUrls}) {
        const Fetch again = Resolve("https://h/a.png", mode);
        EXPECT_EQ(again.found, 1);
        EXPECT_EQ(again.resolved, LocalCopy("https://h/a.png"));
    }
    EXPECT_EQ(module.Calls(), 1);
    // Cleared again because the entry just found would otherwise answer for this mode as well.
    ClearAssetList();
    EXPECT_EQ(Resolve("https://h/a.png", kHttpModeIgnoreUrls).found, 0) << "then it is a relative name";
    EXPECT_EQ(module.Calls(), 1);
}

TEST_F(HttpAssets, ATestFetchKeepsNoFileButRemembersTheStatus) {
    ScopedFakeModule<0> module(kDownloadModuleIID, ServeDownload);
    gAnswers["https://h/t.png"] = {"T", 200, 0, ""};
    const Fetch fetch = Resolve("https://h/t.png", kHttpModeTestUrls);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].transferMode, kDownloadTransferModeTest);
    // Status 200 and found 0 go together here: the URL works, but there is no file to place.
    // Whoever tests URLs has to read the code in the record, not found.
    EXPECT_EQ(fetch.found, 0);
    EXPECT_EQ(fetch.info.code, 200);
    EXPECT_FALSE(boost::filesystem::exists(fRoot.Path() + "/doc/HTTP-ASSETS")) << "a test creates no folder";
}

TEST_F(HttpAssets, CapitalsSpacesAndLookAlikeUrls) {
    ScopedFakeModule<0> module(kDownloadModuleIID, ServeDownload);
    // The fake's map is case-sensitive, so this one is found only if the URL is recognised in
    // capitals and handed on unchanged. A lower-cased one would get a 404.
    gAnswers["HTTP://H/CAPS.PNG"] = {"caps", 200, 0, ""};
    gAnswers["https://h/a%20b.png"] = {"space", 200, 0, ""};
    gAnswers["https://h/a/b.png"] = {"slash", 200, 0, ""};
    gAnswers["https://h/a-b.png"] = {"dash", 200, 0, ""};

    EXPECT_EQ(Resolve("HTTP://H/CAPS.PNG").found, 1);

    const Fetch spaced = Resolve("https://h/a b.png");
    EXPECT_EQ(spaced.found, 1);
    EXPECT_EQ(gCalls.back().url, "https://h/a%20b.png");
    // The file name is made from the value before its spaces are encoded, so the readable part has
    // "a b" although the module was asked for "a%20b".
    EXPECT_NE(spaced.resolved.find("/HTTP-ASSETS/https---h-a b-"), std::string::npos) << spaced.resolved;

    // Both URLs have the same readable part, "https---h-a-b-", since slash and dash both end up as
    // a dash. Only the digits after it keep the copies apart; without them the second URL would
    // reuse the file of the first.
    const Fetch slash = Resolve("https://h/a/b.png");
    const Fetch dash = Resolve("https://h/a-b.png");
    EXPECT_NE(slash.resolved, dash.resolved);
    EXPECT_EQ(ReadWholeFile(slash.resolved), "slash");
    EXPECT_EQ(ReadWholeFile(dash.resolved), "dash");
}

TEST_F(HttpAssets, ADocumentNeverSavedFetchesNothing) {
    ScopedFakeModule<0> module(kDownloadModuleIID, ServeDownload);
    gAnswers["https://h/a.png"] = {"A", 200, 0, ""};
    IDocument* unsaved = host::NewDocument(host::NewDocumentSettings());
    // The answer is ready, yet no call is made: without a document folder there is no place for a
    // local copy. The URL is still listed, with an empty path, and so counts as missing.
    const Fetch fetch = Resolve("https://h/a.png", kHttpModeFetchUrls, unsaved);
    EXPECT_EQ(fetch.found, 0);
    EXPECT_EQ(module.Calls(), 0);
    char listed[kAssetPathSize] = "x";
    EXPECT_EQ(FindAsset("https://h/a.png", listed, 1, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(listed, "");
}

TEST_F(HttpAssets, LocalNamesAreReadableBoundedAndKeepTheExtension) {
    const std::string name = MakeHttpAssetFileName("https://h/a/b.png");
    // The name is 14 readable characters, 16 hexadecimal digits and 4 of extension, 34 in all. The
    // digits take positions 14 to 29, so the first character that is none of them is the dot at
    // 30.
    ASSERT_EQ(name.size(), std::string("https---h-a-b-").size() + 16 + 4);
    EXPECT_EQ(name.substr(0, 14), "https---h-a-b-");
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 14), 30u);
    EXPECT_EQ(name.substr(30), ".png");
    EXPECT_EQ(MakeHttpAssetFileName("https://h/a/b.png"), name) << "the same on every call";

    const std::string hostile = MakeHttpAssetFileName("https://h/\x01*?\"<>|\xFF\\x.jpg");
    // Each of the nine bytes from 01 to the backslash becomes one dash. With the dash for the
    // slash before them that makes ten between "h" and "x", and 5 + 3 + 1 + 10 + 1 = 20
    // characters.
    EXPECT_EQ(hostile.substr(0, 20), "https---h----------x");
    EXPECT_EQ(hostile.substr(hostile.size() - 4), ".jpg");

    const std::string longName = MakeHttpAssetFileName("https://h/" + std::string(600, 'a') + "\xC3\xA9.gif");
    // The 17 are a dash and the 16 digits, which leaves at most 200 bytes for the rest. The
    // extension must survive the cut, although the name before it has over 600 bytes.
    EXPECT_LE(longName.size(), 200u + 17u);
    EXPECT_EQ(longName.substr(longName.size() - 4), ".gif");
    std::string encoded;
    // The length is passed beside the text, 6 for "a b  c". Spaces in a row are encoded one by
    // one: three spaces become three times %20, and 6 bytes become 12.
    EncodeUrlSpaces("a b  c", 6, &encoded);
    EXPECT_EQ(encoded, "a%20b%20%20c");
}
