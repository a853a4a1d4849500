// The fit engine on the host's real composer: names shrunk and grown in small frames, the strategies,
// the orders of methods, runs of several sizes, auto leading, the limit test, white space, truncation,
// the one-line mode, and settings that could never end.
#include "HostFixture.h"

#include "HostDocumentFiles.h"
#include "HostText.h"
#include "ICommandSequence.h"
#include "IParcelListComposer.h"
#include "TextBuilding.h"
#include "engine/FitEngine.h"
#include "engine/FitPrefs.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Each test makes a frame with Frame, switches methods on or off in fSettings, runs the engine
// through Fit and then reads the attribute values or a dump of the story. The engine is called
// directly on a text thread, without the facade or its batches, so results are checked per frame.
// fSettings and fStory are shared by the helpers and carry over from one table case to the next,
// which is why cases set again what they depend on.
class FitEngine : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Fitted", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
        SetDefaultFitSettings(&fSettings);
    }

    void TearDown() override {
        // The story belongs to the open document, so the reference is dropped before the host goes
        // down.
        fStory.reset();
        HostFixture::TearDown();
    }

    // A text frame of `width` × `height` points holding `text`; answers its story's own thread.
    FitTextThread Frame(const std::string& text, PMReal width, PMReal height) {
        const UID frame = host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)),
                                             PMRect{36, 36, 36 + width, 36 + height});
        // Replaces the story of the previous call, so Dump describes the frame made last.
        fStory = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        if (!text.empty()) {
            EXPECT_EQ(Insert(fStory.get(), 0, text), kSuccess);
        }
        FitTextThread thread;
        EXPECT_TRUE(GetFitTextThread(fStory.get(), 0, &thread));
        return thread;
    }

    static std::vector<RealAttributeRun> Runs(const FitTextThread& thread, ClassID cls) {
        InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
        // The span minus one leaves out the thread's last character, so that its attributes do not
        // show up as a run of their own.
        return utils->GetRealAttributeRuns(thread.model, thread.start, thread.span - 1, cls);
    }
    // The value of the attribute's one run over the thread; NaN when it has several.
    static double Value(const FitTextThread& thread, ClassID cls) {
        const std::vector<RealAttributeRun> runs = Runs(thread, cls);
        // EXPECT_DOUBLE_EQ, EXPECT_LT and EXPECT_GT all fail on NaN, so a test that uses them on
        // this value also proves that the text has one uniform value.
        return runs.size() == 1 ? runs[0].value : std::numeric_limits<double>::quiet_NaN();
    }
    // Sets one attribute over `length` characters from `start`, straight on the model. Tests use
    // it to prepare runs and to try one step beyond a finished fit.
    static ErrorCode ApplyReal(const FitTextThread& thread, TextIndex start, int32 length, ClassID cls,
                               PMReal value) {
        InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(cls));
        attribute->SetRealNumber(value);
        AttributeBossList list;
        list.ApplyAttribute(attribute.get());
        return ApplyList(thread.model, start, length, list);
    }
    std::vector<std::string> Dump() { return host::DescribeStory(fStory.get()); }
    // Only the listed rows take part.
    void Enable(std::initializer_list<int16> types) {
        // All rows are switched off first, so an empty list leaves no method. Method types count
        // from 1 and rows from 0: type 3 is rows[2]. Only the enabled flags change; limits, steps
        // and priorities stay as they are.
        for (FitMethodRow& row : fSettings.rows)
            row.enabled = 0;
        for (int16 type : types)
            fSettings.rows[type - 1].enabled = 1;
    }
    // The numbers start at -1, which no test expects, so an output that the engine leaves
    // unwritten shows up as a failure.
    struct Outcome {
        bool fits = false;
        int32 result = -1;
        int16 processed = -1;
        int16 truncated = -1;
    };
    // The defaults run a plain fit that counts white space as text; a `limitTest` of 1 asks for
    // the limit test instead.
    Outcome Fit(FitTextThread& thread, int16 limitTest = 0, bool16 ignoreWhiteSpace = kFalse) {
        Outcome outcome;
        outcome.fits = FitOneFrame(thread, fSettings, limitTest, ignoreWhiteSpace, &outcome.result,
                                   &outcome.processed, &outcome.truncated);
        return outcome;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<ITextModel> fStory;
    prm fSettings{};
};

