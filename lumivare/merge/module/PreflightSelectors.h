// The selectors that describe a document to other modules and prepare it from its stored preflight:
// the document information (612), the clones (616), their repositioning (617) and the check of the
// stored results (618).
#pragma once

#include "merge/module/ModuleCall.h"

int16 ServeDocumentInfoJson(const ModuleCall& call);
int16 ServeClonePreflightObjects(const ModuleCall& call);
int16 ServeRepositionCachedPictures(const ModuleCall& call);
int16 ServeLoadPreflightInfo(const ModuleCall& call);
