/*
 * Edits the field names of the current definition as list rows, where a row's position is its
 * column number, and turns the names into variable links. Loading spreads the packed table over
 * fBuffers by column number and then into rows; storing packs the rows again and keeps each one's
 * number. Row edits stay in the list until OK, whereas making links replaces the old links and
 * stores the table at once, beyond the reach of Cancel. fRowsEdited and fLinksMade carry these two
 * kinds of change to gFieldNamesChanged and the opener's flag.
 */
#include "ui/dialogs/sources/LVTRFieldNamesDialogController.h"

#include "IControlView.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialog.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

int16* gFieldNamesOpenerFlag = nullptr;
int16 gFieldNamesChanged = 0;

namespace {
// Room for a Str31, which takes 32 bytes with its length byte, and two to spare.
constexpr int32 kFieldNameBufferSize = 34;
// The text of a field-table slot: a Str31.
constexpr int16 kFieldNameBytes = 31;
constexpr int16 kNoFieldNamesErr = 156;
const uchar kDefaultLinkName[] = "\015__*Default*__";

// A field name as the table keeps it: at most 31 bytes of the platform encoding.
void ToFieldName(const PMString& text, StringPtr name) {
    TLWPMStringToPlatformPString(text, name, kFieldNameBytes);
}

// A new link's settings before it is named: every field zero, as the store makes new records.
ExtractionRecordRequest NewLinkRequest(ConstStringPtr name) {
    // The request's name and the record's name and field all start out the same, so a link made
    // from a column called Price is named Price and shows the field Price.
    ExtractionRecordRequest request;
    std::memset(&request, 0, sizeof request);
    TLWCopyPStringMax(request.name, name, sizeof request.name);
    TLWCopyPStringMax(request.record.name, name, sizeof request.record.name);
    TLWCopyPStringMax(request.record.field, name, sizeof request.record.field);
    request.record.type = 0;
    // In these requests 1 reads a link, 2 stores it and 3 deletes it.
    request.operation = 2;
    return request;
}
} // namespace

PMString FieldRowLabel(int32 row, bool letters) {
    PMString label("", PMString::kNoTranslate);
    if (!letters) {
        label.AppendNumber(row + 1);
        return label;
    }
    // Column letters count on past ZZ as AAA, AAB…: each place is a digit from A (1) to Z (26).
    std::string text;
    // Taking 1 off before each division makes up for the missing zero digit. Row 25 gives n = 26
    // and so Z. Row 27 gives n = 28: 27 % 26 = 1 adds B, then n = 27 / 26 = 1 puts A before it,
    // which makes AB.
    for (int32 n = row + 1; n > 0; n = (n - 1) / 26)
        text.insert(text.begin(), static_cast<char>('A' + (n - 1) % 26));
    label.Append(text.c_str());
    return label;
}

LVTRFieldNamesDialogController::LVTRFieldNamesDialogController(IPMUnknown* boss) : CDialogController(boss) {
    fBuffers.reserve(kMaxFieldNames);
    for (int32 i = 0; i < kMaxFieldNames; ++i) {
        Ptr buffer = TLWAllocPtr(kFieldNameBufferSize);
        // When memory runs out the dialog goes on with fewer columns; loading and storing take
        // their limit from fBuffers.size(), not from kMaxFieldNames.
        if (!buffer)
            break;
        buffer[0] = 0;
        fBuffers.push_back(reinterpret_cast<StringPtr>(buffer));
    }
    fWorkCopy.reset(new (std::nothrow) DefinitionUpdateRecord);
}

LVTRFieldNamesDialogController::~LVTRFieldNamesDialogController() {
    // The vector holds bare pointers, so each buffer is released here.
    for (StringPtr buffer : fBuffers)
        TLWDisposePtr(reinterpret_cast<Ptr>(buffer));
}

TLXListBoxHelper LVTRFieldNamesDialogController::List() {
    return TLXListBoxHelper(this, kLVTRPluginID, kLVTRFieldNamesListWidgetID);
}

void LVTRFieldNamesDialogController::InitializeDialogFields() {
    gFieldNamesChanged = 0;
    // fRowsEdited leads to gFieldNamesChanged on OK, and fLinksMade to the opener's flag on OK and
    // Cancel.
    fRowsEdited = 0;
    fLinksMade = 0;
    LoadFieldNames();
    NumberFieldRows();
    Refresh();
}

