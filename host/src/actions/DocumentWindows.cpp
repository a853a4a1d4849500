// The headless record of document windows and their views, and the command that opens a layout window: which
// window is in front, and how often a document's views were asked to redraw (drawing itself is nothing here,
// so the requests are data that tests read).
#include "HostDocuments.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "CreateObject.h"
#include "DocumentRegistration.h"
#include "DocumentsInternal.h"
#include "HostRegistration.h"
#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentUIUtils.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "ILayoutUIUtils.h"
#include "IMultiColumnTextFrame.h"
#include "IOpenLayoutCmdData.h"
#include "ISession.h"
#include "ISubject.h"
#include "IWindow.h"
#include "InterfacePtr.h"
#include "StylesInternal.h"

#include <algorithm>
#include <map>
#include <vector>

namespace host {
namespace {
// Both counts only ever go up; they start again from zero once ForgetDocumentDrawing has dropped
// the document's record.
struct DrawingRecord {
    int32 viewInvalidations = 0;
    int32 previewUpdates = 0;
};

// The vector has one entry per window, so a document with two windows stands in it twice. Both
// containers hold bare pointers and keep no document alive: a closing document has to be taken out
// of each, by CloseDocumentWindows and ForgetDocumentDrawing.
struct State {
    std::vector<IDocument*> windows; // front first
    std::map<const IDocument*, DrawingRecord> drawing;
};

State& Windows() {
    static State state;
    return state;
}

IDocument* Front() {
    return Windows().windows.empty() ? nullptr : Windows().windows.front();
}

int32 CountWindowsOf(const IDocument* document) {
    const std::vector<IDocument*>& windows = Windows().windows;
    return static_cast<int32>(std::count(windows.begin(), windows.end(), document));
}

// Callers read Front() before they change the list and pass it in here afterwards. Documents are
// compared, not windows: a second window for the document already in front turns [A] into [A, A]
// and tells nobody. When the last window goes, observers are told with a null front.
void TellIfFrontChanged(IDocument* frontBefore) {
    if (Front() == frontBefore)
        return;
    // The list has already changed by now, so an observer that asks for the front document gets
    // the new one.
    NotifyDocumentList(kFrontDocumentChangedMessage, Front());
    // The front window's view is the active context's: its observers follow the new one.
    InterfacePtr<ISubject> session(GetExecutionContextSession(), UseDefaultIID());
    if (session)
        session->Change(kActiveContextChangedMessage, IID_IACTIVECONTEXT, Front());
}

class LayoutUIUtilsImpl : public CPMUnknown<ILayoutUIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IDocument* GetFrontDocument() const override { return Front(); }
    // Adds one per window, so three requests for a document with two windows count as 6. A
    // document without a window gets no record, which indexing the map would otherwise create.
    void InvalidateViews(const IDocument* document) override {
        const int32 views = CountWindowsOf(document);
        if (views > 0)
            Windows().drawing[document].viewInvalidations += views;
    }
    // The point is carried from the spread into the frame's own coordinates, so a rotated frame is
    // tested against its own upright box rather than its outline on the spread.
    bool16 IsTextDropPoint(const UIDRef& item, const PMPoint& spreadPoint) const override {
        InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        if (!frame || !geometry || !frame->HasTextContent())
            return kFalse;
        InterfacePtr<IMultiColumnTextFrame> text(item.GetDataBase(), frame->GetTextContentUID(),
                                                 UseDefaultIID());
        PMMatrix spreadToInner;
        // A matrix without an inverse gives no inner point to test, so the answer is no.
        if (!text || !geometry->GetInnerToSpreadMatrix().Invert(&spreadToInner))
            return kFalse;
        const PMPoint inner = spreadToInner.Transform(spreadPoint);
        const PMRect bounds = geometry->GetInnerBounds();
        const TextInsets insets = text->GetInsets();
        // The edges count as inside: bounds from 0 to 100 with insets of 10 accept x from 10 to
        // 90. Insets wider than the frame accept nothing, since 60 on each side would ask for x of
        // at least 60 and at most 40.
        const bool inside = inner.x >= bounds.left + insets.left && inner.x <= bounds.right - insets.right &&
                            inner.y >= bounds.top + insets.top && inner.y <= bounds.bottom - insets.bottom;
        return inside ? kTrue : kFalse;
    }
};

class WindowImpl : public CPMUnknown<IWindow> {
public:
    using CPMUnknown::CPMUnknown;
    IDocument* GetDocument() const override {
        // The pointer is bare and can outlast its document, so it is handed out only while that
        // document is open and still has an entry in the window list.
        return fDocument && IsOpenDocument(fDocument) && CountWindowsOf(fDocument) > 0 ? fDocument : nullptr;
    }
    void SetDocument(IDocument* document) override { fDocument = document; }

private:
    IDocument* fDocument = nullptr;
};

class OpenLayoutCmdDataImpl : public CPMUnknown<IOpenLayoutCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The caller receives a reference of its own and must release it; null means no window was
    // recorded.
    IWindow* QueryOpenedWindow() const override {
        if (fWindow)
            fWindow->AddRef();
        return fWindow.get();
    }
    void SetOpenedWindow(IWindow* window) override {
        // reset takes over a reference without adding one, so it is added here first. That order
        // also keeps the window alive when the one already held is set again.
        if (window)
            window->AddRef();
        fWindow.reset(window);
    }

private:
    InterfacePtr<IWindow> fWindow;
};

