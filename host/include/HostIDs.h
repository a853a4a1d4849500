// Identifiers of the host's own interfaces, bosses, implementations and services. Numbers that the
// plug-ins name are theirs as given; the rest lie in the host kit's block 0xFE0000.
#pragma once

#include "PMTypes.h"

constexpr PluginID kHostKitPluginID{0xFE0000};

// Interfaces
constexpr PMIID IID_IIMPLEMENTATIONREGISTRY{0x104};
constexpr PMIID IID_ISESSION{0xFE0001};
constexpr PMIID IID_IK2SERVICEPROVIDER{0xFE0002};
constexpr PMIID IID_ISTARTUPSHUTDOWN{0xFE0003};
constexpr PMIID IID_IK2SERVICEREGISTRY{0xFE0004};
constexpr PMIID IID_IBOSSINFO{0xFE0005};
constexpr PMIID IID_IIDLETASKMGR{0xFE0006};
constexpr PMIID IID_IMEMORYSERVICE{0xFA500};

// Bosses
constexpr ClassID kSessionBoss{0xFE0001};

// Implementations
constexpr ImplementationID kSessionImpl{0xFE0001};
constexpr ImplementationID kImplementationRegistryImpl{0xFE0002};
constexpr ImplementationID kServiceRegistryImpl{0xFE0003};
constexpr ImplementationID kStartupShutdownProviderImpl{0xFE0004};
constexpr ImplementationID kIdleTaskMgrImpl{0xFE0005};
constexpr ImplementationID kMemoryServiceImpl{0xFE0006};

// Services
constexpr ServiceID kStartupShutdownService{0xFE0001};
