// The batch list editor's dialog: its controller owns the working list, its observer runs the buttons,
// and the list box's drag source, drop target and data handler move rows by dragging.
#include "ui/dialogs/merge/LVTRBatchListEditorDialog.h"

#include "CDataExchangeHandlerFor.h"
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "CDragDropSource.h"
#include "CListBoxDragDropTarget.h"
#include "FileChooser.h"
#include "FileUtils.h"
#include "FolderChooser.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDragDropController.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/batch/BatchListEditor.h"
#include "portability/TLWFourCharCode.h"
#include "registration/ImplementationRegistration.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <cstring>

namespace {
// Lets the user edit a copy of a batch list and writes it back when the dialog's fields are
// applied. RunBatchListEditor leaves the caller's list in gEditorSource, and the controller copies
// it into fWorking at the start and back in ApplyDialogFields. The observer turns button presses
// into controller calls and then refills the list box. A drag carries a row index from the drag
// source to the drop target, which sends a MovePair to the observer, so dragged rows go through
// the same Move as the up and down buttons.
constexpr ImplementationID kControllerImpl{0x1B9D0F};
constexpr ImplementationID kObserverImpl{0x1B9D10};
constexpr ImplementationID kDragSourceImpl{0x1B9D15};
constexpr ImplementationID kDropTargetImpl{0x1B9D16};
constexpr ImplementationID kDataHandlerImpl{0x1B9D17};

constexpr WidgetID kListWidgetID{0x1B9D77};
constexpr WidgetID kRowTextWidgetID{0x1B9D7F};
constexpr WidgetID kCountWidgetID{0x1B9D79};
constexpr WidgetID kClearedTextWidgetID{0x1B9D7B};
constexpr WidgetID kAddFilesWidgetID{0x1B9D6F};
constexpr WidgetID kScanWidgetID{0x1B9D70};
constexpr WidgetID kRemoveWidgetID{0x1B9D71};
constexpr WidgetID kClearWidgetID{0x1B9D72};
constexpr WidgetID kExportWidgetID{0x1B9D73};
constexpr WidgetID kImportWidgetID{0x1B9D74};
constexpr WidgetID kUpWidgetID{0x1B9D75};
constexpr WidgetID kDownWidgetID{0x1B9D76};
constexpr WidgetID kSortWidgetID{0x1B9D80};
constexpr WidgetID kSkipDuplicatesWidgetID{0x1B9D7C};
constexpr WidgetID kSubfoldersWidgetID{0x1B9D7D};
// The observer attaches to these widgets and detaches from them, and Press must have a branch for
// each. The two check boxes are left out because their state is read only at the moment files are
// added or a folder is scanned.
constexpr WidgetID kButtons[] = {kAddFilesWidgetID, kScanWidgetID,   kRemoveWidgetID,
                                 kClearWidgetID,    kExportWidgetID, kImportWidgetID,
                                 kUpWidgetID,       kDownWidgetID,   kSortWidgetID};

// The drag source, the drop target and the data handler must agree on this value, since the
// handler is looked up by it.
constexpr PMFlavor kBatchListFlavor = 21332;
// The drop target's notification to the list box's observers: the pair (from, to).
constexpr ClassID kBatchListMoveMessage{0x1B9B00};
// The observer must be attached to the list widget under this protocol to receive the move
// message; the list box's own protocol does not carry it.
constexpr PMIID kBatchListMoveProtocol{0x1B9D05};

// The list the editor was opened on, while it runs.
std::vector<BatchItem>* gEditorSource = nullptr;
// The open editor's working list.
std::vector<BatchItem>* gEditorList = nullptr;

bool IsOn(const IDialogController* controller, WidgetID widget) {
    return TLWGetTriState(controller, widget) == ITriStateControlData::kSelected;
}

class TLXBatProcEditListDialogController : public CDialogController {
public:
    // The address of the working list is published at construction, so GetEditorList answers
    // before the fields are initialized, with a list that is still empty.
    explicit TLXBatProcEditListDialogController(IPMUnknown* boss) : CDialogController(boss) {
        gEditorList = &fWorking;
    }
    // The pointer is cleared only if it is still this controller's, so a controller created later
    // keeps its own list published.
    ~TLXBatProcEditListDialogController() override {
        if (gEditorList == &fWorking)
            gEditorList = nullptr;
    }

