// Sequences: the key rules (prefix and suffix settings, kept characters, the field's length), the trim of
// a placeholder's range, the comma list of gathered keys and its storage as aux keys; then grids of
// real stories and tables tagged by the text sequence and the two aux-key taggers.
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "HostDocumentFiles.h"
#include "IAttributeStrand.h"
#include "ITableModel.h"
#include "ITextStoryThread.h"
#include "UIScript.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRSequences.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Reads a Pascal string: p[0] is the length and the characters start at p + 1. The length byte
// decides where the text ends, so no closing zero is needed.
std::string Text(ConstStringPtr p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The aux keys of a handle as "a,b".
std::string AuxKeys(Handle handle) {
    std::string keys;
    const uint32 size = TLWGetHandleSize(handle);
    // An empty handle gives a null pointer instead of being dereferenced; the loop below then
    // never runs, because size is 0.
    const uint8* bytes = size ? reinterpret_cast<const uint8*>(*handle) : nullptr;
    // The entries lie back to back, each a length byte and its characters, so "a,b,c d" takes 2 +
    // 2 + 4 = 8 bytes. The second condition ends the walk at an entry whose length would run past
    // the handle, before Text reads it.
    for (uint32 at = 0; at < size && at + 1 + bytes[at] <= size; at += 1u + bytes[at])
        keys += (keys.empty() ? "" : ",") + Text(bytes + at);
    return keys;
}

// The aux-key handles are the memory service's: the host is started.
class SequenceKeys : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The preferences are one global record that the tests overwrite freely. SetUp copies the
        // whole record and TearDown puts it back, so a new test may change any field without
        // resetting it.
        fSaved = gMergePrefs;
    }
    void TearDown() override {
        gMergePrefs = fSaved;
        InProgramLumivare::TearDown();
    }

    // Sets the two modes and their texts only. The digit and letter flags keep their last value,
    // so a test that depends on them has to set them itself.
    static void SetAffixes(int16 prefixMode, const std::string& prefix, int16 suffixMode,
                           const std::string& suffix) {
        gMergePrefs.keyPrefixMode = prefixMode;
        TLWCStringToPString(gMergePrefs.keyPrefixText, prefix.c_str());
        gMergePrefs.keySuffixMode = suffixMode;
        TLWCStringToPString(gMergePrefs.keySuffixText, suffix.c_str());
    }
    // NormalizeLinkKey rewrites the buffer in place. The field size counts the length byte, so the
    // default of 256 leaves room for 255 characters, the most a Str255 can hold.
    static std::string Normalized(const std::string& key, int32 fieldSize = 256) {
        Str255 buffer;
        TLWCStringToPString(buffer, key.c_str());
        NormalizeLinkKey(buffer, fieldSize);
        return Text(buffer);
    }
    static std::string Trimmed(const std::u16string& text, int32 start, int32 length, uint8 whiteSpace = 1) {
        // The trim changes start and length in place, and the substring is cut with the changed
        // values. substr throws for a start beyond the text, and a negative start cast to size_t
        // would be just that, so the cases with odd ranges also prove that the range comes back
        // inside the text.
        TrimSequenceRange(WideString(text), &start, &length, whiteSpace);
        return WideString(text.substr(static_cast<size_t>(start), static_cast<size_t>(length)))
            .GetUTF8String();
    }

    MergePrefsRecord fSaved;
};

