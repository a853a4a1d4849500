// The progress routine and its dialog (view 250): opened, advanced, closed, and forgotten once the user
// has cancelled it; the status always passes through.
#include "InProgramLumivare.h"

#include "IControlView.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UserActions.h"
#include "foundation/interfaces/LVTRProgress.h"

namespace {
// Drives ShowProgress and UpdateProgressByKey in a running session and checks the effect from
// outside, through the dialog manager, the described widgets and the host's event log. Shown reads
// the widgets of the open dialog and State builds the lines they should give, so a test compares
// whole states at once. The dialog outlives a single call, which makes the order of calls matter:
// a start at position 0 opens it, later positions advance it and a negative one closes it.
constexpr WidgetID kMessageWidget{0x1B9C4E};
constexpr WidgetID kBarWidget{0x1B9C50};

// Pascal strings: the leading byte is the length, 7 for both words, so a change of text needs a
// change of that byte too.
const unsigned char kReading[] = "\x07Reading";
const unsigned char kWriting[] = "\x07Writing";

class Progress : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }

    static InterfacePtr<IDialogMgr> Manager() {
        return InterfacePtr<IDialogMgr>(GetExecutionContextSession(), UseDefaultIID());
    }
    // The open progress dialog (uncounted), or null.
    static IDialog* Dialog() {
        IDialog* front = Manager()->GetFrontDialog();
        // Another dialog in front counts as no progress dialog, because only the front one is
        // looked at.
        return front && front->GetViewNumber() == 250 ? front : nullptr;
    }
    // What the user sees: the message line, the bar and the Cancel button.
    static std::vector<std::string> Shown() {
        // Needs the dialog to be open; the tests assert Dialog() before their first call.
        InterfacePtr<IPanelControlData> widgets(Dialog(), UseDefaultIID());
        std::vector<std::string> lines;
        for (WidgetID id : {kMessageWidget, kBarWidget, kCancelButton_WidgetID})
            lines.push_back(host::DescribeWidget(widgets->FindWidget(id)));
        return lines;
    }
    // Here bar is the value after limiting to 0..100, not the position passed to ShowProgress.
    static std::vector<std::string> State(const std::string& message, int32 bar, bool cancel) {
        return {"widget 0x1B9C4E static-text " + host::QuoteForRecord(message),
                "widget 0x1B9C50 progress-bar " + std::to_string(bar) + " of 0..100",
                std::string("widget 0xFE0102 button \"Cancel\"") + (cancel ? "" : " disabled")};
    }
};

TEST_F(Progress, OpensAdvancesAndCloses) {
    EXPECT_EQ(ShowProgress(kReading, 0, 1, 1, 7, 1), 7);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetDialogType(), IDialog::kMovableModal);
    EXPECT_EQ(Shown(), State("Reading", 0, true));

    struct Step {
        const unsigned char* message;
        int16 position;
        uint8 cancel;
        int16 status;
        int32 bar;
    };
    // The bar stops at 100, so position 250 expects 100. The status column mixes negative, zero
    // and positive values to show that each comes back unchanged.
    const Step steps[] = {
        {kWriting, 50, 0, -3, 50},
        {kReading, 100, 1, 0, 100},
        {kReading, 250, 0, 5, 100},
        {kWriting, 1, 1, 0, 1},
        // A second start takes the new message and starts the bar again.
        {kWriting, 0, 0, 0, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(ShowProgress(s.message, s.position, 1, s.cancel, s.status, 1), s.status);
        // The message is told apart by address, which works because the table stores the same two
        // arrays.
        EXPECT_EQ(Shown(), State(s.message == kReading ? "Reading" : "Writing", s.bar, s.cancel != 0))
            << s.position;
    }
    // Still one dialog after the second start at position 0, so that start reused the open one.
    EXPECT_EQ(Manager()->CountOpenDialogs(), 1);

    EXPECT_EQ(ShowProgress(kReading, -1, 1, 0, 9, 1), 9);
    EXPECT_EQ(Manager()->CountOpenDialogs(), 0);
    // Closing with nothing open still returns the status, and the event list below holds a single
    // close.
    EXPECT_EQ(ShowProgress(kReading, -1, 1, 0, 9, 1), 9);
    EXPECT_EQ(host::UIScript::Events(), (std::vector<std::string>{
                                            "dialog 0x1B9B00 view 250 \"Progress\" opened",
                                            "dialog 0x1B9B00 view 250 \"Progress\" closed -> closed",
                                        }));
}

TEST_F(Progress, NothingHappensWithoutTheShowFlagOrAnOpenDialog) {
    EXPECT_EQ(ShowProgress(kReading, 0, 0, 1, 3, 1), 3);
    EXPECT_EQ(ShowProgress(kReading, 50, 1, 1, 4, 1), 4);
    // The cast gives -32768, a second closing position beside -1; here there is nothing to close.
    EXPECT_EQ(ShowProgress(kReading, static_cast<int16>(0x8000), 1, 1, 5, 1), 5);
    EXPECT_EQ(Manager()->CountOpenDialogs(), 0);
    EXPECT_TRUE(host::UIScript::Events().empty());

    // Open, the show flag off still does nothing.
    EXPECT_EQ(UpdateProgressByKey("0x1B9B00kLVTRErrStr87Key", 0, 1, 0, 0, 0), 0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetDialogType(), IDialog::kModeless);
    EXPECT_EQ(Shown(),
              State("The name is too long. Shorten it so that it fits the field. (error 87)", 0, false));
    ShowProgress(kWriting, 80, 0, 1, 0, 0);
    ShowProgress(kWriting, -1, 0, 1, 0, 0);
    EXPECT_EQ(Shown(),
              State("The name is too long. Shorten it so that it fits the field. (error 87)", 0, false));
    ShowProgress(kWriting, static_cast<int16>(0x8000), 1, 1, 0, 0);
    EXPECT_EQ(Manager()->CountOpenDialogs(), 0);
}

TEST_F(Progress, ADialogTheUserCancelledIsForgotten) {
    ShowProgress(kReading, 0, 1, 1, 0, 0);
    std::string problem;
    // The press goes through the host like a user's click, so the dialog closes without a closing
    // call to ShowProgress.
    ASSERT_TRUE(host::UserPress(
        InterfacePtr<IPanelControlData>(Dialog(), UseDefaultIID())->FindWidget(kCancelButton_WidgetID),
        &problem))
        << problem;
    EXPECT_EQ(Manager()->CountOpenDialogs(), 0);
    // An advance after the cancel must not bring the dialog back; only a start at position 0 may.
    EXPECT_EQ(ShowProgress(kReading, 50, 1, 1, 2, 0), 2);
    EXPECT_EQ(Manager()->CountOpenDialogs(), 0);

    // The next start opens a new one.
    ShowProgress(kWriting, 0, 1, 0, 0, 0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Shown(), State("Writing", 0, false));
    ShowProgress(kWriting, -1, 1, 0, 0, 0);
    EXPECT_EQ(host::UIScript::Events().back(), "dialog 0x1B9B00 view 250 \"Progress\" closed -> closed");
}
} // namespace
