// The price style dialog (view 261) on the current definition's styles, answered from the UI script: a
// new style made and set up, percentages as the widgets show them, edits of the three parts kept until
// OK, the superior and sized symbol, the only style refused, and a delete that the front document's copy
// of the definitions follows at once, whatever the dialog's end.
#include "DialogActions.h"
#include "UIScript.h"
#include "data/DefinitionFixture.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/DocumentCopyFixture.h"
#include "foundation/LVTRID.h"
#include "ui/dialogs/sources/LVTRPriceStyleDialog.h"

#include <string>
#include <vector>

namespace {
using host::DialogAction;

const DialogAction kOK = Act(DialogAction::kPress, kOKButtonWidgetID);
const DialogAction kCancel = Act(DialogAction::kPress, kCancelButton_WidgetID);
const DialogAction kShow = Act(DialogAction::kShow);

// The state travels as text. The default turns the widget on, and the check price test passes
// "off" to clear it.
DialogAction On(WidgetID widget, const char* state = "on") {
    return Act(DialogAction::kCheck, widget, state);
}
DialogAction Type(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSet, widget, text);
}
DialogAction Press(WidgetID widget) {
    return Act(DialogAction::kPress, widget);
}
// Items count from 0, so Select(kLVTRStylePartWidgetID, 1) brings up the second part. The script
// takes the index as decimal text.
DialogAction Select(WidgetID widget, int index) {
    return Act(DialogAction::kSelect, widget, std::to_string(index));
}

// Each test starts with two styles, "Plain" and "Second", in the current definition. Two are
// needed so that one delete can go through and the next meets the only style left.
class PriceStyles : public DocumentCopyFixture {
protected:
    void SetUp() override {
        DocumentCopyFixture::SetUp();
        for (const char* name : {"Plain", "Second"}) {
            // Value initialisation zeroes the whole record, so apart from its name and checkPrice
            // a style starts with everything off and format 0.
            StyleRecordRequest request{};
            // The name goes in twice: request.name says which style is meant, and record.name is
            // part of what is stored. Store() keeps the two equal in the same way.
            SetPString(request.name, sizeof(Str31), name);
            SetPString(request.record.name, sizeof(Str31), name);
            // With this flag off the dialog disables its part list, and the test that moves
            // between the three parts could not be driven.
            request.record.checkPrice = 1;
            request.operation = kRequestStore;
            ASSERT_EQ(AccessCurrentStyleRecord(&request, noErr), noErr);
        }
        host::UIScript::Reset();
    }

