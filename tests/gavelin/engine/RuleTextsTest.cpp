// The texts of rules: names and their lookups, the pieces of a condition's text, link data appended to
// host strings, and the local expander of link references, asking a fake main plug-in ('ZidM') for
// link data (525) and field names (512).
#include "engine/RuleTexts.h"
#include "FakeModule.h"
#include "InProgramGavelin.h"
#include "PascalString.h"
#include "engine/RuleActions.h"
#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {
// The fake in SetUp is registered under this id, so calls addressed to the main plug-in end up in
// its lambda.
constexpr PMIID kValorinModuleIID{0x1B9B08};

std::string UTF8(const PMString& text) {
    return text.GetUTF8String();
}

// The text is a Pascal string: byte 0 holds the length and the characters start at byte 1 without
// a closing NUL, so the result is built from a pointer and a count.
std::string PrefixOf(int16 open, bool connector) {
    Str255 text;
    FormatCriterionPrefix(open, text, connector);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST(RuleTexts, NamesAndTheirLookupsGoBothWays) {
    // Types 3, 12 and 19 have no name and must give a length byte of 0. They are left out of the
    // way back, since an empty name finds no type.
    for (int16 type = 1; type <= 33; ++type) {
        Str255 name;
        ActionTypeToName(type, name);
        const bool unnamed = type == 3 || type == 12 || type == 19;
        EXPECT_EQ(name[0] == 0, unnamed) << type;
        if (!unnamed) {
            EXPECT_EQ(ActionNameToType(name), type);
        }
    }
    // Unlike the action types, the codes 1 to 34 all have names. The way back also proves the
    // names distinct: if two codes shared one, the lookup could return only one of them.
    for (int16 code = 1; code <= 34; ++code) {
        Str255 name;
        OperatorCodeToName(code, name);
        EXPECT_EQ(OperatorNameToCode(name), code);
    }
    // 35 is one past the last code. The buffer is not initialised here, so the call itself has to
    // write the length byte of 0.
    Str255 name;
    OperatorCodeToName(35, name);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(OperatorNameToCode(PStr("ends with any of")), 15);
    EXPECT_EQ(OperatorNameToCode(PStr("Is")), 0) << "names are compared bytewise";
    EXPECT_EQ(ActionNameToType(PStr("")), 0) << "the unnamed types are found by no name";
    EXPECT_EQ(ActionNameToType(PStr("Change Case to:")), 33);
    PMString type;
    GetRuleTypeName(2, type);
    EXPECT_EQ(UTF8(type), "0xE6300kLVTRRuleTypeBoxStringKey");
    GetRuleTypeName(9, type);
    EXPECT_EQ(UTF8(type), "0xE6300kLVTRRuleTypeUnknownStringKey");
    EXPECT_TRUE(type.IsTranslatable());
}

TEST(RuleTexts, CriterionPiecesJoinByOrFromAnOpenCountOfFour) {
    // An open count carries two things. From 4 upwards it means "or" and the brackets are the
    // count less 4: 6 gives "or ((" and 4 gives "or " with no bracket. Below 4 it means "and" with
    // that many brackets. Without a connector nothing is subtracted, so 6 gives six brackets.
    EXPECT_EQ(PrefixOf(6, true), "or ((");
    EXPECT_EQ(PrefixOf(1, true), "and (");
    EXPECT_EQ(PrefixOf(4, true), "or ");
    EXPECT_EQ(PrefixOf(6, false), "((((((") << "the first criterion has no connector";
    Str255 text;
    FormatCriterionSuffix(3, text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), ")))");
    // A length byte cannot hold 300, which would wrap to 44, so the count has to be limited before
    // it is stored.
    FormatCriterionSuffix(300, text);
    EXPECT_EQ(text[0], 255) << "a count beyond the buffer fills it";
    PMString joined("x", PMString::kNoTranslate);
    // The appending form puts a space before the connector: 5 adds " or (" with 5 - 4 = 1 bracket,
    // and 2 adds " and ((".
    AppendCriterionPrefix(5, true, joined);
    AppendCriterionPrefix(2, true, joined);
    EXPECT_EQ(UTF8(joined), "x or ( and ((");
}

