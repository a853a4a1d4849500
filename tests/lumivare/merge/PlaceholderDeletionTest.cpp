// The question before a placeholder without data is deleted: when it is not asked at all, when it is
// answered without asking, and the answers a user gave for the rest of the merge.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "UIScript.h"

#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/PlaceholderDeletion.h"
#include "portability/TLWPascalStrings.h"

#include <string>

// Both tests steer `AskDeletePlaceholder` through the globals `gMergeState` and `gMergePrefs`, so
// the setup resets these and the dialog script first.
class PlaceholderDeletion : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        SetPrefsDefaults(0);
        InitMergeState();
        host::UIScript::Reset();
    }
    void TearDown() override {
        InitMergeState();
        // The preferences are global and outlive the test, so the merge type that the tests change
        // is put back here.
        gMergePrefs.mergeType = kMergeBuildDocument;
        InProgramLumivare::TearDown();
    }
};

// The rows pin the order of precedence. With asking off, or in a preview that can be undone, the
// held answer 1 (keep) is overruled and 2 (delete) comes back. A held answer counts only after
// those checks, and a value outside 1 to 3, such as 7, becomes 3.
TEST_F(PlaceholderDeletion, AnswersByTheMergeAndThePreferences) {
    struct Case {
        const char* label;
        int16 singlePage;
        uint8 ask;
        MergeType type;
        uint8 previewUndo;
        int32 dontAsk;
        int32 given; // the answer the merge holds
        int16 result;
        int16 answer;
    } cases[] = {
        {"a merge of several page sets deletes without a question", 0, 1, kMergeBuildDocument, 0, 1, 1, 0, 9},
        {"asking is off: delete", 1, 0, kMergeCurrentDocument, 0, 1, 1, 1, 2},
        {"a preview that can be undone: delete", 1, 1, kMergePreview, 1, 1, 1, 1, 2},
        {"the user's keep, for the rest of the merge", 1, 1, kMergePreview, 0, 1, 1, 1, 1},
        {"the user's delete", 1, 1, kMergeCurrentDocument, 0, 1, 2, 1, 2},
        {"the user's replace", 1, 1, kMergeCurrentDocument, 0, 1, 3, 1, 3},
        {"any other answer replaces", 1, 1, kMergeCurrentDocument, 0, 1, 7, 1, 3},
    };
    ExtractionRecord extraction{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gMergeState.singlePage = c.singlePage;
        gMergePrefs.askBeforeDeletingPlaceholders = c.ask;
        gMergePrefs.mergeType = c.type;
        gMergePrefs.protectDataPreview = c.previewUndo;
        gMergeState.placeholderDontAsk = c.dontAsk;
        gMergeState.placeholderAnswer = c.given;
        // 9 is no valid answer, so the first row, which returns 0, also proves that the caller's
        // variable is left untouched.
        int16 answer = 9;
        EXPECT_EQ(AskDeletePlaceholder(&answer, &extraction, PStr("1")), c.result);
        EXPECT_EQ(answer, c.answer);
    }
    // The state of the last row would give result 1, so the 0 comes from the null answer pointer
    // alone.
    EXPECT_EQ(AskDeletePlaceholder(nullptr, &extraction, nullptr), 0);
}

TEST_F(PlaceholderDeletion, TheDialogReadsTheLinkAndPage) {
    gMergeState.singlePage = 1;
    gMergePrefs.askBeforeDeletingPlaceholders = 1;
    gMergePrefs.mergeType = kMergeCurrentDocument;
    // With this flag at 0 the held answer 1 is not used, and the dialog has to run.
    gMergeState.placeholderDontAsk = 0;
    gMergeState.placeholderAnswer = 1;
    ExtractionRecord extraction{};
    TLWCopyPStringMax(extraction.name, PStr("City"), sizeof(Str31));
    int16 answer = 0;
    // The script has to be queued before the call, since the dialog opens and closes inside it.
    host::UIScript::ExpectDialog(kLVTRPluginID, kDeletePlaceholderDialogRsrcID,
                                 {Act(host::DialogAction::kPress, WidgetID{0x1B9DC9})});
    EXPECT_EQ(AskDeletePlaceholder(&answer, &extraction, PStr("Page 3")), 1);
    EXPECT_EQ(answer, kPlaceholderReplace);
    EXPECT_TRUE(host::UIScript::Failures().empty());
    // Pascal strings carry their length in byte 0 and their characters from byte 1, without
    // relying on a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gDeletePlaceholderQuestion.fieldName + 1),
                          gDeletePlaceholderQuestion.fieldName[0]),
              "City");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gDeletePlaceholderQuestion.pageName + 1),
                          gDeletePlaceholderQuestion.pageName[0]),
              "Page 3");
    EXPECT_EQ(gDeletePlaceholderQuestion.answer, nullptr) << "the answer words are lent only while it runs";
}
