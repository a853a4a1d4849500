// The implementation registry on the session: plug-ins hand it the routines that create, destroy,
// size and stream each of their implementation classes.
#pragma once

#include "IPMUnknown.h"

class IPMStream;

class IImplementationRegistry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x104};

    using CreateProc = IPMUnknown* (*)(IPMUnknown* boss);
    using DestroyProc = void (*)(IPMUnknown* object);
    using SizeProc = size_t (*)();
    using ReadWriteProc = void (*)(IPMUnknown* object, IPMStream* stream, ImplementationID id);

    // Registers one implementation of plug-in `plugin`. An ID that is already registered keeps its
    // first registration; the refusal is reported and logged.
    virtual void RegisterImplementation(PluginID plugin, ImplementationID id, CreateProc create,
                                        DestroyProc destroy, SizeProc size, ReadWriteProc readWrite,
                                        void* reserved1, void* reserved2) = 0;

    // What the registry received, in order of arrival, refused calls included; for checks and tests.
    struct Registration {
        PluginID plugin;
        ImplementationID id;
        CreateProc create;
        DestroyProc destroy;
        SizeProc size;
        ReadWriteProc readWrite;
        void* reserved1;
        void* reserved2;
        bool accepted;
    };
    virtual int32 CountRegistrations(PluginID plugin) const = 0;
    virtual bool GetRegistration(PluginID plugin, int32 index, Registration* out) const = 0;
    virtual bool IsRegistered(ImplementationID id) const = 0;
};