    // The list box is filled before the buttons are set, because their state depends on the
    // selection read from it. Without a source the working list stays as it is.
    void InitializeDialogFields() override {
        if (gEditorSource && gEditorSource != &fWorking)
            fWorking = *gEditorSource;
        Fill();
        UpdateButtons();
    }
    // The whole vector is assigned, so removals and the new order reach the source along with
    // added files.
    void ApplyDialogFields(WidgetID) override {
        if (gEditorSource)
            *gEditorSource = fWorking;
    }
    // Empties the working copy alone; the source is written only in ApplyDialogFields and keeps
    // its items.
    void UserCancelled() override { Clear(); }

    // Rebuilds the rows from fWorking in the same order, so a row number is also an index into the
    // vector; selecting, removing and moving rely on that. Call it after each change to the
    // vector. Rows show the file name without its folder, so files of the same name in different
    // folders look alike.
    void Fill() {
        TLXListBoxHelper list(this, kLVTRPluginID, kListWidgetID);
        // Redrawing is held back while the rows are replaced and must be released again below, or
        // the new rows would not appear.
        list.SetListRedrawSuspended(1);
        list.RemoveAllListItems();
        for (const BatchItem& item : fWorking)
            list.AddListItem(PMString::FromUTF8(item.file.GetName(), PMString::kNoTranslate),
                             kRowTextWidgetID, -1);
        list.SetListRedrawSuspended(0);
    }
    void Select(int32 row) {
        TLXListBoxHelper list(this, kLVTRPluginID, kListWidgetID);
        list.SelectListItem(row, kTrue);
    }
    // The list box is the only record of the selection, and a negative result means no row is
    // selected. The cast is there because the helper takes a non-const object, though this call
    // only reads.
    int32 Selected() const {
        TLXListBoxHelper list(const_cast<TLXBatProcEditListDialogController*>(this), kLVTRPluginID,
                              kListWidgetID);
        return list.GetSelectedListIndex();
    }
    // Up needs a row above the selected one and Down a row below it. With 3 rows, selecting row 0
    // enables Down only, row 1 both and row 2 Up only, since 2 + 1 is not below 3; with no
    // selection Remove, Up and Down are all disabled.
    void UpdateButtons() {
        const int32 rows = static_cast<int32>(fWorking.size());
        const int32 selected = Selected();
        TLWEnableWidget(this, kRemoveWidgetID, selected >= 0 ? 1 : 0);
        for (WidgetID widget : {kClearWidgetID, kExportWidgetID, kSortWidgetID})
            TLWEnableWidget(this, widget, rows > 0 ? 1 : 0);
        TLWEnableWidget(this, kUpWidgetID, selected > 0 ? 1 : 0);
        TLWEnableWidget(this, kDownWidgetID, selected >= 0 && selected + 1 < rows ? 1 : 0);
        PMString count("", PMString::kNoTranslate);
        count.AppendNumber(rows);
        TLWSetWidgetText(this, kCountWidgetID, count);
    }