TEST_F(SequenceKeys, KeysAreRewrittenByThePreferences) {
    // As the cases show, mode 0 leaves the affix alone, 1 adds it, 2 removes it and 3 reads the
    // text as a comma list of affixes to remove. With "ITEM, ITEM-" the key "ITEM-42" must become
    // "42"; taking the first match instead of the longest would leave "-42". With neither keep
    // flag set no character is filtered out; with one set, anything else goes, so digits turn
    // "A-12 b3" into "123".
    struct Case {
        const char* what;
        int16 prefixMode;
        const char* prefix;
        int16 suffixMode;
        const char* suffix;
        uint8 digits;
        uint8 letters;
        const char* key;
        const char* expected;
    } const cases[] = {
        {"nothing set", 0, "", 0, "", 0, 0, "A-12", "A-12"},
        {"prefix and suffix added", 1, "P", 1, "S", 0, 0, "12", "P12S"},
        {"digits kept", 0, "", 0, "", 1, 0, "A-12 b3", "123"},
        {"letters kept", 0, "", 0, "", 0, 1, "A-12 b3", "Ab"},
        {"both kept", 0, "", 0, "", 1, 1, "A-12 b3", "A12b3"},
        {"prefix removed", 2, "ITEM", 0, "", 0, 0, "ITEM42", "42"},
        {"prefix elsewhere stays", 2, "ITEM", 0, "", 0, 0, "X-ITEM42", "X-ITEM42"},
        {"exact prefix empties", 2, "ITEM", 0, "", 0, 0, "ITEM", ""},
        {"longest listed prefix", 3, "ITEM, ITEM-", 0, "", 0, 0, "ITEM-42", "42"},
        {"shorter listed prefix", 3, "ITEM-,ITEM", 0, "", 0, 0, "ITEM42", "42"},
        {"listed suffix", 0, "", 3, "-A,-AB", 0, 0, "12-AB", "12"},
        {"suffix removed", 0, "", 2, ".00", 0, 0, "12.00", "12"},
        {"codes removed", 0, "", 0, "", 0, 0, "A<0041>B", "AB"},
    };
    for (const Case& c : cases) {
        SetAffixes(c.prefixMode, c.prefix, c.suffixMode, c.suffix);
        // Both flags are written for every case, so a case never inherits the filter of the one
        // before it.
        gMergePrefs.keyKeepDigits = c.digits;
        gMergePrefs.keyKeepLetters = c.letters;
        EXPECT_EQ(Normalized(c.key), c.expected) << c.what;
    }
}

// Prefix, key and suffix of 255 bytes each fit the work buffer, and the result is cut to the field.
TEST_F(SequenceKeys, LongKeysAreCutToTheirField) {
    // 255 is the largest length that a Pascal length byte can express, so this is the worst case
    // for joining the three parts.
    const std::string prefix(255, 'p');
    const std::string suffix(255, 's');
    SetAffixes(1, prefix, 1, suffix);
    const std::string key(255, 'k');
    // The joined text would be 765 characters long. The cut takes them from the end, so the first
    // 255 remain, and those are the prefix alone.
    EXPECT_EQ(Normalized(key), prefix);

    dbLinkRec link;
    // The fill is a marker: a write beyond the key would change the 0xEE bytes behind it. It also
    // leaves the record's other fields meaningless, so nothing but the key may be used here.
    std::memset(&link, 0xEE, sizeof link);
    SetAffixes(0, "", 1, suffix);
    TLWCStringToPString(link.key, "");
    link.key[0] = 60;
    std::memset(link.key + 1, 'k', 60);
    // Here the size is that of the real field, not of a Str255. The 60 key characters leave room
    // for four of the 255 suffix characters, which makes 64 in all.
    NormalizeLinkKey(link.key, sizeof link.key);
    EXPECT_EQ(Text(link.key), std::string(60, 'k') + "ssss");
    EXPECT_EQ(link.searchCriteria[0], 0xEE) << "the next field is untouched";
}

