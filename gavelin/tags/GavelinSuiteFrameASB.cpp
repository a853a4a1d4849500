// The frame suite on the abstract selection: each call goes to the concrete suites of the current
// selection, the changes inside a command sequence.
#include "CPMUnknown.h"
#include "SelectionForwarding.h"
#include "registration/ImplementationRegistration.h"

#include "tags/IGavelinSuiteFrame.h"

// Holds no state and looks at no item itself. Yes-or-no questions go through selection::Query,
// calls with an error or status through selection::Command, and the gathering of names through a
// loop of its own.
class LVTRSuiteFrameASB : public CPMUnknown<ILVTRSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 HasTaggedItems() const override {
        // Query works with a plain bool, hence the conversion back to the host's bool16.
        return selection::Query<ILVTRSuiteFrame>(this, [](ILVTRSuiteFrame* s) { return s->HasTaggedItems(); })
                   ? kTrue
                   : kFalse;
    }
    ErrorCode SetTagName(const PMString& name) override {
        // The lambda captures by reference, which relies on the call being finished before this
        // method returns.
        return selection::Command<ILVTRSuiteFrame>(this,
                                                   [&](ILVTRSuiteFrame* s) { return s->SetTagName(name); });
    }
    bool16 CanTag() const override {
        return selection::Query<ILVTRSuiteFrame>(this, [](ILVTRSuiteFrame* s) { return s->CanTag(); })
                   ? kTrue
                   : kFalse;
    }
    void CollectTagNames(std::vector<PMString>* names) const override {
        // Every concrete suite gets the same vector, so the names add up over all suites. The
        // concrete suite searches the vector before it appends, which keeps a name found by two
        // suites from appearing twice.
        for (const auto& suite : selection::ConcreteSuitesOf(this, ILVTRSuiteFrame::kDefaultIID))
            static_cast<ILVTRSuiteFrame*>(suite.get())->CollectTagNames(names);
    }
    // The concrete suite replaces the contents of `items` and does not append to them.
    int32 GetSelectedItems(UIDList* items, int16 keep) const override {
        return selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* s) { return s->GetSelectedItems(items, keep); });
    }
    int16 SetRuleTag(UIDList items, int16 flag, const objectRuleSlugRec* record, int16 status) override {
        // `status` is handed on unchanged, and the concrete suite does nothing when it is not 0.
        // The cast brings Command's wider result back to the int16 status that callers expect.
        return static_cast<int16>(selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* s) { return s->SetRuleTag(items, flag, record, status); }));
    }
    int16 GetRuleTag(UIDList items, int16 flag, objectRuleSlugRec* record, int16 status) override {
        // Whether a tag was found is told by the status field in `record`, not by the answer,
        // which is 0 in both cases.
        return static_cast<int16>(selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* s) { return s->GetRuleTag(items, flag, record, status); }));
    }
    int16 RemoveRuleTag(UIDList items, int16 flag, int16 status) override {
        return static_cast<int16>(selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* s) { return s->RemoveRuleTag(items, flag, status); }));
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteFrameASB, kLVTRSuiteFrameASBImpl.Get());