    // Reads the style back from the definition, so a test checks what was stored and not what the
    // dialog showed. It has to use EXPECT, since ASSERT returns without a value and does not
    // compile in a function that returns one. After a failure the record still comes back, with
    // whatever it holds.
    static StyleRecord Style(const char* name) {
        StyleRecordRequest request{};
        SetPString(request.name, sizeof(Str31), name);
        request.operation = kRequestGet;
        EXPECT_EQ(AccessCurrentStyleRecord(&request, noErr), noErr);
        EXPECT_EQ(request.result, 0) << name;
        return request.record;
    }
    // Stores under the record's own name, so a record read with Style() and then changed replaces
    // the one it came from. A failing ASSERT leaves only this helper, and the calling test goes
    // on.
    static void Store(const StyleRecord& record) {
        StyleRecordRequest request{};
        std::memcpy(request.name, record.name, sizeof request.name);
        request.record = record;
        request.operation = kRequestStore;
        ASSERT_EQ(AccessCurrentStyleRecord(&request, noErr), noErr);
    }
    // Queues the answers before opening the dialog, because RunPriceStyleDialog returns only when
    // the dialog has ended. The result is the changed flag, which starts at 0. Without a
    // preselected name the dialog gets a null pointer.
    static int16 Run(std::vector<DialogAction> answers, const char* preselect = nullptr) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRPriceStyleDialogRsrcID, std::move(answers));
        int16 changed = 0;
        EXPECT_TRUE(RunPriceStyleDialog(preselect ? static_cast<ConstStringPtr>(PStr(preselect)) : nullptr,
                                        &changed));
        return changed;
    }
    // Checks both directions: nothing went against the script, and nothing queued was left unused,
    // such as a dialog or alert that did not come up. The streamed front() is evaluated only when
    // the first check fails, so it does not run on an empty list.
    static void ExpectScriptDone() {
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }
    static bool HasEvent(const std::string& part) {
        for (const std::string& event : host::UIScript::Events())
            if (event.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(PriceStyles, ANewStyleSetUpAndStored) {
    IDocument* document = NewDocument("Doc");
    ASSERT_NE(document, nullptr);
    // The dialogs are queued in the order they open. Pressing New brings up view 253 while this
    // dialog is still running. Once the name is entered there, the remaining answers here apply to
    // the new style.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRPriceStyleDialogRsrcID,
                                 {Press(kLVTRStyleNewWidgetID), On(kLVTRStyleFormatWidgetIDs[3]),
                                  On(kLVTRStyleCurrencyWidgetID),
                                  Type(kLVTRStyleCurrencyTextWidgetID, "\xe2\x82\xac"),
                                  On(kLVTRStyleAfterWidgetID), On(kLVTRStyleSuperiorWidgetID), kOK});
    host::UIScript::ExpectDialog(kLVTRPluginID, 253,
                                 {Act(DialogAction::kSet, WidgetID{0x1B9B67}, "Euro"), kOK});
    int16 changed = 0;
    EXPECT_TRUE(RunPriceStyleDialog(nullptr, &changed));
    ExpectScriptDone();
    EXPECT_EQ(changed, 1);
    const StyleRecord euro = Style("Euro");
    // The script turned on entry 3 of the format widget table, and the stored format is that same
    // index.
    EXPECT_EQ(euro.part[0].price.format, 3);
    EXPECT_EQ(euro.part[0].currency.enable, 1);
    // The three UTF-8 bytes typed for the symbol are stored as the single byte 0x80.
    EXPECT_EQ(FromPString(euro.part[0].currency.string), "\x80") << "the euro sign in the platform encoding";
    EXPECT_EQ(euro.part[0].currency.insAfter, 1);
    EXPECT_EQ(euro.part[0].currency.superior, 1);
    EXPECT_EQ(euro.part[0].currency.sizeSymbol, 0);
    EXPECT_EQ(euro.part[0].price.kernCents, 1) << "OK stores the kerning flags";
    const std::string copy = CopyOf(document);
    EXPECT_NE(copy.find("\"Euro\" styleRecord"), std::string::npos) << copy;

    // The sized symbol clears superior.
    Run({On(kLVTRStyleSizedWidgetID), kOK}, "Euro");
    // The first run stored superior as 1, so the 0 here comes from choosing the sized symbol and
    // is not just a starting value.
    EXPECT_EQ(Style("Euro").part[0].currency.superior, 0);
    EXPECT_EQ(Style("Euro").part[0].currency.sizeSymbol, 1);
    ExpectScriptDone();
}

// Percentages are stored as fractions of 65536: 32768 shows as 50 and -65536 as -100. The values
// set here cover a zero, a value too large for the widget, a plain fraction and a negative one.
TEST_F(PriceStyles, PercentagesShowTimesAHundredAndStoreAsFractions) {
    StyleRecord plain = Style("Plain");
    plain.part[0].price.format = 3;
    plain.part[0].price.specialCents = 1;
    plain.part[0].price.specialCentsValue[0] = 0;
    // As a percentage this would be about 3276800, and the widget shows 32768 instead.
    plain.part[0].price.specialCentsValue[1] = 0x7FFFFFFF;
    plain.part[0].currency.enable = 1;
    plain.part[0].currency.sizeSymbol = 1;
    plain.part[0].currency.sizeSymbolValue[0] = 32768;
    plain.part[0].currency.sizeSymbolValue[1] = -65536;
    Store(plain);
    // The show comes before the typing, so the recorded lines carry the stored values. The 50
    // typed afterwards is seen only in the stored record, as 50 / 100 * 65536 = 32768.
    Run({kShow, Type(kLVTRStyleSpecialCentsFirstWidgetID, "50"), kOK}, "Plain");
    ExpectScriptDone();
    for (const char* shown : {"widget 0x1B9C33 real-edit \"100\"", "widget 0x1B9C44 real-edit \"-100\"",
                              "widget 0x1B9C42 real-edit \"50\"", "widget 0x1B9C35 real-edit \"32768\""})
        EXPECT_TRUE(HasEvent(shown)) << shown
                                     << ": a stored 0 shows 100; a large value is held to the widget";
    const StyleRecord stored = Style("Plain");
    EXPECT_EQ(stored.part[0].price.specialCentsValue[0], 32768);
    // Neither symbol percentage was edited, so both must survive the trip through the widgets and
    // back without rounding.
    EXPECT_EQ(stored.part[0].currency.sizeSymbolValue[0], 32768);
    EXPECT_EQ(stored.part[0].currency.sizeSymbolValue[1], -65536);

    // Any stored values: a format outside 1 to 3 shows "none".
    plain.part[0].price.format = 77;
    plain.part[0].price.useRadix = 99;
    // The local record still has 0 as its first special cents value, not the 32768 the dialog
    // stored. Storing it puts the 0 back, which is why the field shows 100 again below, now
    // disabled.
    Store(plain);
    host::UIScript::Reset();
    Run({kShow, kCancel}, "Plain");
    EXPECT_TRUE(HasEvent("widget 0x1B9C26 radio-button \"None\" on"));
    EXPECT_TRUE(HasEvent("widget 0x1B9C33 real-edit \"100\" disabled"));
}

TEST_F(PriceStyles, EditsOfThePartsLiveUntilOKAndCheckPriceEnablesThePartList) {
    // Each part has its own currency switch, so it is turned on again after every move. The three
    // different letters would reveal an edit that landed in the wrong part. The show follows the
    // return to part 1.
    Run({On(kLVTRStyleCurrencyWidgetID), Type(kLVTRStyleCurrencyTextWidgetID, "A"),
         Select(kLVTRStylePartWidgetID, 1), On(kLVTRStyleCurrencyWidgetID),
         Type(kLVTRStyleCurrencyTextWidgetID, "B"), Select(kLVTRStylePartWidgetID, 2),
         On(kLVTRStyleCurrencyWidgetID), Type(kLVTRStyleCurrencyTextWidgetID, "C"),
         Select(kLVTRStylePartWidgetID, 0), kShow, kOK},
        "Plain");
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("widget 0x1B9C39 edit-text \"A\""))
        << "part 1's edit kept while the others were shown";
    const StyleRecord plain = Style("Plain");
    EXPECT_EQ(FromPString(plain.part[0].currency.string), "A");
    EXPECT_EQ(FromPString(plain.part[1].currency.string), "B");
    EXPECT_EQ(FromPString(plain.part[2].currency.string), "C");

    host::UIScript::Reset();
    // Cancel is enough here, since the check is on how the open dialog reacts and not on what is
    // stored.
    Run({On(kLVTRStyleCheckPriceWidgetID, "off"), kShow, kCancel}, "Plain");
    EXPECT_TRUE(HasEvent("widget 0x1B9C46 drop-down \"Part 1\" (0 of 3) disabled"));
}