TEST_F(SequenceKeys, RangesAreTrimmedToWhatAPlaceholderHolds) {
    // In these cases numeric 0 trims no letters, 2 trims the front up to a number, 3 trims the
    // back and 4 does both: "ab 12.50 cd" loses "ab " and " cd". A point counts as the start of a
    // number only if a digit follows within the range. For "ab.5" with length 3 the 5 lies
    // outside, so nothing is left.
    struct Case {
        const char* what;
        int16 numeric;
        uint8 dollar;
        uint8 backDollar;
        std::u16string text;
        int32 start;
        int32 length;
        const char* expected;
    } const cases[] = {
        {"tab, word, return", 0, 0, 0, u"\tName\r", 0, 6, "Name"},
        {"only tabs and returns", 0, 0, 0, u"\t\r\t\n", 0, 4, ""},
        {"backspace and spaces", 0, 0, 0, u"\b  Name  ", 0, 9, "Name"},
        {"front dollar", 0, 1, 0, u"$12$", 0, 4, "12$"},
        {"both dollars", 0, 1, 1, u"$12$", 0, 4, "12"},
        {"numeric front", 2, 0, 0, u"ab 12 cd", 0, 8, "12 cd"},
        {"numeric front stops at a dollar", 2, 0, 0, u"ab $12", 0, 6, "$12"},
        {"numeric front takes a decimal point", 2, 0, 0, u"ab .5", 0, 5, ".5"},
        {"a point at the range's end", 2, 0, 0, u"ab.5", 0, 3, ""},
        {"numeric back", 3, 0, 0, u"ab 12 cd", 0, 8, "ab 12"},
        {"numeric both", 4, 0, 0, u"ab 12.50 cd", 0, 11, "12.50"},
        {"range past the text", 0, 0, 0, u" ab ", 2, 100, "b"},
        {"negative range", 0, 0, 0, u" ab ", -3, -1, ""},
    };
    for (const Case& c : cases) {
        gMergePrefs.numericTrimming = c.numeric;
        gMergePrefs.skipDollarWhenTrimming = c.dollar;
        // Both price fields get the same value, so these cases do not tell the effect of one from
        // that of the other.
        gMergePrefs.priceTrim = c.backDollar;
        gMergePrefs.priceTrim2 = c.backDollar;
        EXPECT_EQ(Trimmed(c.text, c.start, c.length), c.expected) << c.what;
    }
}

TEST_F(SequenceKeys, TheKeyListHoldsEachKeyOnce) {
    // The small buffer is chosen for the refusal below: "K1, K2, K333" takes 12 bytes, and ", K4"
    // would need 16 where there are 15.
    char list[15];
    int32 length = 0;
    EXPECT_TRUE(AppendUniqueKeyToList(list, sizeof list, &length, PStr("K1")));
    EXPECT_TRUE(AppendUniqueKeyToList(list, sizeof list, &length, PStr("K2")));
    // A key already in the list is reported as success without being added. A caller can therefore
    // not use the result to learn whether the list grew; the length tells that.
    EXPECT_TRUE(AppendUniqueKeyToList(list, sizeof list, &length, PStr("K1")));
    // The text is read by its length, since the length and not a closing zero marks the end of the
    // list. The separator ", " stands between keys, with none before the first.
    EXPECT_EQ(std::string(list, length), "K1, K2");
    EXPECT_TRUE(AppendUniqueKeyToList(list, sizeof list, &length, PStr("K333")));
    EXPECT_EQ(std::string(list, length), "K1, K2, K333");
    EXPECT_FALSE(AppendUniqueKeyToList(list, sizeof list, &length, PStr("K4")));
    // A refused key leaves the length as it was, so the list stays whole and usable instead of
    // ending in half a key.
    EXPECT_EQ(length, 12);

    // An item of 65 bytes ends the walk: a key after it is added again.
    char big[256];
    std::string start = std::string(65, 'x') + ", K1";
    std::memcpy(big, start.data(), start.size());
    int32 bigLength = static_cast<int32>(start.size());
    EXPECT_TRUE(AppendUniqueKeyToList(big, sizeof big, &bigLength, PStr("K1")));
    EXPECT_EQ(std::string(big, bigLength), start + ", K1");
}

TEST_F(SequenceKeys, TheKeyListIsStoredAsAuxKeys) {
    Handle handle = TLWNewHandle(0);
    // Spaces around an item are dropped, an item of nothing but spaces is left out, and the space
    // inside "c d" belongs to the key.
    const std::string list = " a , ,b,  c d ";
    EXPECT_EQ(StoreAuxKeyList(list.data(), static_cast<int32>(list.size()), handle), 0);
    EXPECT_EQ(AuxKeys(handle), "a,b,c d");

    // A too long item is named by its number and the handle keeps what it held.
    const std::string tooLong = "x, y, " + std::string(63, 'z');
    // Items are counted from 1, so the run of z is item 3, and the number is returned in the high
    // 16 bits. A caller gets it back by shifting the status right by 16.
    EXPECT_EQ(StoreAuxKeyList(tooLong.data(), static_cast<int32>(tooLong.size()), handle), 3 << 16);
    EXPECT_EQ(AuxKeys(handle), "a,b,c d");
    // An empty list is no error: it empties the handle, which is how old aux keys are cleared.
    EXPECT_EQ(StoreAuxKeyList(nullptr, 0, handle), 0);
    EXPECT_EQ(TLWGetHandleSize(handle), 0u);
    TLWDisposeHandle(handle);
}

