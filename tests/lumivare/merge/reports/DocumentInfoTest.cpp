// The document information as JSON: its pieces to the byte in both forms, the name of a document
// never saved, control characters escaped, and a whole text over a tagged story with a rules plug-in
// answering, read back by a JSON parser; the error words of a missing definition, an absent rules
// plug-in and a failing reference request, which write nothing.
#include "FakeRuleSet.h"
#include "foundation/LVTRGlobals.h"
#include "merge/pull/PullFixture.h"

#include "IDocument.h"
#include "merge/reports/DocumentInfo.h"
#include "merge/reports/VarLinkReport.h"

#include <rapidjson/document.h>

#include <string>

namespace {
// One DocumentInfo lives in the fixture, and Write renders it as it stands, so what
// CollectRecordDefinitionInfo puts there shows in the later Write calls of the same test. The
// tests of the whole path call MakeDocumentInfoJson instead, which works from the document
// reference and leaves the fixture's record aside. A rules plug-in answers only where a test has
// made a FakeRuleSet, which therefore has to exist before the call that collects rules.
class DocumentInfoJson : public PullFixture {
protected:
    void TearDown() override {
        // The report list is not a member of the fixture, so entries left by a test that stopped
        // halfway would be counted in the next one.
        ClearVarLinkReportList();
        PullFixture::TearDown();
    }
    UIDRef DocumentRef() const { return ::GetUIDRef(document); }
    // The flags come in another order than in WriteDocumentInfoJson, with pretty first: Write(0,
    // 0, 1, 0, 1) is the compact form with the definition part and omit-zero on.
    std::string Write(int16 pretty, int16 wrap = 0, int16 ddf = 0, int16 tags = 0, int16 omitZero = 0) {
        PMString text;
        WriteDocumentInfoJson(DocumentRef(), info, omitZero, wrap, ddf, tags, pretty, &text);
        return text.GetUTF8String();
    }
    DocumentInfo info;
};

TEST_F(DocumentInfoJson, PiecesAreWrittenToTheByte) {
    EXPECT_EQ(Write(0), "\"documentInfo\" : { \"name\" : \"Untitled\" }");
    // Only the last part of the path reaches the JSON.
    InterfacePtr<IDocument>(DocumentRef(), UseDefaultIID())->SetFile(IDFile("/some/folder/x.indd"));
    EXPECT_EQ(Write(0), "\"documentInfo\" : { \"name\" : \"x.indd\" }");
    EXPECT_EQ(Write(1), "\n\"documentInfo\" : \n{ \n\"name\" : \"x.indd\" }\n");
    // Without the wrap flag the text is a bare name and value pair, to be placed inside another
    // object; the outer braces make it a JSON text of its own.
    EXPECT_EQ(Write(0, 1), "{ \"documentInfo\" : { \"name\" : \"x.indd\" } }");

    PMString pair;
    // The pair functions append, so the string is cleared between the checks.
    AppendJsonStringPair("name", PMString("a\"b\\c", PMString::kNoTranslate), &pair);
    EXPECT_EQ(pair.GetUTF8String(), "\"name\" : \"a\\\"b\\\\c\"");
    pair.Clear();
    AppendJsonStringPair("name", PMString("a\tb\x1F", PMString::kNoTranslate), &pair);
    EXPECT_EQ(pair.GetUTF8String(), "\"name\" : \"a\\u0009b\\u001F\"");
    pair.Clear();
    AppendJsonNumberPair("fieldNumber", 3, &pair);
    EXPECT_EQ(pair.GetUTF8String(), "\"fieldNumber\" : 3");

    ASSERT_EQ(CollectRecordDefinitionInfo(&info, nullptr, 5), 5) << "a failed status asks nothing";
    int16 error = 0;
    // A plug-in with no rules is no error, unlike an absent one: the error word stays 0 and the
    // rules list is written empty.
    FakeRuleSet rules({});
    ASSERT_EQ(CollectRecordDefinitionInfo(&info, &error, noErr), noErr);
    ASSERT_EQ(error, 0);
    // No text is tagged and no rule refers to a link, so omit-zero leaves variableLinks empty, but
    // the list itself is still written.
    EXPECT_EQ(Write(0, 0, 1, 0, 1),
              "\"documentInfo\" : { \"name\" : \"x.indd\", \"ddf\" : { \"name\" : \"Catalog\", "
              "\"variableLinks\" : [  ], \"rules\" : [  ] } }");
}

TEST_F(DocumentInfoJson, CountsLinksRulesAndReferencesOfATaggedDocument) {
    // "Name" and "name" are one link in two letter cases, so the link Name must count two criteria
    // references to Upper. The tab in the second rule name has to survive escaping and parsing.
    FakeRuleSet rules({{"Upper", kLinkRuleType, {"Name", "name"}, {"City1"}},
                       {"Tab\tRule", kBoxRuleType, {"Price"}, {}},
                       {"Unused", kPageRuleType, {}, {}}});
    InterfacePtr<ITextModel> story = FramedStory("Anna lives in Oslo");
    dbLinkRec name = Link("Name", "1");
    SetPString(name.ruleName, sizeof name.ruleName, "Upper");
    ASSERT_EQ(TagLink(story.get(), 0, 4, name), kSuccess);
    // Oslo starts at index 14 of the story and is four characters long.
    ASSERT_EQ(TagLink(story.get(), 14, 4, Link("City1", "1")), kSuccess);
    // No tag in the story carries this rule, so its count of 1 further down can come only from the
    // entry the plug-in reports.
    RuleTagReportEntry tag{};
    SetPString(tag.ruleName, sizeof tag.ruleName, "Tab\tRule");
    tag.ruleType = kBoxRuleType;
    SetPString(tag.statusText, sizeof tag.statusText, "OK");
    rules.tags.push_back(tag);

    for (int16 pretty : {0, 1}) {
        PMString text;
        // Wrapping is on because the parser needs a complete object; omit-zero is off so that
        // unused links and rules stay in the lists.
        ASSERT_EQ(MakeDocumentInfoJson(DocumentRef(), 0, 1, 1, 1, pretty, &text), 0);
        const std::string json = text.GetUTF8String();
        rapidjson::Document parsed;
        parsed.Parse(json.c_str());
        ASSERT_FALSE(parsed.HasParseError()) << json;
        const auto& ddf = parsed["documentInfo"]["ddf"];
        EXPECT_STREQ(ddf["name"].GetString(), "Catalog");
        const auto& links = ddf["variableLinks"];
        ASSERT_TRUE(links.IsArray());
        // An empty list would pass the loop without a single check, so the flag proves that Name
        // was there.
        bool sawName = false;
        for (const auto& link : links.GetArray()) {
            const std::string linkName = link["name"].GetString();
            EXPECT_STREQ(link["sqlFragment"].GetString(), "");
            EXPECT_STREQ(link["httpFragment"].GetString(), "");
            if (linkName == "Name") {
                sawName = true;
                EXPECT_EQ(link["fieldNumber"].GetInt(), 2);
                EXPECT_EQ(link["textLinkRefCount"].GetInt(), 1);
                ASSERT_EQ(link["ruleRefs"].Size(), 1u);
                EXPECT_STREQ(link["ruleRefs"][0]["name"].GetString(), "Upper");
                EXPECT_EQ(link["ruleRefs"][0]["criteriaRefCount"].GetInt(), 2);
                EXPECT_EQ(link["ruleRefs"][0]["actionRefCount"].GetInt(), 0);
            } else if (linkName == "City1") {
                EXPECT_EQ(link["textLinkRefCount"].GetInt(), 1);
                ASSERT_EQ(link["ruleRefs"].Size(), 1u);
                EXPECT_EQ(link["ruleRefs"][0]["actionRefCount"].GetInt(), 1);
            } else if (linkName == "Price") {
                ASSERT_EQ(link["ruleRefs"].Size(), 1u);
                EXPECT_STREQ(link["ruleRefs"][0]["name"].GetString(), "Tab\tRule");
            } else {
                // Links that no rule mentions are still listed, with an empty ruleRefs.
                EXPECT_EQ(link["ruleRefs"].Size(), 0u) << linkName;
            }
        }
        EXPECT_TRUE(sawName);
        const auto& ruleList = ddf["rules"];
        ASSERT_EQ(ruleList.Size(), 3u);
        // The rules keep the plug-in's index order, and kBoxRuleType is written as "Frame".
        EXPECT_STREQ(ruleList[0]["type"].GetString(), "Link");
        EXPECT_EQ(ruleList[0]["refCount"].GetInt(), 1);
        EXPECT_STREQ(ruleList[1]["type"].GetString(), "Frame");
        EXPECT_EQ(ruleList[1]["refCount"].GetInt(), 1);
        EXPECT_STREQ(ruleList[2]["type"].GetString(), "Page");
        EXPECT_EQ(ruleList[2]["refCount"].GetInt(), 0);

        const auto& tags = parsed["documentInfo"]["tagsReport"];
        // The two tagged links come in text order, Anna's Name before Oslo's City1.
        ASSERT_EQ(tags["variableLinks"].Size(), 2u);
        const auto& first = tags["variableLinks"][0];
        EXPECT_STREQ(first["name"].GetString(), "Name");
        EXPECT_STREQ(first["ruleName"].GetString(), "Upper");
        EXPECT_STREQ(first["type"].GetString(), "Text");
        EXPECT_STREQ(first["status"].GetString(), "OK");
        EXPECT_STREQ(first["page"].GetString(), "1");
        EXPECT_STREQ(first["pageType"].GetString(), "Document");
        ASSERT_EQ(tags["rules"].Size(), 1u);
        EXPECT_STREQ(tags["rules"][0]["name"].GetString(), "Tab\tRule");
        EXPECT_STREQ(tags["rules"][0]["type"].GetString(), "Frame");
        // Entries left over from the compact pass would add to the two links expected in the
        // pretty pass.
        EXPECT_EQ(CountVarLinkReportEntries(), 0) << "the report list is emptied";
    }

    PMString text("kept", PMString::kNoTranslate);
    ASSERT_EQ(MakeDocumentInfoJson(DocumentRef(), 1, 0, 1, 0, 0, &text), 0);
    // This text is not wrapped, so it is searched as a string instead of parsed.
    EXPECT_EQ(text.GetUTF8String().find("\"Unused\""), std::string::npos)
        << "omit-zero leaves unused rules out";
    EXPECT_NE(text.GetUTF8String().find("\"Upper\""), std::string::npos);
}

TEST_F(DocumentInfoJson, FailuresAnswerTheirErrorWordAndWriteNothing) {
    PMString text("kept", PMString::kNoTranslate);
    // No FakeRuleSet exists yet, so nothing answers for the rules.
    EXPECT_EQ(MakeDocumentInfoJson(DocumentRef(), 0, 0, 1, 1, 0, &text), kDocumentInfoNoRules);
    EXPECT_EQ(text.GetUTF8String(), "kept");
    {
        FakeRuleSet rules({{"Upper", kLinkRuleType, {"Name"}, {}}});
        // The plug-in's own -3 is replaced by a fixed error word, while the -7 of the tag report
        // below comes back unchanged.
        rules.referencesStatus = -3;
        InterfacePtr<ITextModel> story = FramedStory("Anna");
        dbLinkRec name = Link("Name", "1");
        SetPString(name.ruleName, sizeof name.ruleName, "Upper");
        ASSERT_EQ(TagLink(story.get(), 0, 4, name), kSuccess);
        EXPECT_EQ(MakeDocumentInfoJson(DocumentRef(), 0, 0, 1, 1, 0, &text), kDocumentInfoReferencesFailed);
        // The references have to succeed again, or their failure would be answered before the tag
        // report's.
        rules.referencesStatus = 0;
        rules.tagsStatus = -7;
        EXPECT_EQ(MakeDocumentInfoJson(DocumentRef(), 0, 0, 1, 1, 0, &text), -7);
        EXPECT_EQ(text.GetUTF8String(), "kept");
    }
    // A zero length byte empties the Pascal string. No rule set is in scope here either, so the
    // missing definition is reported ahead of the missing plug-in.
    GetCurrentDefinitionName()[0] = 0;
    EXPECT_EQ(MakeDocumentInfoJson(DocumentRef(), 0, 0, 1, 1, 0, &text), kDocumentInfoNoDefinition);
    EXPECT_EQ(text.GetUTF8String(), "kept");
}
} // namespace
