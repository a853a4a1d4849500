// Document actions on links and page items that the foundation calls.
#pragma once

#include "PMTypes.h"

class UIDRef;

// Re-applies the master spread at *masterIndex to the pages whose page rule asks for it; 1 when
// nothing was done, else the apply-master command's status.
int32 ReapplyMasterToPages(UIDRef* document, int32* masterIndex);