// Sequences over a real story: "tag" below means a link of this module mode laid by the data tag manager.
class Sequences : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // Place and LinkAt both fill their identity from this mode, so a link laid by one is found
        // by the other only while the mode stays the same.
        gOperatingMode = 0;
        fSaved = gMergePrefs;
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fManager = InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_NE(fManager, nullptr);
        // Zeroing gives the links built from the template known contents, with a null aux-key
        // handle. Place puts a handle of its own into its copy.
        std::memset(&fTemplate, 0, sizeof fTemplate);
        TLWCStringToPString(fTemplate.extractionRecord, "Name");
    }
    void TearDown() override {
        // The pointers are released here because the members of a fixture are destroyed only after
        // TearDown, when the base class has already done its own.
        fStory = InterfacePtr<ITextModel>();
        fManager = InterfacePtr<ILVTRDataTagManager>();
        gMergePrefs = fSaved;
        InProgramLumivare::TearDown();
    }

    // May be called several times in a test; Place, LinkAt, TagIdAt and Run then work on the
    // newest story. The assertion leaves this helper only, and the calling test goes on.
    void MakeStory(const std::string& text) {
        fStory = NewFrameStory(fDocument, text);
        ASSERT_NE(fStory, nullptr);
    }
    // Lays a link with the key and aux keys ("a,b") over the range.
    void Place(int32 start, int32 length, const std::string& key, const std::string& auxKeys = "") {
        // This is a plain copy of the record, so the handle assigned below stays out of fTemplate
        // and can be disposed of at the end.
        dbLinkRec link = fTemplate;
        TLWCStringToPString(link.key, key.c_str());
        link.auxKeys = TLWNewHandle(0);
        StoreAuxKeyList(auxKeys.data(), static_cast<int32>(auxKeys.size()), link.auxKeys);
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
        tagDataRec identity;
        InitTagDataRec(&identity, gOperatingMode);
        ASSERT_EQ(fManager->ReplaceDataTag(fStory.get(), &identity, blob, start, length), 0);
        DestroyTagDataRec(&identity);
        TLWDisposeHandle(link.auxKeys);
    }
    // The link at the index as "key" or "key+a,b" with its extent, "" for none.
    std::string LinkAt(int32 index) {
        tagDataRec identity;
        InitTagDataRec(&identity, gOperatingMode);
        // The manager is asked about a position, with length 0. The extent of the link found there
        // comes back separately in tagStart and tagLength.
        int32 start = index;
        int32 length = 0;
        int32 tagStart = -1;
        int32 tagLength = -1;
        Ptr blob = nullptr;
        fManager->GetDataTagAt(fStory.get(), &identity, &start, &length, &blob, &tagStart, &tagLength);
        DestroyTagDataRec(&identity);
        // A blob that is still null means that no link covers the index. The return must come
        // before the decoding and the copying, which need a blob and a valid extent.
        if (!blob)
            return "";
        dbLinkRec link;
        std::memset(&link, 0, sizeof link);
        // The decoded aux keys arrive in a handle that this function supplies, so it is created
        // before the call and disposed of once the keys are copied into a string.
        link.auxKeys = TLWNewHandle(0);
        EXPECT_EQ(DecodeLinkTag(blob, 1, &link, 0), 0);
        std::string text = Text(link.key);
        const std::string aux = AuxKeys(link.auxKeys);
        TLWDisposeHandle(link.auxKeys);
        if (!aux.empty())
            text += "+" + aux;
        WideString tagged;
        // The tagged text is read from the story by the extent the manager reported, so "1@Anna"
        // checks the borders of a link as well as its key.
        fStory->CopyText(tagStart, tagLength, &tagged);
        return text + "@" + tagged.GetUTF8String();
    }
    // Reads the attribute from the character strand, past the data tag manager. 0 stands for a
    // position without such an attribute.
    int32 TagIdAt(int32 index) const {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(fStory->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<IDataTagAttr> tag(static_cast<IDataTagAttr*>(
            runs->QueryOverride(index, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr)));
        return tag ? *tag->GetUniqueID() : 0;
    }
    // Builds a grid, applies the sequence and frees the grid in one step. Only -2 means the whole
    // story, so other negative lengths still reach the grid builder as given.
    OSErr Run(int32 type, int32 keyColumn, int32 targetColumn, int32 start = 0, int32 length = -2) {
        if (length == -2)
            length = fStory->TotalLength();
        SequenceGrid* grid = nullptr;
        OSErr status = BuildTextSequenceGrid(fStory.get(), start, length, &grid, 0);
        EXPECT_NE(grid, nullptr);
        // The status of the build is handed in as the last argument, so a failed build is passed
        // along the chain instead of being lost.
        status = ApplySequence(fStory.get(), grid, &fTemplate, type, keyColumn, targetColumn, status);
        FreeSequenceGrid(grid);
        // Freeing also sets the caller's pointer to null, which is why the tests can use the same
        // variable for the next grid.
        EXPECT_EQ(grid, nullptr);
        return status;
    }

    IDocument* fDocument = nullptr;
    InterfacePtr<ITextModel> fStory;
    InterfacePtr<ILVTRDataTagManager> fManager;
    dbLinkRec fTemplate;
    MergePrefsRecord fSaved;
};

