# Precompiled headers: the standard library and the SDK headers that nearly every source includes are
# parsed once per target instead of once per source, which keeps the sanitizer build on two cores
# fast as the tree grows. LUMIVARE_PCH=OFF builds without them, which shows a source that forgot an
# include.
option(LUMIVARE_PCH "Precompile the standard library and SDK headers" ON)

set(LUMIVARE_PCH_STANDARD <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <utility>
    <vector>)
set(LUMIVARE_PCH_SDK <PMTypes.h> <IPMUnknown.h> <HostIDs.h> <InterfacePtr.h> <CPMUnknown.h> <ISession.h>
    <PMString.h> <WideString.h> <UIDRef.h> <IDataBase.h>)

# lumivare_use_precompiled_headers(<target> [<header>...]): the standard library, the SDK and the
# further headers given. lumivare_use_precompiled_headers(<target> REUSE_FROM <other>): the headers
# <other> precompiled, which <target>'s compile options must match.
function(lumivare_use_precompiled_headers target)
  cmake_parse_arguments(P "" "REUSE_FROM" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(NOT LUMIVARE_PCH OR type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${LUMIVARE_PCH_STANDARD} ${LUMIVARE_PCH_SDK}
                              ${P_UNPARSED_ARGUMENTS})
  endif()
endfunction()
