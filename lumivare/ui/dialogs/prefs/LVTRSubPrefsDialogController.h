// What the table tagger, export, error and name preference dialogs share: their own copy of the
// preference record, the widgets bound to its bytes, and what OK writes where.
#pragma once

#include "CDialogController.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"

#include <cstddef>

class LVTRSubPrefsDialogController : public CDialogController {
public:
    // Where a dialog starts from: the live record, or the opener's copy (without one it is inert).
    enum Source { kFromLiveRecord, kFromOpenerCopy };

    LVTRSubPrefsDialogController(IPMUnknown* boss, const PrefsField* fields, size_t fieldCount,
                                 MergePrefsRecord** opener, Source source);
    ~LVTRSubPrefsDialogController() override;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void ClosingDialog() override;

protected:
    // After the widgets were read into the copy: writes the copy where the dialog's OK writes it; unless
    // a dialog says otherwise, over the opener's copy.
    virtual void Store(MergePrefsRecord& copy, MergePrefsRecord* opener);
    // Before the widgets are read: the copy still holds the values at open.
    virtual void BeforeReading(const MergePrefsRecord&) {}
    virtual void AfterShowing() {}

    MergePrefsRecord* Copy() const { return fCopy; }

private:
    bool Inert() const;

    const PrefsField* fFields;
    size_t fFieldCount;
    MergePrefsRecord** fOpener;
    Source fSource;
    MergePrefsRecord* fCopy = nullptr;
};

// Runs the preference dialog of `view` modally with `*opener` pointing at `copy` (may be null) while it
// runs. True when the dialog was made.
bool16 RunPrefsDialogOver(int32 view, MergePrefsRecord** opener, MergePrefsRecord* copy);

// Bytes [first, last] of the record copied from one record into another.
void CopyPrefsBytes(MergePrefsRecord& to, const MergePrefsRecord& from, int32 first, int32 last);
