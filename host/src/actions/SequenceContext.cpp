#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommandSequence.h"
#include "OutOfMemory.h"
#include "PMString.h"

#include <new>

CmdUtils::SequenceContext::SequenceContext(const PMString* name)
    : fSequence(CmdUtils::BeginCommandSequence()) {
    // A sequence begun and never ended would hold every later command of the session inside it.
    if (fSequence && name) {
        try {
            fSequence->SetName(*name);
        } catch (...) {
            CmdUtils::AbortCommandSequence(fSequence);
            throw;
        }
    }
}

CmdUtils::SequenceContext::~SequenceContext() {
    if (!fSequence)
        return;
    // Ending the sequence may need memory; without, the failure is posted, never thrown out of a
    // destructor.
    try {
        CmdUtils::EndCommandSequence(fSequence);
    } catch (const std::bad_alloc&) {
        ErrorUtils::PMSetGlobalErrorCode(host::kOutOfMemoryError);
    }
}
