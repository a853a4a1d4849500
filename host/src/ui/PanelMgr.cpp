// Panels: the long-lived widget trees of the modules' panel views, each in its own palette; the panel
// manager, the palette utilities, and the utilities boss that hands them out.
#include "IPaletteUtils.h"
#include "IPanelMgr.h"
#include "UtilsBoss.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IControlView.h"
#include "ILocaleSetting.h"
#include "IObserver.h"
#include "IPMStream.h"
#include "IPanelDetailController.h"
#include "ISession.h"
#include "IdleScheduler.h"
#include "StreamUtil.h"
#include "UIScript.h"
#include "UserInterface.h"
#include "ViewBuilder.h"
#include "ViewTable.h"
#include "WidgetSupport.h"

#include <vector>

namespace host {
namespace {
// Copying a Palette does not touch the count. The one reference belongs to the entry in gPalettes,
// from BuildPanels until ReleasePanels.
struct Palette {
    IControlView* panel; // counted
    PMString title;
    PMString menuName;
    bool shown = false;
    bool resizable = false;
};

std::vector<Palette> gPalettes;

// The utilities object the session holds (counted), as a host keeps one: utilities are stateless, and
// a walk asks for them at every item. It goes with the panels, before the modules whose add-ins it
// may carry are unloaded; what is asked for later in the shutdown gets an object of its own.
IPMUnknown* gUtilities = nullptr;
// Set by ReleasePanels and cleared by BuildPanels. While it is set, QueryUtils does not keep the
// object it creates, as the release of the kept one has already had its turn.
bool gUtilitiesReleased = false;

// The result points into gPalettes, so it must not be kept across BuildPanels, which may move the
// entries, or ReleasePanels, which takes them away. Callers get null for an unknown panel.
Palette* FindPalette(WidgetID panel) {
    for (Palette& palette : gPalettes)
        if (palette.panel->GetWidgetID() == panel)
            return &palette;
    return nullptr;
}

std::string Shown(PMString text) {
    text.Translate();
    return text.GetUTF8String();
}

// Both the panel manager and the palette utilities show and hide through here. The result is
// kFalse only for an unknown panel; asking for the state a panel already has succeeds without any
// effect.
bool16 ShowPalette(WidgetID panel, bool show) {
    Palette* palette = FindPalette(panel);
    if (!palette)
        return kFalse;
    // Keeps the observer calls paired: showing a panel twice attaches its observer once.
    if (palette->shown == show)
        return kTrue;
    // Set before plug-in code runs, so an observer that asks for its panel's state gets the new
    // one, and one that shows the panel again from AutoAttach returns at the check above instead
    // of attaching twice.
    palette->shown = show;
    InterfacePtr<IObserver> observer(palette->panel, UseDefaultIID());
    // Showing comes before attaching and hiding after detaching, so both observer calls run while
    // the view is shown.
    if (show) {
        palette->panel->Show();
        if (observer)
            CallPlugIn("a panel observer's AutoAttach", [&] { observer->AutoAttach(); });
    } else {
        if (observer)
            CallPlugIn("a panel observer's AutoDetach", [&] { observer->AutoDetach(); });
        palette->panel->Hide();
    }
    // The title is read only now, so the record carries one that the observer has just set through
    // SetPaletteTitle.
    UIScript::Event("panel " + FormatID(panel) + " " + QuoteForRecord(Shown(palette->title)) +
                    (show ? " shown" : " hidden"));
    NoteActivity();
    return kTrue;
}

// Has no state of its own: each call looks into gPalettes, so this class and PaletteUtilsImpl
// agree on what is shown and in which order the panels come.
class PanelMgrImpl : public CPMUnknown<IPanelMgr> {
public:
    using CPMUnknown::CPMUnknown;
    int32 CountPanels() const override { return static_cast<int32>(gPalettes.size()); }
    // Not counted for the caller, unlike the pointer from QueryPanelByWidgetID.
    IControlView* GetNthPanel(int32 index) const override {
        return index >= 0 && index < CountPanels() ? gPalettes[index].panel : nullptr;
    }
    IControlView* GetPanelFromWidgetID(WidgetID panel) const override {
        Palette* palette = FindPalette(panel);
        return palette ? palette->panel : nullptr;
    }
    bool16 ShowPanelByWidgetID(WidgetID panel) override { return ShowPalette(panel, true); }
    bool16 HidePanelByWidgetID(WidgetID panel) override { return ShowPalette(panel, false); }
    bool16 IsPanelWithWidgetIDShown(WidgetID panel) const override {
        Palette* palette = FindPalette(panel);
        return palette && palette->shown ? kTrue : kFalse;
    }
    bool16 SetPanelResizable(WidgetID panel, bool16 resizable) override {
        Palette* palette = FindPalette(panel);
        if (!palette)
            return kFalse;
        palette->resizable = resizable != kFalse;
        return kTrue;
    }
    bool16 IsPanelResizable(WidgetID panel) const override {
        Palette* palette = FindPalette(panel);
        return palette && palette->resizable ? kTrue : kFalse;
    }
};

class PaletteUtilsImpl : public CPMUnknown<IPaletteUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IControlView* QueryPanelByWidgetID(WidgetID panel) const override {
        Palette* palette = FindPalette(panel);
        if (!palette)
            return nullptr;
        // The caller gets a reference of its own and must release it.
        palette->panel->AddRef();
        return palette->panel;
    }
    int32 CountPalettes() const override { return static_cast<int32>(gPalettes.size()); }
    WidgetID GetNthPalettePanel(int32 index) const override {
        return index >= 0 && index < CountPalettes() ? gPalettes[index].panel->GetWidgetID()
                                                     : kInvalidWidgetID;
    }
    PMString GetPaletteMenuName(WidgetID panel) const override {
        Palette* palette = FindPalette(panel);
        return palette ? palette->menuName : PMString();
    }
    PMString GetPaletteTitle(WidgetID panel) const override {
        Palette* palette = FindPalette(panel);
        return palette ? palette->title : PMString();
    }
    bool16 SetPaletteTitle(WidgetID panel, const PMString& title) override {
        Palette* palette = FindPalette(panel);
        if (!palette)
            return kFalse;
        palette->title = title;
        return kTrue;
    }
    bool16 ShowPalette(WidgetID panel, bool16 show) override {
        // The qualified name is needed: plain ShowPalette would find this method and call itself
        // without end.
        return host::ShowPalette(panel, show != kFalse);
    }
    bool16 IsPaletteVisible(WidgetID panel) const override {
        Palette* palette = FindPalette(panel);
        return palette && palette->shown ? kTrue : kFalse;
    }
};
} // namespace

