/*
 * Runs the two name dialogs and decides whether the name typed may be used. GetUserRecordName
 * opens the dialog that suits the kind, looks the name up among the existing records and, if it is
 * taken, asks whether to reuse it; a no opens the dialog again. It works on its own buffers and
 * copies them to the caller after the name is settled. ShowGetNameDialog passes its arguments to
 * the dialog's controller through the shared gGetNameDialogState and reads the result from there.
 */
#include "ui/dialogs/common/LVTRNameDialogs.h"

#include "CAlert.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/common/LVTRGetVlNameDialog.h"

#include <cstring>

namespace {
constexpr int32 kGetNameDialogView = 253;
constexpr char kUserRecordNameTitleKey[] = "0x1B9B00kLVTRGetUserRecordNameTitleKey";

// The word message 21 names the kind by, by kind - 1.
constexpr const char* kKindWordKeys[] = {
    "0x1B9B00kLVTRRecordKindDDFKey",
    "0x1B9B00kLVTRRecordKindVariableLinkKey",
    "0x1B9B00kLVTRRecordKindSearchCriteriaKey",
    "0x1B9B00kLVTRRecordKindPriceStyleKey",
};
// The words are indexed by kind - 1, so a new last kind without its word must not compile. The
// check relies on price style having the highest number.
static_assert(sizeof kKindWordKeys / sizeof kKindWordKeys[0] == kUserRecordPriceStyle, "one word per kind");

// Whether the kind's list of the current definitions holds the name (ASCII case ignored).
OSErr FindUserRecordName(int16 kind, ConstStringPtr name, bool* taken) {
    *taken = false;
    OSErr status = noErr;
    // Definitions are looked up by name alone; the other kinds are looked up inside the current
    // definition.
    if (kind == kUserRecordDefinition) {
        RecordDefinition* definition = nullptr;
        status = FindDefinitionByName(name, &definition, noErr);
        *taken = definition != nullptr;
        return status;
    }
    // Without a current definition there is no list to clash with, so the name counts as free.
    if (!gCurrentDefinition)
        return noErr;
    if (kind == kUserRecordVariableLink) {
        ExtractionRecord* record = nullptr;
        status = FindExtractionRecordByName(gCurrentDefinition, name, &record, noErr);
        *taken = record != nullptr;
    } else if (kind == kUserRecordSearchCriteria) {
        SearchCriteria* record = nullptr;
        // The search call needs somewhere to put this; the record pointer alone decides here.
        uint8 named = 0;
        status = FindSearchCriteriaByName(gCurrentDefinition, name, &record, &named, noErr);
        *taken = record != nullptr;
    } else {
        StyleRecord* record = nullptr;
        status = FindStyleRecordByName(gCurrentDefinition, name, &record, noErr);
        *taken = record != nullptr;
    }
    return status;
}

// The kind must be 1 to 4, as it indexes the words: a variable link (2) takes entry 1.
// GetUserRecordName checks this before its loop.
bool ReusesTakenName(int16 kind, ConstStringPtr name) {
    Str255 question;
    GetMessageText(question, lvmsg::kNameTakenQuestion);
    Str255 word;
    TLWGetTranslatedPString(kKindWordKeys[kind - 1], word);
    return AskYesNoPStringWithArgs(question, word, name, nullptr, 1, CAlert::kWarningIcon) != kFalse;
}

} // namespace

// Returns 1 for cancelled and 0 for OK. The name buffer is handed over directly and written on OK.
uint8 ShowGetNameDialog(const PMString& title, uint8 anyCharacters, int16 minimumLength, int16 lengthLimit,
                        StringPtr name, int32 nameSize) {
    GetNameDialogState& state = gGetNameDialogState;
    state = GetNameDialogState();
    state.title = title;
    state.name = name;
    state.nameSize = nameSize;
    state.anyCharacters = anyCharacters;
    state.minimumLength = minimumLength;
    state.lengthLimit = lengthLimit;
    // A dialog that could not be opened is reported as cancelled.
    if (!RunDialogById(kGetNameDialogView, kLVTRModalDialogKind, 1, -1, -1, 0))
        return 1;
    return state.result == 0 ? 0 : 1;
}

OSErr GetUserRecordName(int16 kind, StringPtr name, uint8* cancelled, OSErr status, StringPtr field,
                        StringPtr otherItem) {
    // Returns before *cancelled is set, so a caller has to look at the status first.
    if (status != noErr)
        return status;
    *cancelled = 0;
    // An unknown kind or a missing name buffer is reported as a cancel with no error status.
    if (kind < kUserRecordDefinition || kind > kUserRecordPriceStyle || !name) {
        *cancelled = 1;
        return status;
    }
    const bool withField = kind == kUserRecordVariableLink;
    // The dialogs work on copies, so a cancel after a refused name leaves the caller's buffers alone.
    Str31 workName = {0};
    Str255 workField = {0};
    Str255 workOtherItem = {0};
    // A Str31 has 32 bytes, the length byte included, so a longer preset has to be bounded here.
    TLWCopyPStringMax(workName, name, sizeof workName);
    if (withField && field)
        TLWCopyPString(workField, field);
    if (withField && otherItem)
        TLWCopyPString(workOtherItem, otherItem);
    const PMString title(kUserRecordNameTitleKey, PMString::kTranslatable);
    for (;;) {
        // Asks for 1 to 31 bytes without forbidden characters. The working buffers keep what was
        // entered, so after a refused reuse the dialog opens again with the same name and choice.
        const uint8 dialogCancelled =
            withField ? ShowVariableLinkNameDialog(title, 0, 1, kUserRecordNameLimit, workName,
                                                   sizeof workName, workField, workOtherItem)
                      : ShowGetNameDialog(title, 0, 1, kUserRecordNameLimit, workName, sizeof workName);
        if (dialogCancelled) {
            *cancelled = 1;
            return status;
        }
        bool taken = false;
        // A look-up that failed says nothing about the name, so the user is asked again;
        // cancelling still ends the loop.
        if (FindUserRecordName(kind, workName, &taken) != noErr)
            continue;
        // The question is put only when the name is taken.
        if (!taken || ReusesTakenName(kind, workName))
            break;
    }
    // The loop is left by its break with an accepted name; a cancel has returned earlier, before
    // these copies.
    TLWCopyPString(name, workName);
    if (withField) {
        if (field)
            TLWCopyPString(field, workField);
        if (otherItem)
            TLWCopyPString(otherItem, workOtherItem);
    }
    return status;
}
