#include "engine/FitEngine.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IParcelListComposer.h"
#include "ITextAttrUtils.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWaxStrand.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UnicodeClass.h"
#include "UtilsBoss.h"
#include "WideString.h"

#include <algorithm>
#include <cmath>

FitCancelProbe gFitCancelProbe = nullptr;
bool16 gFitCancelled = kFalse;

namespace {
constexpr int16 kIncrease = 1;
constexpr int16 kDecrease = 2;
// Beyond this many overset characters the white-space test does not read the text.
constexpr int32 kWhiteSpaceScanLimit = 1000;
constexpr char kFitSequenceName[] = "F4BCmdFtSt";
// Each step costs a composition. A method steps through its whole range, but no further than this: far
// more than any range the panel's fields can give with a step a designer would type (150 pt down to
// 27 pt by 0.1 takes 1,231), and few enough that a preference file of sub-pixel steps over unbounded
// ranges still ends its fit within seconds.
constexpr double kRunawaySteps = 10000;

struct MethodAttribute {
    ClassID attribute;
    ClassID strand;
};

// The attribute each method type steps, and the strand its changes go to; null outside 1-6.
const MethodAttribute* AttributeOfMethod(int16 methodType) {
    static const MethodAttribute kMethods[kFitMethodCount] = {
        {kTextAttrTrackingBoss, kCharAttrStrandBoss},    {kTextAttrHorizontalScaleBoss, kCharAttrStrandBoss},
        {kTextAttrPointSizeBoss, kCharAttrStrandBoss},   {kTextAttrLeadingBoss, kCharAttrStrandBoss},
        {kTextAttrSpaceBeforeBoss, kParaAttrStrandBoss}, {kTextAttrSpaceAfterBoss, kParaAttrStrandBoss}};
    return methodType >= 1 && methodType <= kFitMethodCount ? &kMethods[methodType - 1] : nullptr;
}

bool IsLineEnd(UTF16TextChar c) {
    return c == kTextChar_CR || c == kTextChar_LF;
}

bool IsHighSurrogate(UTF16TextChar c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(UTF16TextChar c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The thread's span as the story has it now: deletes move its end.
void RefreshSpan(FitTextThread& thread) {
    TextIndex start = 0;
    int32 span = 0;
    if (thread.model && thread.model->FindStoryThread(thread.start, &start, &span) >= 0 &&
        start == thread.start)
        thread.span = span;
}

// Values that reach a limit by adding decimal steps land a rounding error beside it; within a hair
// they are the limit.
bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The value held to [minimum, maximum]: within the limits (a hair beside one is that limit), or false.
bool WithinLimits(double* value, double minimum, double maximum) {
    if (Near(*value, minimum))
        *value = minimum;
    else if (Near(*value, maximum))
        *value = maximum;
    return *value >= minimum && *value <= maximum;
}

std::vector<RealAttributeRun> RunsOf(const FitTextThread& thread, ClassID attribute) {
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    if (!utils || thread.span <= 1)
        return {};
    return utils->GetRealAttributeRuns(thread.model, thread.start, thread.span - 1, attribute);
}

// Applies `value` of the method's attribute over [start, start + length): the command's error, or
// kFitLimitReached when the attribute's own range does not take the value.
ErrorCode ApplyValue(const FitTextThread& thread, const MethodAttribute& method, TextIndex start,
                     int32 length, double value) {
    InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(method.attribute));
    if (!attribute)
        return kFailure;
    PMReal lowest = 0, highest = 0;
    if (attribute->GetValidRange(&lowest, &highest) && !WithinLimits(&value, lowest, highest))
        return kFitLimitReached;
    attribute->SetRealNumber(value);
    AttributeBossList list;
    list.ApplyAttribute(attribute.get());
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    InterfacePtr<ICommand> apply(
        utils ? utils->BuildApplyTextAttrCmd(thread.model, start, length, &list, method.strand) : nullptr);
    return apply ? CmdUtils::ProcessCommand(apply.get()) : kFailure;
}

ErrorCode DeleteText(const FitTextThread& thread, TextIndex start, int32 length) {
    InterfacePtr<ITextModelCmds> commands(thread.model, UseDefaultIID());
    InterfacePtr<ICommand> remove(commands ? commands->DeleteCmd(start, length) : nullptr);
    return remove ? CmdUtils::ProcessCommand(remove.get()) : kFailure;
}

// The lines of the thread's frames in text order, from the thread's start; recomposes first.
class ThreadLines {
public:
    explicit ThreadLines(const FitTextThread& thread)
        : fThread(thread), fWax(thread.model, UseDefaultIID()) {}

    // The first line at or after line `n` that starts inside the thread; false when there is none.
    bool Get(int32 n, WaxLineInfo* line) {
        if (!fWax || n < 0)
            return false;
        return fWax->GetLine(n, line) && line->start >= fThread.start && line->start < fThread.End();
    }
    int32 First() { return fWax ? fWax->FindLine(fThread.start) : -1; }

private:
    const FitTextThread& fThread;
    InterfacePtr<IWaxStrand> fWax;
};

// Where the line's paragraph is closed by a CR or LF after `from` within the thread; -1 when nothing
// closes it before the thread's end.
TextIndex NextLineEnd(const FitTextThread& thread, TextIndex from) {
    for (TextIndex at = from; at < thread.End(); ++at)
        if (IsLineEnd(thread.model->GetChar(at)))
            return at;
    return -1;
}

// Whether the line ends inside a paragraph: its last character is no CR or LF and one follows within
// the thread. `closing` receives where.
bool IsWrappedLine(const FitTextThread& thread, const WaxLineInfo& line, TextIndex* closing) {
    const TextIndex last = line.start + line.span - 1;
    if (line.span <= 0 || IsLineEnd(thread.model->GetChar(last)))
        return false;
    *closing = NextLineEnd(thread, last + 1);
    return *closing >= 0;
}

// The length of the character that ends just before `end`: a surrogate pair goes whole.
int32 CharacterBefore(const FitTextThread& thread, TextIndex end, TextIndex lowest) {
    if (end - 2 >= lowest && IsLowSurrogate(thread.model->GetChar(end - 1)) &&
        IsHighSurrogate(thread.model->GetChar(end - 2)))
        return 2;
    return 1;
}

// The most steps one method can take in one direction before every value it steps stands at a limit:
// each value moves at most (maximum - minimum) / step times, and one just outside the limits can step
// in once more. A method that has taken more has nothing left to move (a host that does not take a
// value would otherwise keep it stepping for ever).
double MaxStepsOf(const FitMethodRow& row) {
    const double maximum = row.maximum, minimum = row.minimum, step = row.step;
    return std::min(std::ceil((maximum - minimum) / step) + 1, kRunawaySteps);
}

bool IsStrategyResetting(int16 strategy) {
    return strategy == kFitStrategyRestart || strategy == kFitStrategyEachAlone;
}

// One call of FitOneFrame: its sequence, ended or aborted once, whatever path the fit takes.
class FitRun {
public:
    FitRun(FitTextThread& thread, const prm& settings, int16 limitTest, bool16 ignoreWhiteSpace,
           int32* result)
        : fThread(thread), fSettings(settings), fLimitTest(limitTest), fIgnoreWhiteSpace(ignoreWhiteSpace),
          fResult(*result) {}
    ~FitRun() {
        if (fSequence)
            CmdUtils::EndCommandSequence(fSequence);
    }

    bool Begin() {
        fSequence = CmdUtils::BeginCommandSequence();
        if (fSequence)
            fSequence->SetName(PMString(kFitSequenceName, PMString::kTranslatable));
        return fSequence != nullptr;
    }
    bool End(bool answer) {
        ICommandSequence* sequence = fSequence;
        fSequence = nullptr;
        CmdUtils::EndCommandSequence(sequence);
        return answer;
    }
    bool Abort() {
        ICommandSequence* sequence = fSequence;
        fSequence = nullptr;
        CmdUtils::AbortCommandSequence(sequence);
        return false;
    }

    bool Fit(int16 mode, int16* processed, int16* truncated);

private:
    bool MoreNeeded() const { return fDirection == kDecrease ? fOverset || fWrapped : !fOverset; }
    void Measure() {
        fOverset = IsFrameOverset(fThread, fIgnoreWhiteSpace);
        if (fLineCheck)
            fWrapped = HasWrappedParagraph(fThread);
    }
    bool Cancelled() {
        if (gFitCancelProbe && gFitCancelProbe())
            gFitCancelled = kTrue;
        return gFitCancelled;
    }
    // What a pass does after one method's steps: go on with the next row, or the fit is over (its
    // sequence ended or aborted, the answer in fAnswer).
    enum class After { kNextRow, kOver };
    After AfterMethod(int32 i, const FitMethodRow& row, const FitSavedValues& saved);
    bool FinalDecision();
    bool Step(int32 i, const FitMethodRow& row) {
        if (++fSteps[i] > MaxStepsOf(row)) {
            fResult = kFitLimitReached;
            return true;
        }
        return StepFitMethod(fThread, fDirection, row, fLimitTest, &fResult);
    }
    // Values given back start the method's steps anew.
    void Restore(int32 i, const FitMethodRow& row, const FitSavedValues& saved) {
        RestoreMethodValues(fThread, row.methodType, saved);
        fSteps[i] = 0;
    }

    FitTextThread& fThread;
    const prm& fSettings;
    int16 fLimitTest;
    bool16 fIgnoreWhiteSpace;
    int32& fResult;
    ICommandSequence* fSequence = nullptr;
    int16 fMode = 0;
    int16 fDirection = kDecrease;
    bool fLineCheck = false;
    bool fWrapped = false;
    bool fOverset = false;
    bool fAnswer = false;
    // Steps each ordered row took since the fit began or its values were given back.
    double fSteps[kFitMethodCount] = {};
};

FitRun::After FitRun::AfterMethod(int32 i, const FitMethodRow& row, const FitSavedValues& saved) {
    if (fDirection == kDecrease) {
        if (!fOverset && !fWrapped) {
            if (fResult == kFitLimitReached)
                fResult = 0;
            fAnswer = End(true);
            return After::kOver;
        }
    } else if (fOverset) {
        if (fLimitTest) {
            fAnswer = End(true);
            return After::kOver;
        }
        // One step too far: the method steps back once.
        StepFitMethod(fThread, kDecrease, row, 0, &fResult);
        if (fResult == kFitLimitReached)
            fResult = 0;
        fOverset = IsFrameOverset(fThread, fIgnoreWhiteSpace);
        if (fOverset && fResult == 0)
            fResult = kFitNotFitted;
        fAnswer = End(!fOverset);
        return After::kOver;
    }
    // Not fitted yet in either direction: a method at its limit hands over to the next row, any other
    // failure ends the fit.
    if (fResult == kFitLimitReached) {
        if (IsStrategyResetting(fSettings.strategy))
            Restore(i, row, saved);
        return After::kNextRow;
    }
    if (fResult != 0) {
        fAnswer = Abort();
        return After::kOver;
    }
    return After::kNextRow;
}

bool FitRun::FinalDecision() {
    if (!fLimitTest) {
        if (fOverset && fResult == 0)
            fResult = kFitNotFitted;
        return End(!fOverset);
    }
    const bool failed = fMode != kFitModeShrink || fOverset || fWrapped;
    if (!failed)
        return End(true);
    if (fResult == 0)
        fResult = kFitNotFitted;
    return Abort();
}

bool FitRun::Fit(int16 mode, int16* processed, int16* truncated) {
    fMode = mode;
    if (fMode == kFitModeTruncate) {
        int32 count = 0;
        if (!TruncateToFit(fThread, &count)) {
            const ErrorCode error = ErrorUtils::PMGetGlobalErrorCode();
            fResult = error != kSuccess ? error : kFailure;
            return Abort();
        }
        if (count > 0) {
            *truncated = 1;
            *processed = 1;
        }
        fMode = kFitModeShrink;
    } else if (fMode == kFitModeOneLine) {
        fLineCheck = true;
        fWrapped = HasWrappedParagraph(fThread);
        fMode = kFitModeShrink;
    }
    fOverset = IsFrameOverset(fThread, fIgnoreWhiteSpace);
    if (fOverset || fWrapped) {
        if (fMode == kFitModeEither)
            fMode = kFitModeShrink;
        if (fMode == kFitModeGrow)
            return End(true);
        fDirection = kDecrease;
    } else {
        if (fMode == kFitModeEither)
            fMode = kFitModeGrow;
        if (fMode == kFitModeShrink)
            return End(true);
        fDirection = kIncrease;
    }

    const FitMethodRow* ordered[kFitMethodCount];
    OrderFitMethods(fSettings, ordered);
    if (std::none_of(ordered, ordered + kFitMethodCount,
                     [](const FitMethodRow* row) { return IsFitRowUsable(*row); })) {
        fResult = kFitNoMethodEnabled;
        return End(false);
    }
    *processed = 1;
    FitSavedValues saved[kFitMethodCount];
    SaveMethodValues(saved, fThread, ordered);

    const int16 strategy = fSettings.strategy;
    while (true) {
        for (int32 i = 0; i < kFitMethodCount;) {
            if (Cancelled())
                break;
            const FitMethodRow& row = *ordered[i];
            if (!IsFitRowUsable(row)) {
                ++i;
                continue;
            }
            bool restart = false;
            while (Step(i, row)) {
                Measure();
                const bool more = MoreNeeded();
                if (i > 0 && more && fResult == 0 && strategy == kFitStrategyRestart) {
                    restart = true;
                    break;
                }
                if (fResult != 0 || !more || strategy == kFitStrategyRoundRobin)
                    break;
            }
            if (restart) {
                i = 0;
                continue;
            }
            if (AfterMethod(i, row, saved[i]) == After::kOver)
                return fAnswer;
            ++i;
        }
        fOverset = IsFrameOverset(fThread, fIgnoreWhiteSpace);
        if (Cancelled()) {
            fResult = kFitCancelled;
            break;
        }
        if (fResult != 0 || !MoreNeeded())
            break;
    }
    return FinalDecision();
}
} // namespace

bool IsFitRowUsable(const FitMethodRow& row) {
    const double minimum = row.minimum, maximum = row.maximum, step = row.step;
    return row.enabled != 0 && AttributeOfMethod(row.methodType) && std::isfinite(minimum) &&
           std::isfinite(maximum) && minimum <= maximum && std::isfinite(step) && step > 0;
}

bool GetFitTextThread(ITextModel* model, TextIndex at, FitTextThread* thread) {
    TextIndex start = 0;
    int32 span = 0;
    if (!model || model->FindStoryThread(at, &start, &span) < 0)
        return false;
    *thread = FitTextThread{model, start, span};
    return true;
}

void OrderFitMethods(const prm& settings, const FitMethodRow* ordered[kFitMethodCount]) {
    // Priorities up to 6 order the rows, stably; the others keep their row order after them.
    int32 count = 0;
    for (const FitMethodRow& row : settings.rows)
        if (row.priority < 7)
            ordered[count++] = &row;
    std::stable_sort(ordered, ordered + count, [](const FitMethodRow* a, const FitMethodRow* b) {
        return static_cast<int32>(a->priority) < static_cast<int32>(b->priority);
    });
    for (const FitMethodRow& row : settings.rows)
        if (row.priority >= 7)
            ordered[count++] = &row;
}

bool FitOneFrame(FitTextThread& thread, const prm& settings, int16 limitTest, bool16 ignoreWhiteSpace,
                 int32* result, int16* processed, int16* truncated) {
    int16 processedHere = 0, truncatedHere = 0;
    *result = 0;
    RefreshSpan(thread);
    bool answer = true;
    if (thread.span > 1) {
        FitRun run(thread, settings, limitTest, ignoreWhiteSpace, result);
        if (run.Begin()) {
            answer = run.Fit(settings.mode, &processedHere, &truncatedHere);
        } else {
            *result = kFailure;
            answer = false;
        }
    }
    if (processed)
        *processed = processedHere;
    if (truncated)
        *truncated = truncatedHere;
    return answer;
}

bool StepFitMethod(FitTextThread& thread, int16 direction, const FitMethodRow& row, int16 limitTest,
                   int32* result) {
    const MethodAttribute* method = AttributeOfMethod(row.methodType);
    if (!method)
        return false;
    RefreshSpan(thread);
    const double minimum = row.minimum, maximum = row.maximum, step = row.step;
    for (const RealAttributeRun& run : RunsOf(thread, method->attribute)) {
        double value = direction == kIncrease ? maximum : minimum;
        if (limitTest) {
            *result = kFitLimitReached;
        } else {
            if (row.methodType == kFitMethodLeading && run.value == -1.0) {
                *result = kFitAutoLeading;
                return false;
            }
            value = direction == kIncrease ? run.value + step : run.value - step;
        }
        // A step too small to move the value would be taken for ever: the value is as far as it goes.
        if (!WithinLimits(&value, minimum, maximum) || (!limitTest && value == run.value)) {
            *result = kFitLimitReached;
            continue;
        }
        const ErrorCode error = ApplyValue(thread, *method, run.start, run.length, value);
        if (error == kFitLimitReached)
            *result = kFitLimitReached;
        else if (!limitTest || error != kSuccess)
            *result = error;
    }
    return true;
}

bool IsFrameOverset(const FitTextThread& thread, bool16 ignoreWhiteSpace) {
    InterfacePtr<IParcelListComposer> composer(thread.model, UseDefaultIID());
    if (!composer || thread.span < 1)
        return false;
    const TextIndex first = composer->GetFirstOversetIndex(thread.start);
    if (first < 0 || first >= thread.End() - 1)
        return false;
    if (!ignoreWhiteSpace)
        return true;
    const int32 count = thread.End() - first;
    if (count > kWhiteSpaceScanLimit)
        return true;
    WideString text;
    thread.model->CopyText(first, count, &text);
    const std::u16string& units = text.GetUTF16();
    for (size_t i = 0; i < units.size(); ++i) {
        UTF32TextChar c = units[i];
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            c = 0x10000 + ((static_cast<UTF32TextChar>(units[i]) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (!UnicodeClass::IsWhiteSpace(c))
            return true;
    }
    return false;
}

bool HasWrappedParagraph(const FitTextThread& thread) {
    if (thread.span <= 1)
        return false;
    ThreadLines lines(thread);
    WaxLineInfo line;
    for (int32 n = lines.First(); lines.Get(n, &line); ++n) {
        TextIndex closing = -1;
        if (IsWrappedLine(thread, line, &closing))
            return true;
    }
    return false;
}

bool TruncateToFit(FitTextThread& thread, int32* count) {
    *count = 0;
    RefreshSpan(thread);
    if (thread.span <= 1)
        return false;
    // Wrapped paragraphs lose their last characters until they fit their lines.
    {
        ThreadLines lines(thread);
        WaxLineInfo line;
        for (int32 n = lines.First(); lines.Get(n, &line);) {
            TextIndex closing = -1;
            if (!IsWrappedLine(thread, line, &closing)) {
                ++n;
                continue;
            }
            const int32 length = CharacterBefore(thread, closing, thread.start);
            if (DeleteText(thread, closing - length, length) != kSuccess)
                return false;
            RefreshSpan(thread);
            ++*count;
        }
    }
    // Then the text that no frame holds goes from the end, until only the thread's end is left over.
    InterfacePtr<IParcelListComposer> composer(thread.model, UseDefaultIID());
    for (TextIndex i = thread.End() - 2; composer && i >= thread.start;) {
        const TextIndex first = composer->GetFirstOversetIndex(thread.start);
        if (first < 0 || first == i + 1)
            break;
        const int32 length = CharacterBefore(thread, i + 1, thread.start);
        if (DeleteText(thread, i + 1 - length, length) != kSuccess)
            return false;
        RefreshSpan(thread);
        i -= length;
    }
    return true;
}

void SaveMethodValues(FitSavedValues saved[kFitMethodCount], const FitTextThread& thread,
                      const FitMethodRow* const ordered[kFitMethodCount]) {
    for (int32 i = 0; i < kFitMethodCount; ++i) {
        saved[i].clear();
        const MethodAttribute* method = AttributeOfMethod(ordered[i]->methodType);
        if (!IsFitRowUsable(*ordered[i]) || !method)
            continue;
        for (const RealAttributeRun& run : RunsOf(thread, method->attribute))
            saved[i].push_back(FitSavedRun{run.value, run.length});
    }
}

void RestoreMethodValues(FitTextThread& thread, int16 methodType, const FitSavedValues& saved) {
    const MethodAttribute* method = AttributeOfMethod(methodType);
    if (!method)
        return;
    RefreshSpan(thread);
    const TextIndex end = thread.End() - 1;
    TextIndex at = thread.start;
    for (const FitSavedRun& run : saved) {
        if (at >= end)
            break;
        const int32 length = std::min(run.length, end - at);
        ApplyValue(thread, *method, at, length, run.value);
        at += run.length;
    }
}

bool NeedsFitting(const FitTextThread& thread, const prm& settings, bool16 ignoreWhiteSpace) {
    if (thread.span <= 1)
        return false;
    const bool overset = IsFrameOverset(thread, ignoreWhiteSpace);
    const int16 mode = settings.mode;
    return !((mode == kFitModeGrow && overset) || (mode == kFitModeShrink && !overset));
}