TEST_F(PriceStyles, ADeleteReachesTheDocumentCopyAndTheOnlyStyleIsRefused) {
    IDocument* document = NewDocument("Doc");
    ASSERT_NE(document, nullptr);
    // The dialog ends with Cancel on purpose. The delete has already taken effect by then, so
    // changed is still 1 and the style stays gone.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRPriceStyleDialogRsrcID,
                                 {Press(kLVTRStyleDeleteWidgetID), kShow, kCancel});
    host::UIScript::ExpectAlert("Delete the price style \"Second\"?", "Yes");
    int16 changed = 0;
    EXPECT_TRUE(RunPriceStyleDialog(PStr("Second"), &changed));
    ExpectScriptDone();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(CountStyleRecords(Find("Orders")), 1);
    const std::string copy = CopyOf(document);
    EXPECT_NE(copy.find("\"Plain\" styleRecord"), std::string::npos) << copy;
    EXPECT_EQ(copy.find("\"Second\" styleRecord"), std::string::npos)
        << "the deleted style left the document";

    host::UIScript::Reset();
    // Only "Plain" is left, so pressing Delete must bring the refusal alone, without the question
    // to confirm. The OK that follows must leave the style in place.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRPriceStyleDialogRsrcID,
                                 {Press(kLVTRStyleDeleteWidgetID), kOK});
    host::UIScript::ExpectAlert("error 99");
    // This run also covers a caller that passes no name and no place for the changed flag.
    EXPECT_TRUE(RunPriceStyleDialog(nullptr, nullptr));
    ExpectScriptDone();
    EXPECT_EQ(CountStyleRecords(Find("Orders")), 1);
}
} // namespace
