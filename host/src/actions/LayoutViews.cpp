// The layout view of each document window, its current page and where it was scrolled to. A document's
// windows share one view: the headless host draws nothing, so what a view holds is only what it shows.
#include "ILayoutView.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "HostStyles.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentUIUtils.h"
#include "ILayoutControlData.h"
#include "ILayoutScrolling.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "StylesInternal.h"
#include "UtilsBoss.h"

#include <map>

namespace host {
namespace {
class LayoutControlDataImpl : public CPMUnknown<ILayoutControlData> {
public:
    using CPMUnknown::CPMUnknown;

    IDocument* GetDocument() const override { return fDocument; }
    UID GetPage() const override {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        if (!pages)
            return kInvalidUID;
        return pages->GetPageIndex(fPage) >= 0 ? fPage : pages->GetNthPageUID(0);
    }
    UIDRef GetSpreadRef() const override {
        IDataBase* database = GetDataBase(fDocument);
        const UID page = GetPage();
        InterfacePtr<IPage> data(page.IsValid() ? static_cast<IPage*>(database->Instantiate(page, IID_IPAGE))
                                                : nullptr);
        return data ? UIDRef(database, data->GetSpreadUID()) : UIDRef();
    }
    bool16 SetPage(UID page) override {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        if (!pages || !page.IsValid() || pages->GetPageIndex(page) < 0)
            return kFalse;
        const UID pageBefore = GetPage();
        const UIDRef spreadBefore = GetSpreadRef();
        fPage = page;
        // Observers hear only what moved: going to the page already current tells nobody.
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (subject && GetSpreadRef() != spreadBefore)
            subject->Change(kLayoutSpreadChangedMessage, IID_ILAYOUTCONTROLDATA, this);
        if (subject && GetPage() != pageBefore)
            subject->Change(kLayoutPageChangedMessage, IID_ILAYOUTCONTROLDATA, this);
        return kTrue;
    }

    void Bind(IDocument* document) { fDocument = document; }

private:
    IDocument* fDocument = nullptr;
    UID fPage;
};

// A headless view scrolls nowhere: the request is what there is to know of it.
class LayoutScrollingImpl : public CPMUnknown<ILayoutScrolling> {
public:
    using CPMUnknown::CPMUnknown;

    void ScrollTo(const PMPoint& point, int32, int32) override {
        fPosition = point;
        ++fScrolls;
    }
    PMPoint GetScrollPosition() const override { return fPosition; }
    int32 GetScrollCount() const override { return fScrolls; }

private:
    PMPoint fPosition;
    int32 fScrolls = 0;
};

class LayoutViewImpl : public CPMUnknown<ILayoutView> {
public:
    using CPMUnknown::CPMUnknown;

    IDocument* GetViewDocument() const override {
        InterfacePtr<ILayoutControlData> data(this, UseDefaultIID());
        return data ? data->GetDocument() : nullptr;
    }
};

std::map<const IDocument*, InterfacePtr<ILayoutControlData>>& Views() {
    static std::map<const IDocument*, InterfacePtr<ILayoutControlData>> views;
    return views;
}

bool HasWindow(IDocument* document) {
    InterfacePtr<IDocumentUIUtils> windows(UtilsBoss::QueryUtils<IDocumentUIUtils>());
    return document && windows && windows->CountWindows(document) > 0;
}

// The document's view, made when first asked for; null for a document without a window.
ILayoutControlData* ViewOf(IDocument* document) {
    if (!HasWindow(document))
        return nullptr;
    InterfacePtr<ILayoutControlData>& view = Views()[document];
    if (!view) {
        view.reset(CreateObject2<ILayoutControlData>(kLayoutViewBoss));
        if (!view) {
            Views().erase(document);
            return nullptr;
        }
        static_cast<LayoutControlDataImpl*>(view.get())->Bind(document);
    }
    return view.get();
}
} // namespace

ILayoutView* LayoutViewOf(IDocument* document) {
    ILayoutControlData* view = ViewOf(document);
    // The view's boss holds its own interfaces: the one asked for here lives as long as the view.
    InterfacePtr<ILayoutView> layoutView(view, UseDefaultIID());
    return layoutView.get();
}

void ForgetLayoutView(const IDocument* document) {
    Views().erase(document);
}

UID GetCurrentPage(IDocument* document) {
    ILayoutControlData* view = ViewOf(document);
    return view ? view->GetPage() : kInvalidUID;
}

bool SetCurrentPage(IDocument* document, UID page) {
    ILayoutControlData* view = ViewOf(document);
    return view && view->SetPage(page);
}

void RegisterLayoutViewImplementations() {
    RegisterHostImplementation<LayoutViewImpl>(kLayoutViewImpl);
    RegisterHostImplementation<LayoutControlDataImpl>(kLayoutControlDataImpl);
    RegisterHostImplementation<LayoutScrollingImpl>(kLayoutScrollingImpl);
}
} // namespace host
