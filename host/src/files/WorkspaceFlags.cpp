// The flag of the document workspace that text imports take over, the command that sets it, and the
// application workspace's two import flags.
#include "IDocWorkspaceFlag.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "HostRegistration.h"
#include "IBoolData.h"
#include "IImportFlags.h"
#include "IPMStream.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistentFields.h"
#include "PersistentFlag.h"
#include "StylesInternal.h"

namespace host {
namespace {
// Maps any non-zero value to kTrue, so a 2 and a kTrue are stored alike.
bool16 Flag(bool16 on) {
    return on ? kTrue : kFalse;
}

// Two independent flags, both off until set or read. The setters normalise through Flag before
// ChangeField sees the value.
class ImportFlagsImpl : public CPMUnknown<IImportFlags> {
public:
    using CPMUnknown::CPMUnknown;

    void SetFirstFlag(bool16 on) override { ChangeField(*this, fFirst, Flag(on)); }
    void SetSecondFlag(bool16 on) override { ChangeField(*this, fSecond, Flag(on)); }
    bool16 GetFirstFlag() const override { return fFirst; }
    bool16 GetSecondFlag() const override { return fSecond; }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // The lambda serves reading and writing alike, and gets the flags in the order they are
        // passed after it. The order of its two transfers is the stored layout: swapping them
        // would exchange the flags of data already saved.
        XferKept(
            stream,
            [stream](bool16& first, bool16& second) {
                stream->XferBool(first);
                stream->XferBool(second);
            },
            fFirst, fSecond);
    }

private:
    bool16 fFirst = kFalse;
    bool16 fSecond = kFalse;
};

} // namespace

// The document flag needs no class here: a shared flag implementation is registered under its ID,
// and the command is a template filled in with the flag's interface. The command is registered
// without persistence, unlike the two flag holders.
void RegisterWorkspaceFlagImplementations() {
    RegisterPersistentHostImplementation<PersistentFlagImpl>(kDocWorkspaceFlagImpl);
    RegisterPersistentHostImplementation<ImportFlagsImpl>(kImportFlagsImpl);
    RegisterHostImplementation<SetWorkspaceFlagCmd<IDocWorkspaceFlag>>(kSetDocWorkspaceFlagCmdImpl);
}
} // namespace host
