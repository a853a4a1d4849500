// The rules plug-in's support helpers: text conversions and string helpers, alerts by kind and with
// parameters, and lookups in a document.
#include "engine/RulesSupport.h"
#include "HostDocuments.h"
#include "HostFixture.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IMasterSpreadList.h"
#include "ISpread.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "UIScript.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
TEST(RulesSupportText, ConvertToUTF8InPlaceStaysWithinTheBufferAndCutsAtACharacter) {
    struct Case {
        const char* what;
        std::string platform;
        int32 size;
        int16 flag;
        std::string expected;
    };
    // Each of these bytes grows to two in UTF-8. In 2050 bytes, 1024 characters take 2048 and the
    // NUL one more; another character would need 2051. So 1024 are kept, which is what twoByteRun
    // holds.
    const std::string accented(2049, '\xE9');
    std::string twoByteRun;
    for (int i = 0; i < 1024; ++i)
        twoByteRun += "\xC3\xA9";
    // The size includes the NUL. With 4 bytes, "a" and one accented letter take 3 and the NUL the
    // fourth, so the second letter is dropped whole. "abcd" fills its buffer without a NUL and
    // loses its last letter to make room for one. With flag 0 the bytes stay as they are.
    const Case cases[] = {
        {"plain text", "plain", 16, 1, "plain"},
        {"accents", "caf\xE9 \x80", 16, 1, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"2049 accented bytes in 2050", accented, 2050, 1, twoByteRun},
        {"a character that would not leave room for the NUL", "a\xE9\xE9", 4, 1, "a\xC3\xA9"},
        {"a buffer without a NUL", "abcd", 4, 1, "abc"},
        {"flag 0", "caf\xE9", 16, 0, "caf\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly `size` bytes: ASan sees every write past them.
        std::vector<char> buffer(static_cast<size_t>(c.size), '\0');
        std::memcpy(buffer.data(), c.platform.data(), std::min(c.platform.size(), buffer.size()));
        ConvertToUTF8InPlace(buffer.data(), c.size, c.flag);
        // The search for the NUL is bounded by the buffer, so a result without one fails the
        // comparison and does not read past the end.
        EXPECT_EQ(std::string(buffer.data(), strnlen(buffer.data(), buffer.size())), c.expected);
    }
}

TEST(RulesSupportText, StringHelpers) {
    PStr text("");
    // The limit includes the three dots: of 6 characters, three come from the text. The limit is
    // for the whole string, but nothing is cut as long as it fits.
    AppendCStringEllipsized(text, "abcdefghij", 6);
    EXPECT_EQ(text.Text(), "abc...");
    PStr kept("ab");
    AppendCStringEllipsized(kept, "cd", 6);
    EXPECT_EQ(kept.Text(), "abcd");
    PStr unlimited("ab");
    AppendCStringEllipsized(unlimited, "cdefgh", 3);
    EXPECT_EQ(unlimited.Text(), "abcdefgh") << "a limit below 4 cuts nothing";

    PMString message("^0 and ^1, ^2 and ^0", PMString::kNoTranslate);
    const PMString zero("Z", PMString::kNoTranslate), two("T", PMString::kNoTranslate);
    // A null parameter leaves its mark in the text, here ^1. Each parameter replaces only the
    // first of its marks, which is why the second ^0 stays.
    ReplaceCaretParams(message, &zero, nullptr, &two);
    EXPECT_EQ(message.GetUTF8String(), "Z and ^1, T and ^0");

    struct TokenCase {
        const char* text;
        int32 start, end;
        int32 count;
        const char* result;
    };
    // The count is not the number of marks removed: the first row loses three "<<" and returns 2,
    // the second loses two and returns 1. Start 3 skips the mark at 0. The end is exclusive and
    // refers to the original text: in the third row the second mark stands at 6 and stays. A mark
    // before neither token is left alone.
    const TokenCase tokens[] = {{"<<A x <<B y <<A", 0, 100, 2, "A x B y A"},
                                {"<<A x <<B y <<A", 3, 100, 1, "<<A x B y A"},
                                {"<<A x <<A", 0, 6, 1, "A x <<A"},
                                {"<<C", 0, 10, 0, "<<C"}};
    for (const TokenCase& t : tokens) {
        SCOPED_TRACE(t.text);
        PMString s(t.text, PMString::kNoTranslate);
        EXPECT_EQ(RemoveTokenPairs(s, PMString("<<", PMString::kNoTranslate),
                                   PMString("A", PMString::kNoTranslate),
                                   PMString("B", PMString::kNoTranslate), t.start, t.end),
                  t.count);
        EXPECT_EQ(s.GetUTF8String(), t.result);
    }

    // Only the given number of characters is compared: the first two are equal, and the third
    // pair, c and X, makes the difference.
    EXPECT_EQ(ComparePrefix("abcd", "abXd", 2), 0);
    EXPECT_EQ(ComparePrefix("abcd", "abXd", 3), -1);
    for (int16 op = 0; op <= 34; ++op)
        EXPECT_EQ(IsListOperator(op), op >= 11 && op <= 20) << op;
    PMString line("a", PMString::kNoTranslate);
    AppendLineFeed(line);
    EXPECT_EQ(line.GetUTF8String(), "a\n");
    PStr copied;
    CopyPMStringToPascal(PMString("abcdef", PMString::kNoTranslate), copied, 4);
    EXPECT_EQ(copied.Text(), "abcd");
}

class RulesSupport : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(RulesSupport, AlertsHaveTheButtonsOfTheirKindAndTakeParameters) {
    host::UIScript::ExpectAlert("One button", "OK");
    // The result is the number of the pressed button, counted from 1 in the order of the kind's
    // name, so Cancel is 3 here. An unknown kind gives 0, and no alert is announced for it.
    EXPECT_EQ(ShowAlertByKind(PStr("One button"), kAlertKindOK), 1);
    host::UIScript::ExpectAlert("Three buttons", "Cancel");
    EXPECT_EQ(ShowAlertByKind(PStr("Three buttons"), kAlertKindYesNoCancel), 3);
    EXPECT_EQ(ShowAlertByKind(PStr("Unknown kind"), 12345), 0);

    // Parameters count from ^1 here, and a null one is replaced by nothing, which leaves the space
    // before the question mark. ReplaceCaretParams differs in both: it counts from ^0 and keeps
    // the mark of a null parameter.
    host::UIScript::ExpectAlert("Delete A and B ?", "Yes");
    EXPECT_TRUE(ConfirmYesNoParams(PStr("Delete ^1 and ^2 ^3?"), PStr("A"), PStr("B"), nullptr, 0));
    host::UIScript::ExpectAlert("Keep B", "No");
    EXPECT_FALSE(ConfirmYesNoParams(PStr("Keep ^2"), PStr("A"), PStr("B"), nullptr, 1));
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

TEST_F(RulesSupport, LooksUpLayersPagesAndParentPagesOfADocument) {
    host::NewDocumentSettings settings;
    settings.pages = 2;
    IDocument* document = host::NewDocument(settings);
    ASSERT_TRUE(document);
    host::AddLayer(document, PMString("Back", PMString::kNoTranslate));
    host::AddLayer(document, PMString("Front", PMString::kNoTranslate));
    int32 index = -5;
    // The result is false when the layer is found and true when it is not, so a caller must not
    // read it as "found". The index is above 0 for a found layer and 0 for none; the starting -5
    // shows that it is written.
    EXPECT_FALSE(FindLayerByName(document, PStr("Front"), &index));
    EXPECT_GT(index, 0);
    EXPECT_TRUE(FindLayerByName(document, PStr("Missing"), &index));
    EXPECT_EQ(index, 0);

    // Pages are counted from 0, so the second of the two pages is 1, and 2 gives an invalid UID.
    EXPECT_TRUE(GetNthPageUID(document, 1).IsValid());
    EXPECT_FALSE(GetNthPageUID(document, 2).IsValid());

    const UID parent = host::AddMasterSpread(document, PMString("B-Parent", PMString::kNoTranslate), 2);
    // Instantiate returns a reference that belongs to the caller; the InterfacePtr takes it over
    // and releases it.
    InterfacePtr<ISpread> spread(
        static_cast<ISpread*>(GetDataBase(document)->Instantiate(parent, IID_ISPREAD)));
    ASSERT_TRUE(spread);
    int32 spreadIndex = -1, pageIndex = -1;
    EXPECT_TRUE(FindParentPageIndex(document, spread->GetNthPageUID(1), &spreadIndex, &pageIndex));
    // Both indexes start at 0: the added parent spread comes after the one the new document
    // already has, and the page asked for is the second of its two.
    EXPECT_EQ(spreadIndex, 1);
    EXPECT_EQ(pageIndex, 1);
    // An ordinary page of the document lies on no parent spread, so the search has to fail for it.
    EXPECT_FALSE(FindParentPageIndex(document, GetNthPageUID(document, 0), &spreadIndex, &pageIndex));
    host::CloseDocument(document);
}

TEST_F(RulesSupport, CountsTheFrontDocumentsStylesAndSwatchesOrTheApplications) {
    // This host keeps styles with documents only: without one there is no list to count.
    EXPECT_EQ(CountParagraphStyles(), -1);
    // With a document open, the counts come from it. The styles are checked for a minimum only,
    // the swatches for the exact number.
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_TRUE(document);
    EXPECT_GE(CountCharacterStyles(), 1) << "the root style is always there";
    EXPECT_EQ(CountSwatches(), 6) << "None, Paper, Black, Cyan, Magenta and Yellow";
    host::CloseDocument(document);
}
} // namespace