void LVTRFieldNamesDialogController::ApplyDialogFields(WidgetID) {
    // Stores even when no row was edited. The document's link is updated after this, so that it is
    // based on the stored definition.
    StoreFieldNames();
    if (IDocument* document = GetFrontDocument())
        UpdateDocumentDefinitionLink(document);
    if (fRowsEdited)
        gFieldNamesChanged = 1;
    // The opener's flag hears only of links; row edits are reported through gFieldNamesChanged.
    if (gFieldNamesOpenerFlag)
        *gFieldNamesOpenerFlag |= static_cast<int16>(fLinksMade);
}

void LVTRFieldNamesDialogController::UserCancelled() {
    // Links made before the Cancel are already stored, so they are still reported.
    if (gFieldNamesOpenerFlag)
        *gFieldNamesOpenerFlag |= static_cast<int16>(fLinksMade);
}

void LVTRFieldNamesDialogController::LoadFieldNames() {
    for (StringPtr buffer : fBuffers)
        buffer[0] = 0;
    TLXListBoxHelper list = List();
    list.RemoveAllListItems();
    if (!fWorkCopy) {
        TLWSysBeep();
        return;
    }
    // Cleared before the read, so that a read that finds nothing leaves an empty table and
    // therefore an empty list.
    std::memset(fWorkCopy.get(), 0, sizeof *fWorkCopy);
    fWorkCopy->operation = 1;
    fWorkCopy->definition.ruleSetData2 = nullptr;
    TLWCopyPString(fWorkCopy->name, GetCurrentDefinitionName());
    AccessCurrentRecordDefinition(fWorkCopy.get(), 0);
    int32 last = -1;
    for (const FieldNameEntry& entry : fWorkCopy->definition.fieldName) {
        if (entry.name[0] == 0)
            break;
        const int32 column = entry.number;
        // Column numbers count from 1, so column 3 goes to buffer 2. Numbers outside the buffers
        // are skipped.
        if (column < 1 || column > static_cast<int32>(fBuffers.size()))
            continue;
        TLWCopyPStringMax(fBuffers[column - 1], entry.name, kFieldNameBufferSize);
        // Rows are made up to the highest column in use, which keeps the gaps: names for columns 1
        // and 4 give last = 3 and four rows, the second and third blank.
        last = std::max(last, column - 1);
    }
    list.SetListRedrawSuspended(1);
    for (int32 i = 0; i <= last; ++i)
        list.AddListItem(LiteralFromPString(fBuffers[i]), kLVTRFieldNamesNameCellWidgetID, -1);
    list.SetListRedrawSuspended(0);
    list.SelectListItem(0, kTrue);
}

void LVTRFieldNamesDialogController::StoreFieldNames() {
    if (!fWorkCopy) {
        TLWSysBeep();
        return;
    }
    TLXListBoxHelper list = List();
    for (StringPtr buffer : fBuffers)
        buffer[0] = 0;
    // Keeps the loop inside the buffers when fewer of them could be allocated than the list has
    // rows.
    const int32 rows = std::min<int32>(list.GetListItemCount(), static_cast<int32>(fBuffers.size()));
    for (int32 i = 0; i < rows; ++i)
        ToFieldName(list.GetListItemText(kLVTRFieldNamesNameCellWidgetID, i), fBuffers[i]);

    FieldNameEntry* table = fWorkCopy->definition.fieldName;
    // Clearing the whole table leaves an empty name after the last entry, which is where readers
    // stop.
    std::memset(table, 0, sizeof fWorkCopy->definition.fieldName);
    int32 next = 0;
    for (int32 i = 0; i < static_cast<int32>(fBuffers.size()); ++i) {
        if (fBuffers[i][0] == 0)
            continue;
        // Blank rows take no entry but still count as columns: the rows Name, blank, Price are
        // stored as number 1 with Name and number 3 with Price.
        table[next].number = static_cast<int16>(i + 1);
        TLWCopyPStringMax(table[next].name, fBuffers[i], sizeof table[next].name);
        ++next;
    }
    TLWCopyPString(fWorkCopy->name, GetCurrentDefinitionName());
    // Writes the entire copy, so the definition's other members go back as they were loaded.
    fWorkCopy->operation = 2;
    fWorkCopy->definition.ruleSetData2 = nullptr;
    const OSErr status = AccessCurrentRecordDefinition(fWorkCopy.get(), 0);
    StoreDefinitionInFrontDocument(status);
}

