// What the concrete link suites share: the data tag manager and the current mode's tag identity, the
// alerts, the text of a text selection and the way a range becomes the selection again, and the price's
// passes with the tracker of first-on links.
#pragma once

#include "ITextModel.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWTypes.h"

#include <functional>

class IStoryCallback;

namespace link_suites {
constexpr char kNoTextFocusKey[] = "0x1B9B00kLVTRErrorNoTextFocus";
constexpr char kInsertFailedKey[] = "0x1B9B00kLVTRErrorInsertSequenceFailed";
constexpr char kApplyFailedKey[] = "0x1B9B00kLVTRErrorApplySequenceFailed";

// The session's data tag manager; null without one.
InterfacePtr<ILVTRDataTagManager> TagManager();

// The tag strings of the current operating mode, for as long as the object lives.
class ModeIdentity {
public:
    ModeIdentity();
    ~ModeIdentity();
    ModeIdentity(const ModeIdentity&) = delete;
    ModeIdentity& operator=(const ModeIdentity&) = delete;
    tagDataRec* Get() { return &fRecord; }
    // True when the owner the manager filled in is the current mode's.
    bool IsOurs() const;

private:
    tagDataRec fRecord;
};

void ShowErrorAlert(const char* key);

// The text target, focus and story of a text selection. With `alerts`, a missing focus or story is told.
struct SelectedText {
    InterfacePtr<ITextTarget> target;
    InterfacePtr<ITextFocus> focus;
    InterfacePtr<ITextModel> model;
};
bool GetSelectedText(const IPMUnknown* suite, SelectedText* text, bool alerts);

// With `flag` set, makes [start, start + length) of the target's story the text selection.
void SelectTextRange(ITextTarget* target, int16 flag, int32 start, int32 length);

// The passes of a pull: a first-on tracker for the document, installed for the pull, then `pass` once,
// and a second time when the first left links whose key waits for other links. `pass` answers false to
// stop. The tracker and the pass counters are cleared on the way out. False when a pass stopped.
bool RunPullPasses(const UIDRef& document, const std::function<bool()>& pass);
// The price's runs over one range: the pull through the manager in those passes. The range follows
// what the runs changed.
void RunPricePasses(ILVTRDataTagManager* manager, ITextModel* model, IStoryCallback* processor,
                    const char* sequenceKey, int32* start, int32* length);
// The document of a database: its root.
UIDRef DocumentOf(IDataBase* database);
} // namespace link_suites
