// The main plug-in's two module interfaces on the session: other plug-ins name it by 'ZidL' or
// 'ZidM', and both codes reach the same selector switch.
#pragma once

#include "foundation/LVTRID.h"
#include "modules/ModuleCallBlock.h"

constexpr PMIID IID_ILVTRTESSAROMODULE{kLVTRPrefix + 0x07};
constexpr PMIID IID_ILVTRVALORINMODULE{kLVTRPrefix + 0x08};
constexpr ImplementationID kLVTRTessaroModuleImpl{kLVTRPrefix + 0x20};
constexpr ImplementationID kLVTRValorinModuleImpl{kLVTRPrefix + 0x1F};

class ILVTRTessaroModule : public ILVTRModule {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRTESSAROMODULE;
};

class ILVTRValorinModule : public ILVTRModule {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRVALORINMODULE;
};