// The labels are display only and are not stored. They follow the position, so they must be set
// again whenever rows are added, removed or switched between numbers and letters.
void LVTRFieldNamesDialogController::NumberFieldRows() {
    TLXListBoxHelper list = List();
    const bool letters =
        GetTriStateControlData(kLVTRFieldNamesLettersWidgetID) == ITriStateControlData::kSelected;
    const int32 rows = list.GetListItemCount();
    for (int32 i = 0; i < rows; ++i)
        list.SetListItemText(FieldRowLabel(i, letters), kLVTRFieldNamesLabelWidgetID, i, kFalse);
}

void LVTRFieldNamesDialogController::Refresh() {
    TLXListBoxHelper list = List();
    NumberFieldRows();
    const int32 rows = list.GetListItemCount();
    PMString count("", PMString::kNoTranslate);
    count.AppendNumber(rows);
    SetTextControlData(kLVTRFieldNamesCountWidgetID, count);
    SetTextControlData(kLVTRFieldNamesDefinitionWidgetID, LiteralFromPString(GetCurrentDefinitionName()));
    TLWEnableWidget(this, kLVTRFieldNamesNameWidgetID, list.GetSelectedListIndex() >= 0 ? 1 : 0);
    // Adding and inserting both stop at the table's capacity, as the row methods do not check it
    // themselves.
    TLWEnableWidget(this, kLVTRFieldNamesAddWidgetID, rows < kMaxFieldNames ? 1 : 0);
    TLWEnableWidget(this, kLVTRFieldNamesInsertWidgetID, rows < kMaxFieldNames ? 1 : 0);
}

// Empties only the list; the stored table is untouched until OK or the making of links. Like the
// other row edits, it leaves the labels, the count and the buttons to a later Refresh.
void LVTRFieldNamesDialogController::ClearRows() {
    List().RemoveAllListItems();
    fRowsEdited = 1;
}

void LVTRFieldNamesDialogController::AddRow() {
    TLXListBoxHelper list = List();
    list.DeselectAllListItems(kTrue);
    list.AddListItem(PMString("", PMString::kNoTranslate), kLVTRFieldNamesNameCellWidgetID, -1);
    list.SelectListItem(list.GetListItemCount() - 1, kTrue);
    fRowsEdited = 1;
}

void LVTRFieldNamesDialogController::InsertRow() {
    TLXListBoxHelper list = List();
    const int32 at = list.GetSelectedListIndex();
    list.DeselectAllListItems(kTrue);
    // The rows from this position on move down and so change columns: inserting at index 1 leaves
    // column 2 blank and turns the old column 2 into column 3.
    list.AddListItem(PMString("", PMString::kNoTranslate), kLVTRFieldNamesNameCellWidgetID, at);
    // Without a selection the row went to the end and nothing is selected (there was no position).
    if (at >= 0)
        list.SelectListItem(at, kTrue);
    fRowsEdited = 1;
}

void LVTRFieldNamesDialogController::DeleteRow() {
    TLXListBoxHelper list = List();
    const int32 at = list.GetSelectedListIndex();
    if (at < 0)
        return;
    list.RemoveListItem(at);
    const int32 rows = list.GetListItemCount();
    if (rows > 0)
        list.SelectListItem(at < rows ? at : rows - 1, kTrue);
    fRowsEdited = 1;
}

void LVTRFieldNamesDialogController::NameRow() {
    TLXListBoxHelper list = List();
    const int32 row = list.GetSelectedListIndex();
    if (row < 0)
        return;
    Str255 name;
    TLWPMStringToPlatformPString(list.GetListItemText(kLVTRFieldNamesNameCellWidgetID, row), name, 255);
    // Any answer but zero leaves the row as it was.
    if (ShowGetNameDialog(PMString("0x1B9B00kLVTRFieldNamesDialogDataSetItemNameKey"), 0, 1, 32, name,
                          sizeof name))
        return;
    Str31 cut;
    // Cut to the stored length before it enters the list, so the list shows what will be kept and
    // names that differ only beyond 31 bytes count as the same.
    ToFieldName(LiteralFromPString(name), cut);
    // The list answers -3 when the name is already taken by another row; the edit is then dropped
    // and not marked.
    if (list.SetListItemText(LiteralFromPString(cut), kLVTRFieldNamesNameCellWidgetID, row, kTrue) == -3) {
        ShowErrorByKey("0x1DB400kLVTRErrorFieldNameIsNotUniqueKey");
        return;
    }
    fRowsEdited = 1;
}