    void AddFiles() {
        PMString family1("0x1B9D00kTLXBatProcEditListChooseFileDialogFamily1Key");
        PMString family2("0x1B9D00kTLXBatProcEditListChooseFileDialogFamily2Key");
        PMString extensions("0x1B9D00kTLXBatProcEditListChooseFileDialogExtensionKey");
        // The string starts as a key and must be translated before it is read as UTF-8, or the key
        // itself would be used as the file extension.
        extensions.Translate();
        const std::string extension = extensions.GetUTF8String();
        std::vector<IDFile> chosen;
        // The two filters share one extension and differ in the family name shown. Cancelling
        // leaves the list untouched.
        if (!host::ChooseFilesToOpen(
                PMString("0x1B9D00kTLXBatProcEditListChooseFileDialogTitleKey1"),
                {host::FileFilter{0, extension, family1}, host::FileFilter{0, extension, family2}}, &chosen))
            return;
        const bool skip = IsOn(this, kSkipDuplicatesWidgetID);
        // The test runs against the growing list, so with the box on a file chosen twice in one go
        // is added once. New items go to the end.
        for (const IDFile& file : chosen)
            if (!skip || !BatchListContainsFile(fWorking, file))
                fWorking.push_back(BatchItem{0, file});
    }
    void ScanFolder() {
        IDFile folder;
        // The check boxes are read only after a folder has been chosen; cancelling changes
        // nothing.
        if (host::ChooseFolder(PMString("0x1B9D00kTLXBatProcEditListScanFolderDialogTitleKey"), &folder))
            ScanFolderIntoBatchList(&fWorking, folder, IsOn(this, kSubfoldersWidgetID),
                                    IsOn(this, kSkipDuplicatesWidgetID));
    }
    void RemoveSelected() {
        const int32 row = Selected();
        // The range test protects the erase from a missing selection and from a row the vector no
        // longer has.
        if (row >= 0 && row < static_cast<int32>(fWorking.size()))
            fWorking.erase(fWorking.begin() + row);
    }
    // Serves both the Clear button and Cancel, and also blanks a text widget of the dialog.
    void Clear() {
        fWorking.clear();
        TLWSetWidgetText(this, kClearedTextWidgetID, PMString("", PMString::kNoTranslate));
    }
    void Export() {
        IDFile chosen;
        int32 filter = 0;
        PMString title("0x1B9D00kTLXBatProcEditListExportListDialogTitleKey");
        PMString name("0x1B9D00kTLXBatProcEditListExportListDialogDefaultFilenameKey");
        // The default name is translated here so that the save dialog starts with a file name and
        // not with its key.
        name.Translate();
        if (!host::ChooseFileToSave(title, name,
                                    {host::FileFilter{TLWFourCharCode("TEXT"), "txt",
                                                      PMString("Text Filter", PMString::kNoTranslate)}},
                                    &filter, &chosen))
            return;
        // The list is written whole or not at all: a failed write leaves the old file and says so.
        if (!ExportBatchList(fWorking, chosen.GetPath()))
            ShowErrorByKey("0x1B9D00kTLXBatProcEditListExportFailedKey");
    }
    void Import() {
        IDFile chosen;
        if (host::ChooseFileToOpen(PMString("0x1B9D00kTLXBatProcEditListImportListDialogTitleKey"), {},
                                   &chosen))
            ImportBatchList(&fWorking, chosen.GetPath());
    }
    // The result tells the caller whether the order changed; the row is selected at its new place
    // only then.
    bool Move(int32 from, int32 to) { return MoveBatchListItem(&fWorking, from, to); }
    void Sort() { SortBatchList(&fWorking); }
    int32 Rows() const { return static_cast<int32>(fWorking.size()); }

private:
    std::vector<BatchItem> fWorking;
};

// Row indices into the working list, where `to` is the row the item occupies after the move, as
// the observer selects it there. The drop target passes the address of a local pair, so an
// observer must copy it during the notification and not keep the pointer.
struct MovePair {
    int32 from;
    int32 to;
};

class TLXBatProcEditListDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        // The list widget is attached twice, once for selection changes and once for the drop
        // target's move message.
        AttachToWidget(kListWidgetID, IID_ILISTBOXCONTROLLER);
        AttachToWidget(kListWidgetID, kBatchListMoveProtocol);
        for (WidgetID button : kButtons)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        DetachFromWidget(kListWidgetID, IID_ILISTBOXCONTROLLER);
        DetachFromWidget(kListWidgetID, kBatchListMoveProtocol);
        for (WidgetID button : kButtons)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* data) override {
        // The InterfacePtr holds the controller's reference until the end of the call, while the
        // plain pointer below borrows it. A controller of another class ends the update.
        InterfacePtr<IDialogController> boss(QueryDialogController());
        auto* controller = dynamic_cast<TLXBatProcEditListDialogController*>(boss.get());
        if (!controller)
            return;
        // Message and protocol are both checked before the cast, since the data is a MovePair for
        // this notification alone.
        if (change == kBatchListMoveMessage && protocol == kBatchListMoveProtocol && data) {
            const MovePair move = *static_cast<const MovePair*>(data);
            // A refused move leaves the rows and the selection as they are. After a successful one
            // the rows are rebuilt, so the moved row has to be selected again.
            if (controller->Move(move.from, move.to)) {
                controller->Fill();
                controller->Select(move.to);
            }
        } else if (change == kTrueStateMessage) {
            InterfacePtr<IControlView> view(subject, UseDefaultIID());
            if (view)
                Press(controller, view->GetWidgetID());
        }
        // Runs after each kind of notification. A change of selection matches neither branch above
        // and reaches the buttons through this line.
        controller->UpdateButtons();
    }

private:
    // The selection is read before anything changes, because the refill replaces the rows. With
    // row 2 selected, Up calls Move(2, 1) and then selects row 1. Down does not test for the last
    // row itself and relies on Move to refuse. An unknown button or a refused move returns before
    // the refill, which keeps the current selection.
    static void Press(TLXBatProcEditListDialogController* controller, WidgetID pressed) {
        const int32 selected = controller->Selected();
        int32 select = -1;
        if (pressed == kAddFilesWidgetID)
            controller->AddFiles();
        else if (pressed == kScanWidgetID)
            controller->ScanFolder();
        else if (pressed == kRemoveWidgetID)
            controller->RemoveSelected();
        else if (pressed == kClearWidgetID)
            controller->Clear();
        else if (pressed == kExportWidgetID)
            controller->Export();
        else if (pressed == kImportWidgetID)
            controller->Import();
        else if (pressed == kUpWidgetID && selected > 0 && controller->Move(selected, selected - 1))
            select = selected - 1;
        else if (pressed == kDownWidgetID && selected >= 0 && controller->Move(selected, selected + 1))
            select = selected + 1;
        else if (pressed == kSortWidgetID)
            controller->Sort();
        else
            return;
        // Adding, scanning, removing, clearing, sorting, importing and exporting leave `select` at
        // -1, so no row is selected again after their refill.
        controller->Fill();
        if (select >= 0)
            controller->Select(select);
    }
};

class TLXBatProcEditListDEHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    // Ties this handler to the flavor by which the drag source and the drop target ask for it.
    PMFlavor GetFlavor() const override { return kBatchListFlavor; }
};

// Offers the selected row's index; without a selection no drag starts.
class TLXBatProcEditListBoxDDSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    bool16 AddDragContent(IDragDropController* controller) override {
        InterfacePtr<IListBoxController> list(this, UseDefaultIID());
        // A missing list box counts as no selection, and the handler is then not even asked for.
        const int32 row = list ? list->GetSelected() : -1;
        IDataExchangeHandler* handler = row >= 0 ? controller->GetHandler(kBatchListFlavor) : nullptr;
        if (!handler)
            return kFalse;
        // The payload is the raw bytes of one int32 in the machine's own order; the drop target
        // reads it the same way and checks only its size, so a change of type must be made on both
        // sides.
        std::vector<uint8> bytes(sizeof row);
        std::memcpy(bytes.data(), &row, sizeof row);
        // The data is in the handler before the flavor is announced, so a target that sees the
        // flavor can already read the row.
        handler->SetData(bytes);
        controller->AddFlavor(kBatchListFlavor);
        return kTrue;
    }
};

class TLXBatProcEditListBoxDDTarget : public CListBoxDragDropTarget {
public:
    using CListBoxDragDropTarget::CListBoxDragDropTarget;
    // Judges by flavor alone; the content is checked when the drop is processed.
    bool16 CouldAcceptTypes(const IDragDropController* controller) const override {
        return controller->OffersFlavor(kBatchListFlavor);
    }
    // A dragged index or drop place outside the list moves nothing.
    ErrorCode ProcessDragDrop(IDragDropController* controller) override {
        IDataExchangeHandler* handler = controller->GetHandler(kBatchListFlavor);
        // A missing handler gives an empty vector, which fails the size test below like any other
        // malformed payload.
        const std::vector<uint8> bytes = handler ? handler->GetData() : std::vector<uint8>();
        if (bytes.size() != sizeof(int32))
            return kFailure;
        MovePair move{};
        // The bytes are copied because a byte buffer must not be read through an int32 pointer.
        std::memcpy(&move.from, bytes.data(), sizeof move.from);
        InterfacePtr<IPanelControlData> rows(this, UseDefaultIID());
        // The drop place names the row before which the item was dropped, and this call turns it
        // into the row to move to, or a negative value when there is nothing to move. A missing
        // panel interface counts as zero rows.
        move.to = BatchListDropTarget(move.from, controller->GetDropBeforeRow(), rows ? rows->Length() : 0);
        if (move.to < 0)
            return kFailure;
        // The vector is not touched here; the observer of the list widget does the move and the
        // refill.
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (subject)
            subject->Change(kBatchListMoveMessage, kBatchListMoveProtocol, &move);
        return kSuccess;
    }
};
} // namespace

// Gives the working copy and not the source. It belongs to the dialog's controller, so the pointer
// must not be kept after the dialog closes.
std::vector<BatchItem>* GetEditorList() {
    return gEditorList;
}

void RunBatchListEditor(std::vector<BatchItem>* source) {
    // The previous source is put back afterwards, so a nested run does not take the list away from
    // the editor that was open before it. The new source must stay alive until the modal dialog
    // returns, because OK writes to it.
    std::vector<BatchItem>* const outer = gEditorSource;
    gEditorSource = source;
    RunDialogById(kBatchListEditorRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gEditorSource = outer;
}

REGISTER_IMPLEMENTATION(TLXBatProcEditListDialogController, kControllerImpl);
REGISTER_IMPLEMENTATION(TLXBatProcEditListDialogObserver, kObserverImpl);
REGISTER_IMPLEMENTATION(TLXBatProcEditListBoxDDSource, kDragSourceImpl);
REGISTER_IMPLEMENTATION(TLXBatProcEditListBoxDDTarget, kDropTargetImpl);
REGISTER_IMPLEMENTATION(TLXBatProcEditListDEHandler, kDataHandlerImpl);