TEST_F(FitEngine, SetOneShrinksANameToTheLargestSizeThatFits) {
    FitTextThread thread = Frame("Jonas Weber", 50, 24);
    // Makes sure the name is too long at the start; otherwise a shrink fit would have nothing to
    // do and the checks below would mean little.
    ASSERT_TRUE(IsFrameOverset(thread, kFalse));
    const Outcome outcome = Fit(thread);
    EXPECT_TRUE(outcome.fits);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.processed, 1);
    EXPECT_FALSE(IsFrameOverset(thread, kFalse));
    // Tracking and scale come before point size and are used up to their limits, -0.05 and 0.95;
    // only then does the size go down.
    EXPECT_DOUBLE_EQ(Value(thread, kTextAttrTrackingBoss), -0.05);
    EXPECT_DOUBLE_EQ(Value(thread, kTextAttrHorizontalScaleBoss), 0.95);
    const double size = Value(thread, kTextAttrPointSizeBoss);
    EXPECT_LT(size, 12);
    // Sizes go down from 12 in half points, so twice the size is a whole number: 10.5 gives 21.
    EXPECT_DOUBLE_EQ(size * 2, std::round(size * 2));
    // Puts back one step of 0.5. The text must be overset again, which proves that the fit did not
    // shrink further than needed.
    ASSERT_EQ(ApplyReal(thread, 0, thread.span - 1, kTextAttrPointSizeBoss, size + 0.5), kSuccess);
    EXPECT_TRUE(IsFrameOverset(thread, kFalse));
}

TEST_F(FitEngine, EitherModeGrowsUntilAStepOversetsAndStepsBack) {
    // The name fits at 12 points in this width, so this mode grows it, while the same mode would
    // shrink overset text.
    FitTextThread thread = Frame("Jonas Weber", 120, 24);
    fSettings.mode = kFitModeEither;
    const Outcome outcome = Fit(thread);
    EXPECT_TRUE(outcome.fits);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_FALSE(IsFrameOverset(thread, kFalse));
    // Growing uses the upper limits, 0.05 and 1.05, before the size goes up. The size is the last
    // one that still fitted, as the extra half point below shows.
    EXPECT_DOUBLE_EQ(Value(thread, kTextAttrTrackingBoss), 0.05);
    EXPECT_DOUBLE_EQ(Value(thread, kTextAttrHorizontalScaleBoss), 1.05);
    const double size = Value(thread, kTextAttrPointSizeBoss);
    EXPECT_GT(size, 12);
    ASSERT_EQ(ApplyReal(thread, 0, thread.span - 1, kTextAttrPointSizeBoss, size + 0.5), kSuccess);
    EXPECT_TRUE(IsFrameOverset(thread, kFalse));
}

TEST_F(FitEngine, NothingToDoLeavesTheTextAlone) {
    struct Case {
        const char* name;
        const char* text;
        PMReal width;
        int16 mode;
        bool processed;
    };
    // The three ways to have no work: no text at all, shrinking text that already fits, and
    // growing text that is already too long.
    const Case cases[] = {{"an empty frame", "", 50, kFitModeShrink, false},
                          {"shrink on text that fits", "Jo", 100, kFitModeShrink, false},
                          {"grow on overset text", "Jonas Weber", 30, kFitModeGrow, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitTextThread thread = Frame(c.text, c.width, 24);
        fSettings.mode = c.mode;
        const std::vector<std::string> before = Dump();
        const Outcome outcome = Fit(thread);
        // True here means that nothing was left to do, not that the text fits: the name in the
        // 30-point frame is still overset. A `processed` of 0 tells this from a real fit.
        EXPECT_TRUE(outcome.fits);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.processed, 0);
        EXPECT_EQ(Dump(), before);
    }
}

