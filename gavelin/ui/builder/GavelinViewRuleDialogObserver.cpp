// The view rule dialog's observer: its copy button puts the rule's text on the clipboard as plain text.
#include "CDialogObserver.h"
#include "PlatformServices.h"
#include "registration/ImplementationRegistration.h"
#include "ui/builder/RulesBuilderDialog.h"
#include "ui/common/RulesDialogIDs.h"

namespace {
class LVTRRulesViewRuleDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override { AttachToWidget(kRulesViewRuleCopyWidgetID, IID_IBOOLEANCONTROLDATA); }
    void AutoDetach() override { DetachFromWidget(kRulesViewRuleCopyWidgetID, IID_IBOOLEANCONTROLDATA); }

    void Update(ClassID change, ISubject*, PMIID, void*) override {
        if (change != kTrueStateMessage || !host::Clipboard::Open())
            return;
        host::Clipboard::SetUnicodeText(gRulesViewText.GetUTF16());
        host::Clipboard::Close();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesViewRuleDialogObserver, kLVTRRulesViewRuleDialogObserverImpl);
