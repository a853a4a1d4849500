// An import provider (service kImportProviderService): a boss with IK2ServiceProvider and this
// interface. The host's: "Text Import Filter" and "RTF Import Filter", in this order.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class IDataBase;
class IPMStream;

class IImportProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTPROVIDER;

    enum CanImportAnswer : int32 { kCannotImport = 0, kCanImport = 1, kCertainlyCanImport = 2 };

    virtual int32 CountFormats() const = 0;
    // The format's name, untranslated; empty outside the list.
    virtual PMString GetFormatName(int32 index) const = 0;
    // Whether the stream's bytes (from where it stands) are this provider's to import; the stream is
    // read and not rewound.
    virtual CanImportAnswer CanImportThisStream(IPMStream* stream) = 0;
    // Imports the stream's bytes into a new story of the database and answers it; an invalid UIDRef,
    // with nothing made, when the bytes cannot be imported. `uiFlags` 0: no dialog is shown.
    virtual UIDRef ImportToNewStory(IPMStream* stream, IDataBase* database, int32 uiFlags) = 0;
};