// The open document a reference names (its database's root), or null.
IDocument* DocumentAt(const UIDRef& reference) {
    IDataBase* database = reference.GetDataBase();
    // Only the root UID names a document; a reference to a page item in the same database gives
    // null.
    if (!database || reference.GetUID() != database->GetRootUID())
        return nullptr;
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(reference.GetUID(), IID_IDOCUMENT)));
    // The smart pointer gives up its reference on return, so the caller gets a borrowed pointer,
    // good only while the document stays open.
    return document && IsOpenDocument(document.get()) ? document.get() : nullptr;
}

// A window changes no document: the command only records the window it opened.
class OpenLayoutWinCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IOpenLayoutCmdData> data(this, UseDefaultIID());
        IDocument* document = GetItemList().Length() == 1 ? DocumentAt(GetItemList().GetRef(0)) : nullptr;
        InterfacePtr<IWindow> window(document ? CreateObject2<IWindow>(kLayoutWindowBoss) : nullptr);
        // Everything that can be missing is checked before the window list is touched, so a failed
        // command leaves no entry behind.
        if (!data || !window) {
            SetError(kFailure);
            return;
        }
        // Observers of a front change run inside this call, before the window knows its document
        // and before the data holds the window.
        OpenDocumentWindow(document);
        window->SetDocument(document);
        data->SetOpenedWindow(window.get());
    }
    PMString CreateName() override { return PMString("Open Layout Window", PMString::kNoTranslate); }
};

class DocumentUIUtilsImpl : public CPMUnknown<IDocumentUIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    int32 CountWindows(const IDocument* document) const override {
        return document ? CountWindowsOf(document) : 0;
    }
};
} // namespace

void OpenDocumentWindow(IDocument* document) {
    if (!IsOpenDocument(document))
        return;
    IDocument* frontBefore = Front();
    // A new window always goes in front, even when the document has others further back.
    Windows().windows.insert(Windows().windows.begin(), document);
    TellIfFrontChanged(frontBefore);
}

// Takes out every window of the document: closing A in [A, B, A] leaves [B], and B is announced as
// the new front. The drawing counts stay until ForgetDocumentDrawing.
void CloseDocumentWindows(IDocument* document) {
    IDocument* frontBefore = Front();
    std::vector<IDocument*>& windows = Windows().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), document), windows.end());
    TellIfFrontChanged(frontBefore);
}

// Swaps the pointer in place, so the number and order of windows stay the same. Drawing counts are
// not carried over to the replacement.
void ReplaceDocumentWindows(IDocument* document, IDocument* replacement) {
    IDocument* frontBefore = Front();
    std::vector<IDocument*>& windows = Windows().windows;
    std::replace(windows.begin(), windows.end(), document, replacement);
    TellIfFrontChanged(frontBefore);
}

// The records are keyed by address, so one left behind could pass to a later document allocated at
// the same place.
void ForgetDocumentDrawing(const IDocument* document) {
    Windows().drawing.erase(document);
    ForgetLayoutView(document);
}

bool BringDocumentToFront(IDocument* document) {
    std::vector<IDocument*>& windows = Windows().windows;
    const auto found = std::find(windows.begin(), windows.end(), document);
    if (found == windows.end())
        return false;
    IDocument* frontBefore = Front();
    // Moves only the document's frontmost window and keeps the others in order: raising B in [A,
    // B, C, B] gives [B, A, C, B].
    std::rotate(windows.begin(), found, found + 1);
    TellIfFrontChanged(frontBefore);
    return true;
}

int32 GetViewInvalidationCount(const IDocument* document) {
    // Looks the record up with find, because indexing would add an empty one just for reading.
    const auto found = Windows().drawing.find(document);
    return found == Windows().drawing.end() ? 0 : found->second.viewInvalidations;
}

int32 GetPreviewUpdateCount(const IDocument* document) {
    const auto found = Windows().drawing.find(document);
    return found == Windows().drawing.end() ? 0 : found->second.previewUpdates;
}

// Counts one per call however many windows there are, and needs the document open, not shown in a
// window.
void RecordPreviewUpdate(const IDocument* document) {
    if (IsOpenDocument(document))
        ++Windows().drawing[document].previewUpdates;
}

void RegisterDocumentWindowImplementations() {
    RegisterHostImplementation<LayoutUIUtilsImpl>(kLayoutUIUtilsImpl);
    RegisterHostImplementation<DocumentUIUtilsImpl>(kWindowUtilsImpl);
    RegisterHostImplementation<WindowImpl>(kWindowImpl);
    RegisterHostImplementation<OpenLayoutCmdDataImpl>(kOpenLayoutCmdDataImpl);
    RegisterHostImplementation<OpenLayoutWinCmd>(kOpenLayoutWinCmdImpl);
}
} // namespace host