TEST_F(Sequences, TheTextGridHasARowPerLineAndACellPerTab) {
    MakeStory("1\tAnna\r2\bBruno\rlast");
    SequenceGrid* grid = nullptr;
    ASSERT_EQ(BuildTextSequenceGrid(fStory.get(), 0, fStory->TotalLength(), &grid, 0), 0);
    ASSERT_NE(grid, nullptr);
    std::vector<std::vector<std::vector<int32>>> rows;
    for (int32 r = 0; r < grid->rowCount; ++r) {
        rows.emplace_back();
        for (int32 c = 0; c < grid->rows[r].cellCount; ++c) {
            const SequenceCell& cell = grid->rows[r].cells[c];
            // A cell's end lies behind its separator: "1" and its tab give {0, 2}, and "Anna" with
            // its return gives {2, 7}. Code that wants the bare text has to trim the range first.
            // A backspace divides cells just as a tab does.
            rows.back().push_back({cell.start, cell.end, cell.separator});
        }
    }
    FreeSequenceGrid(grid);
    // The story's closing return ends the last row.
    const std::vector<std::vector<std::vector<int32>>> expected{
        {{0, 2, '\t'}, {2, 7, '\r'}}, {{7, 9, '\b'}, {9, 15, '\r'}}, {{15, 20, '\r'}}};
    EXPECT_EQ(rows, expected);

    // A range that is not the story's is clipped; an incoming status is returned; no output is -1.
    ASSERT_EQ(BuildTextSequenceGrid(fStory.get(), 16, 500, &grid, 0), 0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount, 1);
    EXPECT_EQ(grid->rows[0].cells[0].start, 16);
    FreeSequenceGrid(grid);
    ASSERT_EQ(BuildTextSequenceGrid(fStory.get(), -4, -1, &grid, 0), 0);
    ASSERT_NE(grid, nullptr);
    // A range with nothing in it still yields a grid, one without rows, and has to be freed like
    // any other.
    EXPECT_EQ(grid->rowCount, 0);
    FreeSequenceGrid(grid);
    EXPECT_EQ(BuildTextSequenceGrid(fStory.get(), 0, 5, &grid, 7), 7);
    EXPECT_EQ(BuildTextSequenceGrid(fStory.get(), 0, 5, nullptr, 0), -1);
}

