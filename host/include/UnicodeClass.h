// Character classes of the host's Unicode tables.
#pragma once

#include "PMTypes.h"

class UnicodeClass {
public:
    // The Unicode White_Space characters: tab to carriage return, space, next line, no-break space,
    // the ogham space mark, the en quad to hair space, line and paragraph separators, the narrow
    // no-break space, the medium mathematical space and the ideographic space.
    static bool16 IsWhiteSpace(UTF32TextChar c);
};
