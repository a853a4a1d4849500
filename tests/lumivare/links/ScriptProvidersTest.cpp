// The tag script properties: the values scripts hand over (hexadecimal text, tag-value lists) and the
// 'LVsd' property of page items, which reads and writes the item's whole Catalog-mode tag blob.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "IPageItemAdornmentList.h"
#include "IPageItemTagData.h"
#include "ScriptRequests.h"
#include "links/LVTRAdornmentIDs.h"
#include "links/LVTRScriptValues.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <string>
#include <vector>

namespace {
using namespace text_building;
using Bytes = std::vector<uint8>;
using Strings = std::vector<std::string>;

TEST(ScriptValues, HexTextIsReadWithSkippedSpacesAndRefusedWhenOddOrNotHex) {
    struct Case {
        const char* text;
        bool valid;
        Bytes bytes;
    };
    // The third text splits the pair 01 with a blank, so blanks are skipped between single digits
    // too. The last one has an even number of characters and fails on the x alone.
    const Case cases[] = {
        {"", true, {}},
        {"00ff7A", true, {0x00, 0xFF, 0x7A}},
        {" 00\t0 1\r\n", true, {0x00, 0x01}},
        {"abc", false, {}},
        {"0G", false, {}},
        {"0x01", false, {}},
    };
    for (const Case& c : cases) {
        // The 9 put in beforehand shows both outcomes: accepted text replaces the old contents, so
        // empty text leaves an empty vector, while refused text leaves the 9 in place.
        Bytes bytes{9};
        EXPECT_EQ(ReadScriptHexText(c.text, &bytes), c.valid) << c.text;
        EXPECT_EQ(bytes, c.valid ? c.bytes : Bytes{9}) << c.text;
    }
}

TEST(ScriptValues, ATagValueIsTwoStringsAnIdWithinInt32AndHexData) {
    int32 id = 0;
    Bytes data;
    // The lowest int32 is accepted here; 2147483648 in the loop below is one past the highest and
    // is refused. Digits are read in either case, but written in capitals.
    ASSERT_TRUE(ReadTagValue({"-2147483648", "0a0B"}, &id, &data));
    EXPECT_EQ(id, INT32_MIN);
    EXPECT_EQ(data, (Bytes{0x0A, 0x0B}));
    EXPECT_EQ(WriteTagValue(42, {0x0A, 0xFF}), (Strings{"42", "0AFF"}));

    for (const char* idText : {"2147483648", "", "12a", "+3", "-"}) {
        id = 5;
        EXPECT_FALSE(ReadTagValue({idText, "00"}, &id, &data)) << idText;
        EXPECT_EQ(id, 5);
    }
    EXPECT_FALSE(ReadTagValue({"1", "0"}, &id, &data)) << "odd digits";
    EXPECT_FALSE(ReadTagValue({"1"}, &id, &data));
    EXPECT_FALSE(ReadTagValue({"1", "00", "00"}, &id, &data));
    // The last successful read was the first one, so its two bytes must have survived every
    // refusal since.
    EXPECT_EQ(data, (Bytes{0x0A, 0x0B})) << "refused values change nothing";
}

constexpr ScriptID kFrameSlugProperty{0x4C567364}; // 'LVsd'

// Runs get and set requests for the property against one spline item, so each test goes through
// the host's script handling and not straight to the slug store.
class FrameSlugScript : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fFrame = UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)),
                                                     kSplineItemBoss, {10, 10, 110, 60}));
    }
    // Error and text come back together, so that an empty answer can be told from a failed
    // request.
    std::pair<ErrorCode, std::string> Get() {
        ScriptRequest request(ScriptRequest::kGet, PMString());
        const ErrorCode error = host::RunScriptRequest(fFrame, kFrameSlugProperty, &request);
        return {error, request.GetAnswer().GetPlatformString()};
    }
    ErrorCode Set(const std::string& text) {
        // kNoTranslate keeps the host from treating the digits as a key to look up in its string
        // tables.
        ScriptRequest request(ScriptRequest::kSet, PMString(text.c_str(), PMString::kNoTranslate));
        return host::RunScriptRequest(fFrame, kFrameSlugProperty, &request);
    }
    bool HasAdornment(ClassID cls) {
        // Instantiate hands over a counted reference, which the InterfacePtr releases. An item
        // without the interface counts as having no adornment.
        InterfacePtr<IPageItemAdornmentList> list(static_cast<IPageItemAdornmentList*>(
            fDataBase->Instantiate(fFrame.GetUID(), IID_IPAGEITEMADORNMENTLIST)));
        return list && list->HasAdornment(cls);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fFrame;
};

// N = 12: one 'zidG' record of four bytes, kind 3.
constexpr char kControlBoxBlob[] = "0000000C00000001000000047A69644700000003";

TEST_F(FrameSlugScript, TheBlobIsReadAndWrittenAsHexadecimalText) {
    EXPECT_EQ(Get(), (std::pair<ErrorCode, std::string>{kSuccess, ""})) << "no blob: empty text";
    // Eight bytes with N = 0 form a valid blob without records. It is read back without the
    // blanks, and no adornment appears.
    EXPECT_EQ(Set("00 00 00 00 00 00 00 01"), kSuccess);
    EXPECT_EQ(Get(), (std::pair<ErrorCode, std::string>{kSuccess, "0000000000000001"}));
    EXPECT_FALSE(HasAdornment(kLVControlBoxTextAdornmentBoss));

    // N counts what follows the first eight bytes: 4 for the length, 4 for the tag and 4 of data
    // make 12, so the blob has 20 bytes.
    EXPECT_EQ(Set(kControlBoxBlob), kSuccess);
    EXPECT_EQ(Get().second, kControlBoxBlob);
    Ptr kind = nullptr;
    uint32 size = 0;
    EXPECT_EQ(ReadItemSlugRecord(fFrame, kSlugControlBox, &kind, &size, 1), 1);
    EXPECT_EQ(size, 4u);
    // The record comes back in a block of its own, which the caller has to free.
    TLWDisposePtr(kind);
    EXPECT_TRUE(HasAdornment(kLVControlBoxTextAdornmentBoss));
    EXPECT_FALSE(HasAdornment(kLVChartTagAdornmentBoss));

    // The blob and its mark are one undoable step.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // One Undo takes back the second Set alone, so the eight bytes of the first must show again,
    // not an empty text.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Get().second, "0000000000000001");
    EXPECT_FALSE(HasAdornment(kLVControlBoxTextAdornmentBoss));
}

TEST_F(FrameSlugScript, TextOrBytesItCannotReadAreRefusedAndChangeNothing) {
    ASSERT_EQ(Set("0000000000000001"), kSuccess);
    // In the fourth text N = 8 matches the bytes present, but the record's length of 9 has no data
    // behind it, so the records are checked as well as N.
    const char* refused[] = {
        "000000000000000",                  // odd digits
        "000000000000000G",                 // a letter past F
        "0000000100000001",                 // N says one byte more than there is
        "000000080000000100000009554E4B4E", // a record whose data runs past the area
        "0000",                             // shorter than a header
    };
    for (const char* text : refused) {
        EXPECT_EQ(Set(text), 1) << text;
        // Reading after each refusal shows that the old blob is neither cleared nor partly
        // overwritten.
        EXPECT_EQ(Get().second, "0000000000000001") << text;
    }
}
} // namespace