// Builds the panel views of the current locale and appends them to gPalettes, all of them hidden.
// A view whose boss cannot be made into a panel is reported and left out, and the others are still
// built.
void BuildPanels() {
    gUtilitiesReleased = false;
    for (const ViewEntry* entry : ViewTable::Get().Panels(WLocaleSetting::GetLocale().GetName())) {
        // A view that names no valid class of its own gets the general panel boss.
        const ClassID cls = entry->view.cls.IsValid() ? entry->view.cls : kPanelWidgetBoss;
        // Held until the list keeps it: a panel that cannot be built for want of memory goes.
        InterfacePtr<IControlView> panel(CreateObject2<IControlView>(cls));
        if (!panel) {
            Report(entry->module + ": panel view " + std::to_string(entry->view.number) + ": boss " +
                   FormatID(cls) + " is not a panel");
            continue;
        }
        BuildViewTree(panel.get(), entry->view, entry->plugin, WidgetKind::kPanel);
        // Matches the entry's shown = false, so that the first ShowPalette really runs Show and
        // AutoAttach.
        panel->Hide(kFalse);
        gPalettes.push_back(Palette{panel.get(), PMString::FromUTF8(entry->view.title),
                                    PMString::FromUTF8(entry->view.menuName), false});
        panel.forget();
    }
}