// Rows that could step for ever, or never, count as disabled.
TEST_F(FitEngine, RowsThatCannotStepCountAsDisabled) {
    // Ordering comparisons with NaN are false, so a check such as minimum above maximum does not
    // catch it; NaN needs a test of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double minimum, maximum, step;
        int16 type;
        int16 enabled;
    };
    // Each case spoils one thing in a row that would otherwise work, with limits 1 and 150 and
    // step 0.5. One infinite limit is enough to rule a row out, even if the other is finite.
    const Case cases[] = {{"disabled", 1, 150, 0.5, 3, 0},
                          {"step 0", 1, 150, 0, 3, 1},
                          {"step NaN", 1, 150, nan, 3, 1},
                          {"negative step", 1, 150, -0.5, 3, 1},
                          {"minimum NaN", nan, 150, 0.5, 3, 1},
                          {"maximum NaN", 1, nan, 0.5, 3, 1},
                          {"infinite limit", -inf, 150, 0.5, 3, 1},
                          {"minimum above maximum", 20, 10, 0.5, 3, 1},
                          {"type 9", 1, 150, 0.5, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitTextThread thread = Frame("Jonas Weber", 50, 24);
        // With all other rows off, the row under test is the only candidate, so ignoring it must
        // give kFitNoMethodEnabled.
        Enable({});
        FitMethodRow& row = fSettings.rows[2];
        row.enabled = c.enabled;
        // Every field is written in each case, because the settings still hold the bad values of
        // the case before.
        row.minimum = c.minimum;
        row.maximum = c.maximum;
        row.step = c.step;
        row.methodType = c.type;
        // Each strategy has to reject the row by itself, and none may touch the text before it
        // does.
        for (int16 strategy = 1; strategy <= 4; ++strategy) {
            fSettings.strategy = strategy;
            const std::vector<std::string> before = Dump();
            const Outcome outcome = Fit(thread);
            EXPECT_FALSE(outcome.fits);
            EXPECT_EQ(outcome.result, kFitNoMethodEnabled);
            EXPECT_EQ(Dump(), before);
        }
    }
}

TEST_F(FitEngine, MethodsRunInPriorityOrder) {
    // A method "moves" when its value after the fit differs from the starting one, 0 for tracking
    // and 12 for point size.
    struct Case {
        const char* name;
        int32 trackingPriority, sizePriority;
        bool trackingMoves, sizeMoves;
    };
    // "Jonas" in 22 points needs more than tracking's -0.05 em, and point size alone fits it.
    const Case cases[] = {{"equal priorities: the earlier row first", 2, 2, true, true},
                          {"size first fits alone", 3, 1, false, true},
                          {"priority 7 or more after the others", 9, 3, false, true},
                          {"both past 6: row order", 8, 7, true, true}};
    // With priorities 3 and 1 the size goes first and fits the text, so tracking is never reached.
    // With 9 and 3 the outcome is the same. With 8 and 7 both are past 6, so their numbers no
    // longer count and tracking, the earlier row, goes first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitTextThread thread = Frame("Jonas", 22, 24);
        Enable({kFitMethodTracking, kFitMethodPointSize});
        fSettings.rows[0].priority = c.trackingPriority;
        fSettings.rows[2].priority = c.sizePriority;
        const Outcome outcome = Fit(thread);
        EXPECT_TRUE(outcome.fits);
        EXPECT_EQ(Value(thread, kTextAttrTrackingBoss) != 0, c.trackingMoves);
        EXPECT_EQ(Value(thread, kTextAttrPointSizeBoss) != 12, c.sizeMoves);
    }
    const FitMethodRow* ordered[kFitMethodCount];
    // The cases above changed the flags and priorities, so the order is checked from fresh
    // defaults.
    SetDefaultFitSettings(&fSettings);
    fSettings.rows[0].priority = 9;
    fSettings.rows[4].priority = 7;
    OrderFitMethods(fSettings, ordered);
    // Types 1 and 5 go to the end because 9 and 7 are past 6. Type 1 comes before type 5 despite
    // its higher number, since among these the row order decides.
    const int16 expected[kFitMethodCount] = {2, 3, 4, 6, 1, 5};
    for (int32 i = 0; i < kFitMethodCount; ++i)
        EXPECT_EQ(ordered[i]->methodType, expected[i]) << i;
}

