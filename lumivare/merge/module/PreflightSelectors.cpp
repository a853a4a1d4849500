/*
 * Unpacks the slots of a module call, hands them to the preflight and document information
 * routines and returns their result as the answer. Missing values get defaults only for the
 * document information; the other handlers pass their slots on as they come.
 */
#include "merge/module/PreflightSelectors.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "merge/preflight/PreflightCloneRun.h"
#include "merge/preflight/PreflightInfo.h"
#include "merge/reports/DocumentInfo.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "widgets/TLWFrontDocument.h"

namespace {
// For optional slots: a missing one gives the fallback, while a 0 the caller passes is kept as 0.
int16 Int16Or(const ModuleCall& call, int n, int16 fallback) {
    const auto* value = call.SlotAs<const int16>(n);
    return value ? *value : fallback;
}

// The document of slot n; an invalid reference names the front document.
UIDRef DocumentOf(const ModuleCall& call, int n) {
    const UIDRef given = call.Ref(n);
    if (given.GetDataBase() && given.GetUID().IsValid())
        return given;
    IDocument* front = GetFrontDocument();
    return front ? ::GetUIDRef(front) : UIDRef();
}
} // namespace

int16 ServeDocumentInfoJson(const ModuleCall& call) {
    // The text is built in a local and copied only on success, so an error leaves the caller's
    // string alone. Without slot 2 the work still runs and its error is returned.
    PMString text;
    auto* output = call.SlotAs<PMString>(2);
    const int16 error =
        MakeDocumentInfoJson(DocumentOf(call, 1), Int16Or(call, 3, 0), Int16Or(call, 4, 1),
                             Int16Or(call, 5, 1), Int16Or(call, 6, 1), Int16Or(call, 7, 0), &text);
    if (error == 0 && output)
        *output = text;
    return error;
}

int16 ServeClonePreflightObjects(const ModuleCall& call) {
    return ClonePreflightObjects(call.Ref(1), call.SlotAs<uint8>(2));
}

int16 ServeRepositionCachedPictures(const ModuleCall& call) {
    InterfacePtr<IDocument> document(call.Ref(1), UseDefaultIID());
    // The routine takes the mode by address, so it gets a local copy and the caller's slot 3 is
    // not written.
    int16 mode = static_cast<int16>(call.Int32(3));
    return static_cast<int16>(
        RepositionCachedPictures(document.get(), call.SlotAs<int16>(2), &mode, call.SlotAs<int16>(4)));
}

int16 ServeLoadPreflightInfo(const ModuleCall& call) {
    return LoadPreflightInfo(call.Ref(1), call.Int32(2), call.Int32(3), call.Int32(4), call.Int32(5),
                             call.SlotAs<uint8>(6), call.SlotAs<uint8>(7));
}