// Each word gets its own row's key, the last row first; a row without a key is passed over.
TEST_F(Sequences, TheTextSequenceKeysEachRowByItsCell) {
    // Anna starts at 2, Carl at 10 and Bruno at 17. Carl's key cell is a single space, which trims
    // away to no key, and the space behind Bruno must not end up in his link.
    MakeStory("1\tAnna\r \t Carl\r2\tBruno ");
    EXPECT_EQ(Run(kSequenceText, 0, 1), 0);
    EXPECT_EQ(LinkAt(3), "1@Anna");
    EXPECT_EQ(LinkAt(10), "");
    EXPECT_EQ(LinkAt(17), "2@Bruno");
    // New tags get rising ids, so the larger id on the first row shows that it was laid after the
    // last row.
    EXPECT_GT(TagIdAt(3), TagIdAt(17)) << "the last row is tagged first";

    // The key goes through the key rules; -1 is the row's last cell.
    MakeStory("ITEM-7\tx\tDora\r");
    gMergePrefs.keyPrefixMode = 3;
    TLWCStringToPString(gMergePrefs.keyPrefixText, "ITEM,ITEM-");
    EXPECT_EQ(Run(kSequenceText, 0, -1), 0);
    // Both listed prefixes fit "ITEM-7" and the longer one is taken, which leaves "7". Index 10
    // lies in Dora, which starts at 9; index 7 is the middle cell, which is neither key nor
    // target.
    EXPECT_EQ(LinkAt(10), "7@Dora");
    EXPECT_EQ(LinkAt(7), "");

    // Single-cell rows are skipped on request, and an unknown type passes the status on.
    MakeStory("Solo\r");
    gMergePrefs.skipSingleCellRows = 1;
    EXPECT_EQ(Run(kSequenceText, 0, 0), 0);
    EXPECT_EQ(LinkAt(1), "");
    gMergePrefs.skipSingleCellRows = 0;
    // Column 0 is both key and target here, so the cell becomes its own key. The prefix list from
    // above is still set but does not fit "Solo".
    EXPECT_EQ(Run(kSequenceText, 0, 0), 0);
    EXPECT_EQ(LinkAt(1), "Solo@Solo");
    EXPECT_EQ(Run(9, 0, 0), 0);
    // Without a grid the two kinds differ: the aux-key sequence reports -1, while the text
    // sequence hands back the status it was given.
    EXPECT_EQ(ApplySequence(fStory.get(), nullptr, &fTemplate, kSequenceAuxKeyRows, 0, 0, 0), -1);
    EXPECT_EQ(ApplySequence(fStory.get(), nullptr, &fTemplate, kSequenceText, 0, 0, 0), 0);
}

