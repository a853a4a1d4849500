// Asking a document to lay its stories out again (interface 0x253 on the document): the composer
// answers it.
#pragma once

#include "IPMUnknown.h"

constexpr PMIID IID_IRECOMPOSEDOCUMENT{0x253};

class IRecomposeDocument : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRECOMPOSEDOCUMENT;

    // Forgets the composition kept so far (`how` 0: all of it), so that the next recomposition starts
    // from nothing.
    virtual void ResetComposition(int32 how) = 0;
    virtual void Recompose() = 0;
};
