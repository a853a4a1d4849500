#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "PMString.h"

CmdUtils::SequenceContext::SequenceContext(const PMString* name)
    : fSequence(CmdUtils::BeginCommandSequence()) {
    if (fSequence && name)
        fSequence->SetName(*name);
}

CmdUtils::SequenceContext::~SequenceContext() {
    if (fSequence)
        CmdUtils::EndCommandSequence(fSequence);
}
