// Swatches by name, for code that holds only a database. On the utilities boss.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class IDataBase;

class ISwatchUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHUTILS;

    // The swatch of that name (case-sensitive) in the document of `database`, or kInvalidUID.
    virtual UID GetSwatchUID(IDataBase* database, const PMString& name) const = 0;
    // Its name; empty for a UID that is no swatch.
    virtual PMString GetSwatchName(IDataBase* database, UID swatch) const = 0;
    // A new process-colour swatch at the end of the document's swatch list, a direct change after
    // PreDirty (undone with the command or sequence that runs). kInvalidUID, and nothing made, for an
    // empty name, a name a swatch has already, or a document that has no UID left.
    virtual UID CreateProcessSwatch(IDataBase* database, const PMString& name, PMReal cyan, PMReal magenta,
                                    PMReal yellow, PMReal black) const = 0;
};
