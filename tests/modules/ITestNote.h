// A plug-in's persistent data on documents and page items, for the document-file tests: the TestDocuments
// module adds it to the document and page-item bosses and streams it through its ReadWrite.
#pragma once

#include "IPMUnknown.h"

#include <string>

class ITestNote : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7FFF11};
    virtual std::string GetNote() const = 0;
    // A change after PreDirty, as the plug-ins make theirs.
    virtual void SetNote(const std::string& note) = 0;
};