// Keys are gathered from the whole column (a repeated key once, never the first key again); with a limit
// of two only the first two rows are tagged, and a cell that holds a link keeps it.
TEST_F(Sequences, TheColumnTaggerGathersFromAllRowsAndTagsWithinItsLimit) {
    // The lines start at 0, 3, 6, 9, 12 and 15. The links lie on the third, fourth and sixth, all
    // outside the limit of two rows, so the tags on the first two show that gathering ignores the
    // limit.
    MakeStory("aa\rbb\rcc\rdd\ree\rff");
    Place(6, 2, "K1", "K2,K1");
    Place(9, 2, "K2");
    Place(15, 2, "K3");
    // The limit travels inside the type: the number added to kSequenceAuxKeyColumn is the count of
    // rows to tag, and adding nothing means no limit. The first gathered key becomes the link's
    // key and the others its aux keys.
    EXPECT_EQ(Run(kSequenceAuxKeyColumn + 2, 0, 0), 0);
    EXPECT_EQ(LinkAt(0), "K1+K2,K3@aa");
    EXPECT_EQ(LinkAt(3), "K1+K2,K3@bb");
    // This link still lists K1 among its own aux keys. A newly laid one would not, so the cell was
    // left as it was.
    EXPECT_EQ(LinkAt(6), "K1+K2,K1@cc");
    EXPECT_EQ(LinkAt(12), "");

    // With no limit every unassigned cell is tagged; then none is left.
    EXPECT_EQ(Run(kSequenceAuxKeyColumn, 0, 0), 0);
    EXPECT_EQ(LinkAt(12), "K1+K2,K3@ee");
    // The alert is announced before the run that raises it. The check for pending expectations
    // afterwards fails if it never came.
    host::UIScript::ExpectAlert("already holds");
    EXPECT_EQ(Run(kSequenceAuxKeyColumn, 0, 0), 0);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

TEST_F(Sequences, TheAuxKeySourceChoosesWhatIsGathered) {
    // Source 0 takes a link's key and its aux keys, and source 2 the keys without A1. With source
    // 1 K2 alone is gathered, and it becomes the key of the new link.
    struct Case {
        int16 source;
        const char* expected;
    } const cases[] = {
        {0, "K1+A1,K2"},
        {1, "K2"},
        {2, "K1+K2"},
    };
    for (const Case& c : cases) {
        // A fresh story for each case keeps the link laid on "x" by the case before from being
        // gathered or from blocking the new one.
        MakeStory("x\tP1\tP2\r");
        Place(2, 2, "K1", "A1");
        Place(5, 2, "K2");
        gMergePrefs.sequenceAuxKeySource = c.source;
        EXPECT_EQ(Run(kSequenceAuxKeyRows, 0, 0), 0);
        EXPECT_EQ(LinkAt(0), std::string(c.expected) + "@x") << c.source;
    }

    // A row tagger with nothing to gather says so.
    MakeStory("x\ty\r");
    host::UIScript::ExpectAlert("no keys to gather");
    EXPECT_EQ(Run(kSequenceAuxKeyRows, 0, 0), 0);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_EQ(LinkAt(0), "");
}

// A table's cells form the grid; their closing characters stay outside the links.
TEST_F(Sequences, TableCellsFormTheGrid) {
    MakeStory("T");
    const UID table = host::AddTable(fStory.get(), 1, 2, 2);
    InterfacePtr<ITableModel> model(UIDRef(fStory->GetStoryDataBase(), table), UseDefaultIID());
    ASSERT_NE(model, nullptr);
    // The start is looked up at each call, because an insert into one cell moves the text of the
    // cells behind it. A stored position would be stale after the next insert.
    auto cellStart = [&](int32 row, int32 column) {
        InterfacePtr<ITextStoryThread> thread(
            model->QueryTextStoryThread(model->GetGridID(GridAddress(row, column))));
        int32 span = 0;
        return thread->GetTextStart(&span);
    };
    ASSERT_EQ(Insert(fStory.get(), cellStart(1, 1), "Bruno"), kSuccess);
    ASSERT_EQ(Insert(fStory.get(), cellStart(1, 0), "2"), kSuccess);
    ASSERT_EQ(Insert(fStory.get(), cellStart(0, 1), "Anna"), kSuccess);
    ASSERT_EQ(Insert(fStory.get(), cellStart(0, 0), "1"), kSuccess);

    SequenceGrid* grid = nullptr;
    // The last two numbers of the area are the row and column behind it, so (0, 0, 2, 2) covers
    // the whole table of two by two.
    ASSERT_EQ(BuildTableSequenceGrid(model.get(), GridArea(0, 0, 2, 2), &grid, 0), 0);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount, 2);
    EXPECT_EQ(grid->rows[1].cellCount, 2);
    EXPECT_EQ(grid->rows[1].cells[1].separator, 1);
    // The cells hold positions in the story, so a grid built from a table is applied through the
    // same call, and with the same story, as one built from text.
    EXPECT_EQ(ApplySequence(fStory.get(), grid, &fTemplate, kSequenceText, 0, 1, 0), 0);
    FreeSequenceGrid(grid);
    EXPECT_EQ(LinkAt(cellStart(0, 1)), "1@Anna");
    EXPECT_EQ(LinkAt(cellStart(1, 1)), "2@Bruno");

    // An area past the table builds nothing; the text sequence over the story passes the table over.
    ASSERT_EQ(BuildTableSequenceGrid(model.get(), GridArea(0, 0, 3, 2), &grid, 0), 0);
    // The status is 0 although no grid was made, so a caller has to look at the pointer before
    // using it.
    EXPECT_EQ(grid, nullptr);
    ASSERT_EQ(BuildTextSequenceGrid(fStory.get(), 0, fStory->TotalLength(), &grid, 0), 0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount, 1);
    FreeSequenceGrid(grid);
}
} // namespace
