# Precompiled headers: the standard library and the SDK headers nearly every source includes are parsed
# once per target instead of once per source.
option(LUMIVARE_PCH "Precompile the standard library and SDK headers" ON)

set(LUMIVARE_PCH_STANDARD <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <utility> <vector>)
set(LUMIVARE_PCH_SDK "PMTypes.h" "PMString.h" "WideString.h" "IPMUnknown.h" "InterfacePtr.h" "UIDRef.h")

function(lumivare_use_precompiled_headers target)
  if(NOT LUMIVARE_PCH)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${LUMIVARE_PCH_STANDARD} ${ARGN})
endfunction()
