// What the lower layers meet when no user interface has filled the interfaces they reach it through: no
// dialog can be shown, so each answers as a cancelled one and nothing goes on as if the user had
// confirmed; and the progress routine drives the display installed, only when asked to show.
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/interfaces/LVTRProgress.h"

#include "PascalString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
TEST(UserInterfaceReach, WithoutTheDialogsEachDialogAnswersAsCancelled) {
    ILVTRDialogs& dialogs = LVTRDialogs();

    PStr name("Kept");
    EXPECT_EQ(dialogs.ShowGetNameDialog(PMString("Name", PMString::kNoTranslate), 0, 1, 32, name,
                                        sizeof name.bytes),
              1);
    EXPECT_EQ(name.Text(), "Kept");

    uint8 reindex = 1;
    EXPECT_EQ(dialogs.RunVerifyDataFileDialog(&reindex), 1);
    EXPECT_EQ(reindex, 0) << "no rebuild was asked for";

    int32 copies = 3;
    PMString field("Count", PMString::kNoTranslate);
    EXPECT_EQ(dialogs.RunRecordDuplicationDialog(&copies, &field), 1);
    EXPECT_EQ(copies, 3);

    int16 status = 0;
    dialogs.RunChartTagSettingsDialog(&status);
    EXPECT_EQ(status, 1);
    PStr pages("1,2,9");
    status = 0;
    dialogs.RunPageNumberWarningDialog(pages, PStr("1,2,3"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(pages.Text(), "") << "a cancelled warning leaves no page list to go on with";

    PMString text("value", PMString::kNoTranslate);
    bool16 cancelled = kFalse;
    EXPECT_EQ(dialogs.EditDataStringInDialog(&text, PMString(), &cancelled), -1);
    EXPECT_EQ(text, PMString("value", PMString::kNoTranslate));

    EXPECT_EQ(dialogs.RunLabelSortDialog(nullptr), 1);
    EXPECT_EQ(dialogs.RunPreflightReportDialog(kPreflightReportInformationMode), 1);
    EXPECT_EQ(dialogs.ReportDialogWasCancelled(), 1);
    EXPECT_EQ(dialogs.ProcessDocumentDialogWasCancelled(), 1);
    EXPECT_EQ(dialogs.RunIDTagsPreviewDialog(), kFalse);
    EXPECT_EQ(dialogs.IsDataPreviewOpen(), kFalse);
}

// Records what ShowProgress hands the display.
class RecordedProgress final : public ILVTRProgress {
public:
    std::vector<std::string> calls;
    void Show(ConstStringPtr message, int16 position, uint8 cancel, uint8 dialogKind) override {
        calls.push_back(FromPString(message) + " " + std::to_string(position) + " " + std::to_string(cancel) +
                        " " + std::to_string(dialogKind));
    }
};

TEST(UserInterfaceReach, ProgressDrivesTheInstalledDisplayOnlyWhenShownAndPassesTheStatusOn) {
    const PStr reading("Reading");
    EXPECT_EQ(ShowProgress(reading, 0, 1, 1, 7, 1), 7) << "without a display the status still passes";

    RecordedProgress display;
    ASSERT_EQ(UseLVTRProgress(&display), nullptr);
    EXPECT_EQ(ShowProgress(reading, 0, 1, 1, 3, 1), 3);
    EXPECT_EQ(ShowProgress(reading, 40, 0, 1, 4, 0), 4);
    EXPECT_EQ(ShowProgress(reading, -1, 1, 0, 5, 0), 5);
    EXPECT_EQ(UseLVTRProgress(nullptr), &display);
    EXPECT_EQ(ShowProgress(reading, 50, 1, 1, 6, 0), 6);

    EXPECT_EQ(display.calls, (std::vector<std::string>{"Reading 0 1 1", "Reading -1 0 0"}));
}
} // namespace