TEST_F(FitEngine, Strategies) {
    struct Case {
        int16 strategy;
        bool fits;
        double tracking, scale;
    };
    // Tracking and scale alone cannot fit the name; point size is left out so that they reach their
    // limits: each alone and restart give their values back, the others keep them.
    const Case cases[] = {{kFitStrategyRestart, false, 0, 1},
                          {kFitStrategyEachAlone, false, 0, 1},
                          {kFitStrategyCumulative, false, -0.05, 0.95},
                          {kFitStrategyRoundRobin, false, -0.05, 0.95}};
    // All four end with kFitLimitReached; the strategies differ only in what is left in the text:
    // 0 and 1 when values are given back, -0.05 and 0.95 when they are kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strategy);
        FitTextThread thread = Frame("Jonas Weber", 40, 24);
        Enable({kFitMethodTracking, kFitMethodHorizontalScale});
        fSettings.strategy = c.strategy;
        const Outcome outcome = Fit(thread);
        EXPECT_EQ(outcome.fits, c.fits);
        EXPECT_EQ(outcome.result, kFitLimitReached);
        EXPECT_DOUBLE_EQ(Value(thread, kTextAttrTrackingBoss), c.tracking);
        EXPECT_DOUBLE_EQ(Value(thread, kTextAttrHorizontalScaleBoss), c.scale);
    }
    // With point size joined every strategy fits.
    for (int16 strategy = 1; strategy <= 4; ++strategy) {
        SCOPED_TRACE(strategy);
        FitTextThread thread = Frame("Jonas Weber", 40, 24);
        // The order in this list has no effect, as Enable only sets flags; priorities decide which
        // method runs first.
        Enable({kFitMethodTracking, kFitMethodHorizontalScale, kFitMethodPointSize});
        fSettings.strategy = strategy;
        const Outcome outcome = Fit(thread);
        EXPECT_TRUE(outcome.fits);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_FALSE(IsFrameOverset(thread, kFalse));
    }
}

