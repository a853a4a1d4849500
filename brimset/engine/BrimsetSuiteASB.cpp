// The abstract copy-fit suite: every call goes to the concrete suites of the selection, combined as
// IBrimsetSuite.h says.
#include "CPMUnknown.h"
#include "SelectionForwarding.h"
#include "registration/ImplementationRegistration.h"

#include "engine/IBrimsetSuite.h"

namespace {
// Three helpers carry every method here: Any for questions that one suite can answer with yes,
// Single for the overset jumps and the reading of a tag, and selection::Command for Fit, SetTag
// and ClearTag.
class BrimsetSuiteASB : public CPMUnknown<IBrimsetSuite> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanFit(const prm& settings) override {
        return Any([&](IBrimsetSuite* suite) { return suite->CanFit(settings); });
    }
    int32 Fit(const prm& settings, int32* result) override {
        // Two answers travel here. The returned int32 is what selection::Command gives, while the
        // fit's own code is written through result by the concrete suite, whose Fit returns 0
        // whatever the outcome. A caller that passes a null result therefore loses the fit's code.
        return selection::Command<IBrimsetSuite>(
            this, [&](IBrimsetSuite* suite) { return suite->Fit(settings, result); });
    }
    bool16 CanGoToNextOverset() override {
        return Single([](IBrimsetSuite* suite) { return suite->CanGoToNextOverset(); }) ? kTrue : kFalse;
    }
    int32 GoToNextOverset() override {
        // The number goes back unchanged: it is the concrete suite's SelectFrame answer, or 0 when
        // no overset frame was found.
        return Single([](IBrimsetSuite* suite) { return suite->GoToNextOverset(); });
    }
    bool16 CanGoToPreviousOverset() override {
        return Single([](IBrimsetSuite* suite) { return suite->CanGoToPreviousOverset(); }) ? kTrue : kFalse;
    }
    int32 GoToPreviousOverset() override {
        return Single([](IBrimsetSuite* suite) { return suite->GoToPreviousOverset(); });
    }
    bool16 IsTagged() override {
        return Single([](IBrimsetSuite* suite) { return suite->IsTagged(); }) ? kTrue : kFalse;
    }
    bool16 GetTag(brimsetslug* tag) override {
        // The lambda copies the pointer, not the tag, so the concrete suite writes straight into
        // the caller's tag.
        return Single([tag](IBrimsetSuite* suite) { return suite->GetTag(tag); }) ? kTrue : kFalse;
    }
    bool16 CanTag() override {
        return Any([](IBrimsetSuite* suite) { return suite->CanTag(); });
    }
    ErrorCode SetTag(const brimsetslug& tag) override {
        return selection::Command<IBrimsetSuite>(this,
                                                 [&tag](IBrimsetSuite* suite) { return suite->SetTag(tag); });
    }
    bool16 AnyTagged() override {
        return Any([](IBrimsetSuite* suite) { return suite->AnyTagged(); });
    }
    ErrorCode ClearTag() override {
        return selection::Command<IBrimsetSuite>(this,
                                                 [](IBrimsetSuite* suite) { return suite->ClearTag(); });
    }
    bool16 IsOverset(bool16 ignoreWhiteSpace) override {
        return Any([ignoreWhiteSpace](IBrimsetSuite* suite) { return suite->IsOverset(ignoreWhiteSpace); });
    }

private:
    template <class Call> bool16 Any(Call call) const {
        return selection::Query<IBrimsetSuite>(this, call) ? kTrue : kFalse;
    }
    // Stays an int32 because the GoTo methods need the number itself; the yes/no callers turn
    // nonzero into kTrue themselves.
    template <class Call> int32 Single(Call call) const {
        return selection::Single<IBrimsetSuite>(this, call);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetSuiteASB, kBrimsetSuiteASBImpl.Get());
