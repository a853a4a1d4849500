// The frame suite on the abstract selection: each call goes to the concrete frame suites of the current
// selection, the changes inside one command sequence; the collection of tag names goes to every one.
// Each concrete suite gets its own copy of an item list.
#include "CPMUnknown.h"
#include "SelectionForwarding.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "merge/suites/LVTRSuiteIDs.h"
#include "registration/ImplementationRegistration.h"

namespace {
template <class Call> int16 Command16(const IPMUnknown* self, Call call) {
    return static_cast<int16>(selection::Command<ILVTRSuiteFrame>(self, call));
}
} // namespace

class LVTRSuiteFrameASB : public CPMUnknown<ILVTRSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;

    int16 AnySelectedFrameTagged() override {
        return static_cast<int16>(selection::Query<ILVTRSuiteFrame>(
            this, [](ILVTRSuiteFrame* s) { return s->AnySelectedFrameTagged(); }));
    }
    int32 SetSelectedFrameTagName(const PMString& tagName) override {
        return selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* s) { return s->SetSelectedFrameTagName(tagName); });
    }
    int16 CanSetFrameTagName() override {
        return static_cast<int16>(selection::Query<ILVTRSuiteFrame>(
            this, [](ILVTRSuiteFrame* s) { return s->CanSetFrameTagName(); }));
    }
    void CollectSelectedFrameTagNames(std::vector<PMString>& names) override {
        const TargetSuiteCollection suites = selection::ConcreteSuitesOf(this, ILVTRSuiteFrame::kDefaultIID);
        for (auto suite = suites.rbegin(); suite != suites.rend(); ++suite)
            static_cast<ILVTRSuiteFrame*>(suite->get())->CollectSelectedFrameTagNames(names);
    }
    int32 GetSelectedPageItems(UIDList& items, int16 keepFrames) override {
        return selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* s) { return s->GetSelectedPageItems(items, keepFrames); });
    }
    int16 ApplyLinkToFrames(UIDList items, int16 select, const dbLinkRec* link, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->ApplyLinkToFrames(items, select, link, status); });
    }
    int16 ReadLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->ReadLinkOfFrames(items, select, link, status); });
    }
    int16 ReadNextLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->ReadNextLinkOfFrames(items, select, link, status); });
    }
    int16 ReadPreviousLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        return Command16(this, [&](ILVTRSuiteFrame* s) {
            return s->ReadPreviousLinkOfFrames(items, select, link, status);
        });
    }
    int16 RemoveLinksFromFrames(UIDList items, int16 select, int16 status) override {
        return Command16(this,
                         [&](ILVTRSuiteFrame* s) { return s->RemoveLinksFromFrames(items, select, status); });
    }
    int16 PullFrames(UIDList items, int16 select, int16 status) override {
        return Command16(this, [&](ILVTRSuiteFrame* s) { return s->PullFrames(items, select, status); });
    }
    int16 ChangeKeysInFrames(UIDList items, int16 select, ConstStringPtr newKey, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->ChangeKeysInFrames(items, select, newKey, status); });
    }
    int16 ProofFrames(UIDList items, int16 select, int16 status) override {
        return Command16(this, [&](ILVTRSuiteFrame* s) { return s->ProofFrames(items, select, status); });
    }
    int16 ApplyChartTagToFrames(UIDList items, int16 select, const scrivelTagRec* tag,
                                int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->ApplyChartTagToFrames(items, select, tag, status); });
    }
    int16 ReadChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->ReadChartTagOfFrames(items, select, tag, status); });
    }
    int16 ReadNextChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) override {
        return Command16(this, [&](ILVTRSuiteFrame* s) {
            return s->ReadNextChartTagOfFrames(items, select, tag, status);
        });
    }
    int16 ReadPreviousChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag,
                                       int16 status) override {
        return Command16(this, [&](ILVTRSuiteFrame* s) {
            return s->ReadPreviousChartTagOfFrames(items, select, tag, status);
        });
    }
    int16 RemoveChartTagsFromFrames(UIDList items, int16 select, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->RemoveChartTagsFromFrames(items, select, status); });
    }
    int16 SetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                   int16 status) override {
        return Command16(this, [&](ILVTRSuiteFrame* s) {
            return s->SetActionFrameAttributes(items, select, record, status);
        });
    }
    int16 GetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                   int16 status) override {
        return Command16(this, [&](ILVTRSuiteFrame* s) {
            return s->GetActionFrameAttributes(items, select, record, status);
        });
    }
    int16 RemoveActionFrameAttributes(UIDList items, int16 select, int16 status) override {
        return Command16(
            this, [&](ILVTRSuiteFrame* s) { return s->RemoveActionFrameAttributes(items, select, status); });
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteFrameASB, kLVTRSuiteFrameASBImpl);