TEST(RuleTexts, ConditionActionsAreWrittenByteForByte) {
    auto condition = std::make_unique<ConditionBlock>();
    // Zeroing the whole block matters for more than the unset fields: the 300 characters put into
    // the third action below get their closing NUL from it.
    std::memset(condition.get(), 0, sizeof *condition);
    condition->actionCount = 2;
    condition->actions[0].type = kActionSetData;
    std::strcpy(condition->actions[0].text, "abc");
    condition->actions[1].type = kActionSkipLink;
    PMString text;
    // Both flags are on here and both are off in the second call, whose text starts without "then
    // ". An action that takes no value, such as Skip Link, is written without colon or quotes.
    FormatConditionActions(*condition, true, text, -1, true, UIDRef());
    EXPECT_EQ(UTF8(text), "then Set Data to: \"abc\" and Skip Link");

    condition->actionCount = 3;
    condition->actions[0].type = kActionDataFromLink;
    std::strcpy(condition->actions[0].text, "Name");
    condition->actions[1].type = kActionChangeCase;
    std::strcpy(condition->actions[1].text, "UPPERCASE");
    condition->actions[2].type = kActionShowAlert;
    // The text is longer than what may be shown: of the 300 characters, 254 appear between the
    // quotes.
    std::memset(condition->actions[2].text, 'x', 300);
    // Emptied first, so the comparison below sees only what the second call wrote.
    text.Clear();
    FormatConditionActions(*condition, false, text, -1, false, UIDRef());
    EXPECT_EQ(UTF8(text),
              "Get Data from Link Name: <<Name>> and Change Case to: \"UPPERCASE\" and Show Alert: \"" +
                  std::string(254, 'x') + "\"");
}

TEST(RuleTexts, DataTextIsCutToWholeCharacters) {
    const char five[] = "\xC3\xA5\xC3\xA4\xC3\xB6\xC3\xA9\xC3\xBC"; // five two-byte characters
    PMString text("<", PMString::kNoTranslate);
    // The limit of 3 counts characters and the 10 counts bytes, so six bytes are appended. A cut
    // after three bytes would split the second character.
    AppendDataText(text, five, 10, 3, true);
    EXPECT_EQ(UTF8(text), "<\xC3\xA5\xC3\xA4\xC3\xB6");
    PMString platform;
    AppendDataText(platform, "abc\0def", 7, 10, false);
    EXPECT_EQ(UTF8(platform), "abc") << "a NUL ends the data";
    PMString pascal;
    // The flag tells the encoding of the bytes. The same letter comes once as two UTF-8 bytes and
    // once as the single platform byte E5, and both must end up equal.
    AppendPString(pascal, PStr("\xC3\xA5"), true);
    AppendPString(pascal, PStr("\xE5"), false);
    EXPECT_EQ(UTF8(pascal), "\xC3\xA5\xC3\xA5");
}

