// The verify data file dialog's controller, and the merge's check and open of the data through it.
#include "ui/dialogs/records/LVTRVerifyDataFileDialog.h"

#include "CDialogController.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"

#include <cstring>

// Written by the controller on a cancel and by the observer when the update button is pressed.
VerifyDataFileDialogResult gVerifyDataFileDialogResult;

namespace {
class LVTRVerifyDataFileDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        // The copy lives as long as the controller; a dialog opened again starts from the live record.
        fWork.TakeLive();
        PMString name;
        GetCurrentDataSourceName(name, nullptr);
        SetTextControlData(kLVTRVerifySourceNameWidgetID, name);
        SetTextControlData(kLVTRVerifyRecordCountWidgetID, GetRecordCountText(1));
        SetTriStateControlData(kLVTRVerifySwitchWidgetID, gMergePrefs.locateDataFile
                                                              ? ITriStateControlData::kSelected
                                                              : ITriStateControlData::kUnselected);
        // Clears the answers of an earlier run before the user can press a button.
        gVerifyDataFileDialogResult = VerifyDataFileDialogResult();
    }

    void ApplyDialogFields(WidgetID) override {
        MergePrefsRecord* prefs = fWork.Get();
        if (!prefs)
            return;
        // Changes just this one preference in the working copy. The update button takes the same
        // OK path, so the switch is stored for it as well.
        prefs->locateDataFile =
            GetTriStateControlData(kLVTRVerifySwitchWidgetID) == ITriStateControlData::kSelected ? 1 : 0;
        fWork.StoreToLive();
    }

    void UserCancelled() override { gVerifyDataFileDialogResult.cancelled = 1; }

private:
    PrefsWorkingCopy fWork;
};

// The definition's index ("database") file, when it names one that exists.
bool IndexFileExists(const RecordDefinition* definition) {
    // The field may fill its array with no terminating zero, so its length is bounded by the array
    // size and the path is copied to a buffer one byte longer, which always has room for the zero.
    const char* field = definition->fixed.databasePath;
    const size_t length = strnlen(field, sizeof definition->fixed.databasePath);
    if (length == 0)
        return false;
    char path[sizeof definition->fixed.databasePath + 1];
    std::memcpy(path, field, length);
    path[length] = 0;
    return TLWFileExists(path) != kFalse;
}

// Finds the ring node that holds the given open source, or null. The ring is circular: the walk
// tests the first node before comparing with the start, and ends when it is back there or meets a
// null link.
SourceRingNode* FindSourceNode(const OpenSource* source) {
    SourceRingNode* node = gSourceRing;
    if (!node)
        return nullptr;
    do {
        if (node->source == source)
            return node;
        node = node->next;
    } while (node && node != gSourceRing);
    return nullptr;
}
} // namespace

REGISTER_IMPLEMENTATION(LVTRVerifyDataFileDialogController, kLVTRVerifyDataFileDialogControllerImpl.Get());

// The output is set to 0 first, so a cancel or a dialog that could not be shown never leaves a
// rebuild request behind.
uint8 RunVerifyDataFileDialog(uint8* reindex) {
    if (reindex)
        *reindex = 0;
    gVerifyDataFileDialogResult = VerifyDataFileDialogResult();
    if (!RunDialogById(kLVTRVerifyDataFileDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return 1;
    if (gVerifyDataFileDialogResult.cancelled)
        return 1;
    if (reindex)
        *reindex = gVerifyDataFileDialogResult.reindexRequested;
    return 0;
}

uint8 VerifyDataFileBeforeMerge(const RecordDefinition* definition, uint8* reindex) {
    if (reindex)
        *reindex = 0;
    // The definition is tested for null before IndexFileExists, which reads its fields. When a
    // condition fails the merge goes on unasked, with 0 in the output.
    if (!gMergePrefs.locateDataFile || !definition || !IndexFileExists(definition))
        return 0;
    PMString name;
    GetCurrentDataSourceName(name, nullptr);
    if (name.empty())
        return 0;
    return RunVerifyDataFileDialog(reindex);
}

// The user is asked first, then the source is opened normally, and only then is its index rebuilt
// if that was asked for.
OSErr OpenDataSourceForMerge(RecordDefinition* definition, OpenSource** source, int16* answer,
                             int16* dataType, uint8* cancelled, OSErr status) {
    if (cancelled)
        *cancelled = 0;
    if (source)
        *source = nullptr;
    // An earlier error or a missing argument returns before the dialog, so the user is not asked
    // about data that will not be opened.
    if (status != noErr || !definition || !source || !answer)
        return status;
    uint8 reindex = 0;
    if (VerifyDataFileBeforeMerge(definition, &reindex)) {
        if (cancelled)
            *cancelled = 1;
        return status;
    }
    status =
        OpenDataSourceForDefinition(definition, 0, 0, 0, source, answer, dataType, nullptr, status, nullptr);
    // The rebuild needs a source that did open: no error, an answer that is not negative and a
    // source pointer.
    if (status != noErr || *answer < 0 || !*source || !reindex)
        return status;
    if (GetDataAccessMode(definition->fixed.dataAccessMode) != kAccessFile)
        return status;
    // The rebuild works on the ring node and not on the source, so the node is looked up by the
    // source just opened. Without one the source stays open as it is.
    SourceRingNode* node = FindSourceNode(*source);
    if (!node)
        return status;
    // Forced: the index is built again from the data file even though it looks current.
    status = OpenOrRefreshDataSource(node, definition, 1, 0, 1, 1, answer, nullptr, status);
    // After a failed rebuild the caller gets a null source, not the one from the first open. On
    // success the source is read from the node again, since the refresh was given the node and not
    // the caller's pointer.
    if (status != noErr || *answer < 0) {
        *source = nullptr;
        return status;
    }
    *source = node->source;
    // The type from the first open is replaced by that of the rebuilt source, and the status
    // returned is then the one from this call.
    if (dataType)
        status = GetSourceDataType(definition, node->source, dataType);
    return status;
}
