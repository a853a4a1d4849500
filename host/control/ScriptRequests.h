// Running a script's request on an object, as a script engine would: the providers that serve the
// property on an object of its kind, in module load order, until one handles it.
#pragma once

#include "IScriptProvider.h"

namespace host {
// kSuccess or the provider's error; kScriptNoSuchProperty when no provider handles it.
ErrorCode RunScriptRequest(const UIDRef& object, ScriptID property, ScriptRequest* request);
} // namespace host