// The main plug-in as a fake: links City and Name, fields Zip and City.
class LinkReferences : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        // Two results go back: the block's status says whether the selector was handled at all,
        // and the record's result says how the question went, with -1 for an unknown link or a
        // field past the end.
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID, [this](ModuleCallBlock* block) {
            auto* result = static_cast<ModuleResultRecord*>(block->args);
            auto* data = static_cast<ModuleDataBlock*>(block->data);
            block->status = 0;
            result->result = 0;
            if (block->selector == 525) {
                // The link name arrives as a Pascal string in the same text field that field names
                // are returned in. It is logged with the number passed along, so a test can check
                // who was asked for what.
                const std::string name = FromPString(result->text);
                fAsked += name + "@" + std::to_string(data->numbers[1]) + " ";
                const auto found = fLinks.find(name);
                if (found == fLinks.end()) {
                    result->result = -1;
                    return;
                }
                // The value is handed over in slot 1 as a plain block without a NUL, with its
                // length in numbers[0]. The fake never disposes of the block; that is left to the
                // asker.
                Ptr value = TLWNewPtr(static_cast<uint32>(found->second.size()));
                std::memcpy(value, found->second.data(), found->second.size());
                SetModuleSlot(data->slots, 1, value);
                data->numbers[0] = static_cast<int32>(found->second.size());
            } else if (block->selector == 512) {
                ++fFieldQuestions;
                const int32 field = result->inputNumber;
                // Field numbers start at 0: 0 is Zip, 1 is City, and 2 gets -1, which ends the
                // list. In endless mode each number has a name, F0, F1 and so on, and the end
                // never comes.
                if (fEndlessFields || field < 2) {
                    const std::string name = fEndlessFields ? "F" + std::to_string(field)
                                             : field        ? "City"
                                                            : "Zip";
                    // One byte more than the name's size is copied, for the length byte in front.
                    std::memcpy(result->text, PStr(name), name.size() + 1);
                } else {
                    result->result = -1;
                }
            } else {
                block->status = -1;
            }
        });
    }
    // The fake goes before the host is torn down, in reverse order of SetUp. Its lambda holds a
    // pointer to this fixture, so it must not outlive it.
    void TearDown() override {
        fMain.reset();
        HostFixture::TearDown();
    }

    std::string Expand(const std::string& text, int16* status = nullptr) {
        PMString expanded = PMString::FromUTF8(text, PMString::kNoTranslate);
        const int16 result = ExpandLinkReferences(expanded, 4, PStr("k"), PStr("c"));
        if (status)
            *status = result;
        return UTF8(expanded);
    }

    std::map<std::string, std::string> fLinks{{"City", "Leeds"}, {"Name", "Anna <$City>"}};
    std::string fAsked;
    int fFieldQuestions = 0;
    bool fEndlessFields = false;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

TEST_F(LinkReferences, ReferencesOfOneStyleAreReplacedAndEscapesDropped) {
    // A name known as a field but without link data, such as Zip, stays as text with status 0; a
    // name that is neither gives -1060, yet later references are still replaced. Inserted data is
    // not expanded again, so Name leaves "<$City>" standing. Backslashes are dropped only where
    // the text has an unescaped reference: "\<$City>" alone keeps its own.
    struct Case {
        const char* text;
        const char* expected;
        int16 status;
    } cases[] = {
        {"To <$City>!", "To Leeds!", 0},
        {"<$City> and [$City]", "Leeds and [$City]", 0},
        {"[$City] and [$Zip]", "Leeds and [$Zip]", 0},
        {"\\<$City> <$City>", "<$City> Leeds", 0},
        {"[$City] \\[$City\\]", "Leeds [$City]", 0},
        {"<$City\\> x>", "<$City> x>", -1060},
        {"<$Ci<$City>ty>", "<$CiLeedsty>", 0},
        {"<$Name> again", "Anna <$City> again", 0},
        {"<$Nowhere> <$City>", "<$Nowhere> Leeds", -1060},
        {"<$Zip>", "<$Zip>", 0},
        {"no reference <$City", "no reference <$City", 0},
        {"\\<$City>", "\\<$City>", 0},
        {"<$>", "<$>", -1060},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at 1, which no case expects, so the status compared below must come from the
        // call.
        int16 status = 1;
        EXPECT_EQ(Expand(c.text, &status), c.expected);
        EXPECT_EQ(status, c.status);
    }
    // The cases above have filled the log. After clearing it, one reference must lead to exactly
    // one question, carrying the 4 that Expand passes.
    fAsked.clear();
    Expand("<$City>");
    EXPECT_EQ(fAsked, "City@4 ");
}

TEST_F(LinkReferences, AFieldListThatNeverEndsIsReadNoFurtherThanADefinitionHolds) {
    fEndlessFields = true;
    int16 status = 0;
    EXPECT_EQ(Expand("<$Nowhere>", &status), "<$Nowhere>");
    EXPECT_EQ(status, -1060);
    // For an unknown name the whole field list is searched, and only the limit of 1500 questions
    // ends that search.
    EXPECT_EQ(fFieldQuestions, 1500);
    fFieldQuestions = 0;
    EXPECT_EQ(Expand("<$F7>", &status), "<$F7>");
    EXPECT_EQ(status, 0);
    // F7 is the eighth field counted from 0, so the search stops after questions 0 to 7. The name
    // is a field without link data, hence the unchanged text and status 0.
    EXPECT_EQ(fFieldQuestions, 8);
}
} // namespace
