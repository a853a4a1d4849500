// What the edit dialogs of action frames (LVTRActionFrameEditAttrDialog.h) and variable tables
// (LVTRVarTableEditAttrDialog.h) share: one criterion and one action, chosen from drop-downs, with a
// compare string for the "contains" criteria, and a default criterion and action kept in the
// preferences for items that have no record yet.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "links/LVTRAttributeRecords.h"
#include "portability/TLWTypes.h"

#include <vector>

struct DefaultCriterionAndAction;
struct MergePrefsRecord;

// What the action component hands a dialog and reads back: the item's record before (status -1 for
// none) and, after a confirmed dialog, the edited one; the working copy; whether the user cancelled.
template <typename Record> struct AttrRecordDialogExchange {
    Record result;
    Record edit;
    int16 cancelled = 0;
};
extern AttrRecordDialogExchange<ActionFrameAttrRec> gActionFrameDialogExchange;
extern AttrRecordDialogExchange<VarTableAttrRec> gVarTableDialogExchange;

// The differences of the two dialogs.
struct AttrRecordDialogKind {
    WidgetID criterion;
    WidgetID compare;
    WidgetID action;
    WidgetID defaultButton;
    std::vector<int32> containsCodes;
    const char* createTitleKey;
    const char* editTitleKey;
    const char* missingCompareKey;
    DefaultCriterionAndAction MergePrefsRecord::*defaults;
};
extern const AttrRecordDialogKind kActionFrameDialogKind;
extern const AttrRecordDialogKind kVarTableDialogKind;

// The defaults' argument fields: UTF-8 ended by a zero byte within the field. Reading stops at the
// field's end and takes invalid bytes as replacement characters; writing cuts the text to 1023 bytes on
// a character boundary.
PMString ReadDefaultArgument(const char (&field)[1024]);
void WriteDefaultArgument(const PMString& text, char (&field)[1024]);

// The controller of both dialogs, over its kind and the exchange of its record type.
template <typename Record> class LVTRAttrRecordDialogController : public CDialogController {
public:
    LVTRAttrRecordDialogController(IPMUnknown* boss, const AttrRecordDialogKind& kind,
                                   AttrRecordDialogExchange<Record>& exchange);
    ~LVTRAttrRecordDialogController() override;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID) override;
    virtual void SetWindowTitle();

    // The observer's calls: the compare string is open for the "contains" criteria only; the default
    // button stores the fields as the defaults of the dialog's copy of the preferences.
    void EnableCompareString();
    void StoreDefaults();

private:
    int32 SelectedCode(WidgetID list) const;
    void SelectCode(WidgetID list, int32 code);
    bool IsContainsCode(int32 code) const;
    // Reads the fields into the edit record; false (after the alert) for an empty compare string.
    bool ReadFields();

    const AttrRecordDialogKind& fKind;
    AttrRecordDialogExchange<Record>& fExchange;
    MergePrefsRecord* fPrefs = nullptr;
};

// The observer of both dialogs.
class LVTRAttrRecordDialogObserver : public CDialogObserver {
public:
    LVTRAttrRecordDialogObserver(IPMUnknown* boss, const AttrRecordDialogKind& kind)
        : CDialogObserver(boss), fKind(kind) {}
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* data) override;
    void AutoAttach() override;
    void AutoDetach() override;

private:
    // The controller's two calls, whatever its record type.
    void EnableCompareString();
    void StoreDefaults();

    const AttrRecordDialogKind& fKind;
};