void LVTRFieldNamesDialogController::MakeVariableLinks() {
    Str255 question;
    GetMessageText(question, lvmsg::kMakeLinksQuestion);
    if (!AskYesNoPString(question, 1, 0))
        return;
    // The links come first: if they cannot be made, neither the table nor the flags change.
    if (!MakeLinksFromFieldNames())
        return;
    StoreFieldNames();
    // The table is stored now, whatever closes the dialog: whoever keeps a copy of it must reload it.
    gFieldNamesChanged = 1;
    fLinksMade = 1;
}

bool LVTRFieldNamesDialogController::MakeLinksFromFieldNames() {
    TLXListBoxHelper list = List();
    const int32 rows = list.GetListItemCount();
    std::vector<PMString> names;
    for (int32 i = 0; i < rows; ++i) {
        PMString name = list.GetListItemText(kLVTRFieldNamesNameCellWidgetID, i);
        // Blank rows keep columns apart and make no links.
        if (!name.empty())
            names.push_back(name);
    }
    // Tested before any old link is touched, so an empty list cannot wipe out the existing links.
    if (names.empty()) {
        ShowNumberedError(nullptr, kNoFieldNamesErr);
        return false;
    }
    RecordDefinition* definition = nullptr;
    FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0);
    if (!definition)
        return false;
    // A definition keeps at least one link: a stand-in holds its place while the old ones go.
    if (CountExtractionRecords(definition) > 0) {
        Str255 none;
        TLWGetTranslatedPString("0x1B9E00kLVTRDefaultNoneString", none);
        Str31 noneName;
        TLWCopyPStringMax(noneName, none, sizeof noneName);
        ExtractionRecordRequest standIn = NewLinkRequest(kDefaultLinkName);
        TLWCopyPStringMax(standIn.record.name, noneName, sizeof standIn.record.name);
        TLWCopyPStringMax(standIn.record.field, noneName, sizeof standIn.record.field);
        AccessCurrentExtractionRecord(&standIn, 0);
    }
    // The names are copied before anything is deleted, because deleting shifts the indexes and may
    // end the life of the records they come from. Each copy includes the length byte, so a name of
    // 5 characters takes 6 bytes.
    std::vector<std::vector<uchar>> oldNames;
    for (int32 i = CountExtractionRecords(definition) - 1; i >= 0; --i) {
        ExtractionRecord* record = nullptr;
        GetExtractionRecordByIndex(definition, i, &record, 0);
        if (record && TLWComparePStrings(record->name, kDefaultLinkName) != 0)
            oldNames.emplace_back(record->name, record->name + record->name[0] + 1);
    }
    for (const std::vector<uchar>& old : oldNames) {
        ExtractionRecordRequest request;
        std::memset(&request, 0, sizeof request);
        TLWCopyPStringMax(request.name, old.data(), sizeof request.name);
        request.operation = 1;
        AccessCurrentExtractionRecord(&request, 0);
        // Only a link that could be read is deleted; one that is not found is passed over and the
        // rest go on.
        if (request.result != 0)
            continue;
        request.operation = 3;
        AccessCurrentExtractionRecord(&request, 0);
    }
    for (const PMString& name : names) {
        Str31 field;
        ToFieldName(name, field);
        ExtractionRecordRequest request = NewLinkRequest(field);
        AccessCurrentExtractionRecord(&request, 0);
    }
    ExtractionRecordRequest standIn;
    std::memset(&standIn, 0, sizeof standIn);
    TLWCopyPString(standIn.name, kDefaultLinkName);
    standIn.operation = 1;
    AccessCurrentExtractionRecord(&standIn, 0);
    if (standIn.result == 0) {
        standIn.operation = 3;
        AccessCurrentExtractionRecord(&standIn, 0);
    }
    // The front document is updated once, after all the link changes, and not for each of them.
    StoreDefinitionInFrontDocument(0);
    return true;
}

REGISTER_IMPLEMENTATION(LVTRFieldNamesDialogController, kLVTRFieldNamesDialogControllerImpl.Get());

bool16 RunFieldNamesDialog(int16* openerFlag) {
    // Set for the length of the modal run only, since OK and Cancel write through it and the
    // caller's variable may not outlive the call.
    gFieldNamesOpenerFlag = openerFlag;
    const bool16 ran = RunDialogById(kLVTRFieldNamesDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    gFieldNamesOpenerFlag = nullptr;
    return ran;
}
