// A swatch: its name and its colour. "None" is no colour, "Paper" the colour of the paper, every other
// swatch a process colour of cyan, magenta, yellow and black, each from 0 to 100 per cent.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"

class ISwatchInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHINFO;

    enum SwatchKind : int16 { kNoColor = 0, kPaperColor = 1, kProcessColor = 2 };
    struct CMYK {
        PMReal cyan = 0, magenta = 0, yellow = 0, black = 0;
        bool operator==(const CMYK& other) const {
            return cyan == other.cyan && magenta == other.magenta && yellow == other.yellow &&
                   black == other.black;
        }
    };

    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual SwatchKind GetKind() const = 0;
    // All 0 for "None" and "Paper".
    virtual CMYK GetCMYK() const = 0;
    // Makes the swatch a process colour; values are clamped to 0..100.
    virtual void SetProcessColor(const CMYK& color) = 0;
    virtual void SetKind(SwatchKind kind) = 0;
};