// A method takes every step its range holds: 150 pt down to 27 pt in steps of 0.1 is 1,230 of them.
// A step too small to move a value ends at once.
TEST_F(FitEngine, AMethodStepsThroughItsWholeRange) {
    struct Case {
        const char* name;
        int16 strategy;
        double step;
        bool fits;
        double size;
    };
    // The distance between neighbouring doubles near 150 is about 2.8e-14, so 150 minus 1e-15 is
    // 150 again. Without a check for this the method would step for ever; the test wants it to end
    // at its limit with the size unchanged.
    const Case cases[] = {{"cumulative", kFitStrategyCumulative, 0.1, true, 27},
                          {"round robin", kFitStrategyRoundRobin, 0.1, true, 27},
                          {"a step below the value's precision", kFitStrategyCumulative, 1e-15, false, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitTextThread thread = Frame("Jo", 30, 30);
        // Starts far above the fitting size so that a cap on the number of steps would show: from
        // 150 to 27 is 123 points, or 1,230 steps of 0.1.
        ASSERT_EQ(ApplyReal(thread, 0, thread.span - 1, kTextAttrPointSizeBoss, 150), kSuccess);
        Enable({kFitMethodPointSize});
        fSettings.strategy = c.strategy;
        fSettings.rows[2].step = c.step;
        const Outcome outcome = Fit(thread);
        EXPECT_EQ(outcome.fits, c.fits);
        EXPECT_EQ(outcome.result, c.fits ? 0 : kFitLimitReached);
        // 0.1 has no exact binary form, so over a thousand steps add up a small error; the
        // tolerance allows for that.
        EXPECT_NEAR(Value(thread, kTextAttrPointSizeBoss), c.size, 1e-9);
        EXPECT_EQ(IsFrameOverset(thread, kFalse), !c.fits);
    }
}

TEST_F(FitEngine, RunsOfSeveralSizesStepApartAndStopAtTheirLimits) {
    FitTextThread thread = Frame("Jonas Weber Jonas Weber", 60, 24);
    // Splits the 23 characters into "Jonas " with 6 and the remaining 17, each with its own size.
    ASSERT_EQ(ApplyReal(thread, 0, 6, kTextAttrPointSizeBoss, 11.25), kSuccess);
    ASSERT_EQ(ApplyReal(thread, 6, 17, kTextAttrPointSizeBoss, 20), kSuccess);
    Enable({kFitMethodPointSize});
    // With steps of 0.5, 11.25 goes to 10.75 and 10.25; the next would be 9.75, below 10, so the
    // run stops off the limit and is not set to it.
    fSettings.rows[2].minimum = 10;
    Fit(thread);
    const std::vector<RealAttributeRun> runs = Runs(thread, kTextAttrPointSizeBoss);
    // At least two, since the engine may leave more runs behind; the first must still cover its
    // six characters.
    ASSERT_GE(runs.size(), 2u);
    // 11.25 steps to 10.25, where the next step would pass the minimum; the other run goes on.
    EXPECT_DOUBLE_EQ(runs[0].value, 10.25);
    EXPECT_EQ(runs[0].length, 6);
    EXPECT_LT(runs[1].value, 20);
    EXPECT_GE(runs[1].value, 10);
}

TEST_F(FitEngine, AutoLeadingEndsTheFitAndUndoesIt) {
    FitTextThread thread = Frame("Jonas Weber", 40, 24);
    // Leading is still automatic in a new frame, so there is no number to step; the test needs
    // this method switched on to reach that case.
    Enable({kFitMethodTracking, kFitMethodLeading});
    const std::vector<std::string> before = Dump();
    const Outcome outcome = Fit(thread);
    EXPECT_FALSE(outcome.fits);
    EXPECT_EQ(outcome.result, kFitAutoLeading);
    // The whole story is compared, so steps that tracking may have taken before leading was
    // reached must be gone too.
    EXPECT_EQ(Dump(), before);
}

TEST_F(FitEngine, TheLimitTestLeavesTheTextAsItWas) {
    struct Case {
        const char* name;
        PMReal width;
        bool fits;
    };
    const Case cases[] = {{"cannot fit", 15, false}, {"fits at the limits", 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitTextThread thread = Frame("Jonas Weber", c.width, 24);
        Enable({kFitMethodTracking, kFitMethodHorizontalScale});
        // Lets the scale go down to half width, so that the name fits in 50 points without any
        // change of size; 15 points remain too narrow.
        fSettings.rows[1].minimum = 0.5;
        // Opened before the fit so that everything the limit test applies can be taken back
        // together.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        const std::vector<std::string> before = Dump();
        const Outcome outcome = Fit(thread, 1);
        EXPECT_EQ(outcome.fits, c.fits);
        EXPECT_EQ(outcome.result, c.fits ? 0 : kFitLimitReached);
        // Only a failed limit test restores the text by itself. When it fits, the text may still
        // carry the limit values, and taking them back is left to the caller's sequence.
        if (!c.fits) {
            EXPECT_EQ(Dump(), before);
        }
        // Aborting takes back what was done since the sequence began, so the dump matches in both
        // cases.
        CmdUtils::AbortCommandSequence(sequence);
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(FitEngine, OversetWhiteSpace) {
    struct Case {
        const char* name;
        std::string text;
        bool oversetIgnoring;
    };
    const std::string name = "Jonas Weber\r";
    // The long cases lie on either side of the limit: 998 spaces after the name's return are still
    // ignored, while 1001 count as overset. One letter after the blanks is enough to make the text
    // overset as well.
    const Case cases[] = {{"spaces and returns", name + "   \r \r\t ", false},
                          {"no-break and ideographic spaces", name + "\xC2\xA0\xE3\x80\x80", false},
                          {"a letter after spaces", name + "    x", true},
                          {"more than 1000 blanks", name + std::string(1001, ' '), true},
                          {"1000 blanks", name + std::string(998, ' '), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is 16 points high and has room for one line, so everything after the name's
        // return is overset.
        FitTextThread thread = Frame(c.text, 200, 16);
        EXPECT_TRUE(IsFrameOverset(thread, kFalse));
        EXPECT_EQ(IsFrameOverset(thread, kTrue), c.oversetIgnoring);
    }
}

TEST_F(FitEngine, TruncationShortensWrappedParagraphsAndDropsOversetText) {
    // A wrapped first paragraph that ends in a character outside the basic plane, then text no frame
    // holds.
    FitTextThread thread = Frame("Jonas Weber Jonas \xF0\x9F\x98\x80\rsecond\rthird\rfourth", 60, 30);
    fSettings.mode = kFitModeTruncate;
    // Without a wrapped paragraph the fit would only drop the overset end, and the shortening
    // would go untested.
    ASSERT_TRUE(HasWrappedParagraph(thread));
    const Outcome outcome = Fit(thread);
    EXPECT_TRUE(outcome.fits);
    EXPECT_EQ(outcome.truncated, 1);
    EXPECT_EQ(outcome.processed, 1);
    EXPECT_FALSE(HasWrappedParagraph(thread));
    EXPECT_FALSE(IsFrameOverset(thread, kFalse));
    // Reads the text back as UTF-16, where the character outside the basic plane takes two units,
    // a high one and then a low one. A cut between them would leave half a character.
    WideString text;
    thread.model->CopyText(0, thread.model->TotalLength(), &text);
    const std::u16string& units = text.GetUTF16();
    // Checks both directions: a low unit must follow a high one, and a high unit must be followed
    // by a low one, also at the ends of the text.
    for (size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        EXPECT_FALSE(low && (i == 0 || !(units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF))) << i;
        EXPECT_FALSE(high && (i + 1 == units.size() || !(units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)))
            << i;
    }
    // Shortening takes text away from the end of the paragraph, so its beginning must still be
    // there.
    EXPECT_EQ(units.substr(0, 5), u"Jonas");
}

TEST_F(FitEngine, OneLineModeShrinksUntilEveryParagraphHasOneLine) {
    FitTextThread thread = Frame("Jonas Weber\rJo", 50, 100);
    fSettings.mode = kFitModeOneLine;
    // The frame is 100 points high, so nothing is overset: in this mode the wrapped first
    // paragraph alone is the reason to shrink.
    ASSERT_FALSE(IsFrameOverset(thread, kFalse));
    ASSERT_TRUE(HasWrappedParagraph(thread));
    const Outcome outcome = Fit(thread);
    EXPECT_TRUE(outcome.fits);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_FALSE(HasWrappedParagraph(thread));
}

TEST_F(FitEngine, NeedsFitting) {
    // Three stories are alive at once here; each thread carries its own model, so it does not
    // matter that fStory now holds only the last one.
    FitTextThread fits = Frame("Jo", 100, 24);
    FitTextThread overset = Frame("Jonas Weber", 30, 24);
    FitTextThread empty = Frame("", 30, 24);
    struct Case {
        const FitTextThread* thread;
        int16 mode;
        bool needs;
    };
    // Shrink needs overset text, grow needs text that fits, and either mode takes both. An empty
    // frame never needs fitting, even in the mode that would grow it.
    const Case cases[] = {{&fits, kFitModeShrink, false},  {&fits, kFitModeGrow, true},
                          {&fits, kFitModeEither, true},   {&overset, kFitModeShrink, true},
                          {&overset, kFitModeGrow, false}, {&empty, kFitModeEither, false}};
    for (const Case& c : cases) {
        fSettings.mode = c.mode;
        EXPECT_EQ(NeedsFitting(*c.thread, fSettings, kFalse), c.needs) << c.mode;
    }
}
} // namespace