void ReleasePanels() {
    std::vector<Palette> palettes;
    // Emptying the list first means that observers and destructors running below find no panels
    // through the panel manager, rather than ones about to go.
    palettes.swap(gPalettes);
    // All observers are detached in a loop of their own, so each AutoDetach runs while every panel
    // still exists. Panels that are not shown were detached when they were hidden, or never
    // attached by ShowPalette.
    for (Palette& palette : palettes) {
        InterfacePtr<IObserver> observer(palette.panel, UseDefaultIID());
        if (palette.shown && observer)
            CallPlugIn("a panel observer's AutoDetach", [&] { observer->AutoDetach(); });
    }
    // The panels go in the reverse of the order they were built in.
    for (auto palette = palettes.rbegin(); palette != palettes.rend(); ++palette)
        palette->panel->Release();
    // The flag and the cleared pointer both come before Release: a QueryUtils call made during it
    // must neither reach the object being released nor store a new one.
    gUtilitiesReleased = true;
    if (IPMUnknown* utilities = gUtilities) {
        gUtilities = nullptr;
        utilities->Release();
    }
}

namespace {
// The controller has one ReadWrite for both directions, and the kind of stream decides which it
// is; here it writes. The result is empty if no stream can be made.
std::vector<uint8_t> StreamedDetailLevels(IPanelDetailController* detail) {
    std::vector<uint8_t> bytes;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
    if (stream) {
        CallPlugIn("a panel's detail levels", [&] { detail->ReadWrite(stream.get()); });
        stream->Close();
    }
    return bytes;
}
} // namespace

// Keyed by widget ID, the same number RestorePanelDetailState takes. Panels without a detail
// controller have no entry.
std::map<uint32_t, std::vector<uint8_t>> PanelDetailStates() {
    std::map<uint32_t, std::vector<uint8_t>> states;
    for (const Palette& palette : gPalettes)
        if (InterfacePtr<IPanelDetailController> detail{palette.panel, UseDefaultIID()})
            states[palette.panel->GetWidgetID().Get()] = StreamedDetailLevels(detail.get());
    return states;
}

// True only if the controller took in the bytes completely. An unknown panel, or one without a
// detail controller, gives false before anything is read.
bool RestorePanelDetailState(uint32_t panel, const std::vector<uint8_t>& bytes) {
    Palette* palette = FindPalette(WidgetID(panel));
    InterfacePtr<IPanelDetailController> detail(palette ? palette->panel : nullptr, UseDefaultIID());
    if (!detail)
        return false;
    auto read = [&](const std::vector<uint8_t>& state) {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(state));
        if (!stream)
            return false;
        CallPlugIn("a panel's detail levels", [&] { detail->ReadWrite(stream.get()); });
        bool whole = stream->IsGood() != kFalse;
        uchar rest;
        // Bytes left over also count as damage: if the controller reads 8 of 9 bytes, the ninth is
        // found here and the state is refused.
        if (whole && stream->XferByte(&rest, 1) > 0)
            whole = false;
        stream->Close();
        return whole;
    };
    // A damaged state would leave the controller half read: it goes back to the levels it had.
    const std::vector<uint8_t> before = StreamedDetailLevels(detail.get());
    const bool whole = read(bytes);
    if (!whole)
        read(before);
    // Done after success and failure alike, so the panel shows the levels the controller ends up
    // with.
    CallPlugIn("a panel's detail levels", [&] { detail->ShowCurrentDetailLevel(); });
    return whole;
}

void RegisterPanelMgrImplementations() {
    RegisterHostImplementation<PanelMgrImpl>(kPanelMgrImpl);
    RegisterHostImplementation<PaletteUtilsImpl>(kPaletteUtilsImpl);
}
} // namespace host

// Gives a counted interface that the caller must release, or null when there is no session.
IPMUnknown* UtilsBoss::QueryUtils(PMIID iid) {
    if (!GetExecutionContextSession())
        return nullptr;
    // The object was stored under whichever interface was asked for first, so the wanted one is
    // queried from it.
    if (host::gUtilities)
        return host::gUtilities->QueryInterface(iid);
    IPMUnknown* face = CreateObject(kUtilsBoss, iid);
    if (face && !host::gUtilitiesReleased) {
        // A second reference, for gUtilities; the one from CreateObject goes to the caller.
        // ReleasePanels gives back the second.
        face->AddRef();
        host::gUtilities = face;
    }
    return face;
}
