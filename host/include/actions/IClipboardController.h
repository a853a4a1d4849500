// The session's clipboard controller (interface 0x7514). The one clipboard holds either text (the
// platform clipboard) or page items (the scrap, a scratch database the session keeps): copying page
// items empties the text, and text copied later supersedes the page items.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IScrapData;

class IClipboardController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPBOARDCONTROLLER;

    // The clipboard holds something to paste.
    virtual bool16 CanPaste() const = 0;
    // Brings the scrap in line with the clipboard before a paste: page items superseded by text are
    // dropped. kFailure while another program holds the clipboard.
    virtual ErrorCode PrepareClipboard() = 0;
    // The scrap (counted).
    virtual IScrapData* QueryScrapData() const = 0;
    // Puts copies of the items (page items of one database, with everything they hold) into the scrap in
    // place of what it held, through kCopyToClipboardCmdBoss; the document is not changed.
    virtual ErrorCode CopyPageItems(const UIDList& items) = 0;
    // Told that the platform clipboard was changed by hand (flavors 1: an image): an image there becomes
    // the scrap's one page item, an image item of its size at 72 dpi holding the image embedded.
    // kFailure, the scrap unchanged, when the clipboard holds no image that can be read.
    virtual ErrorCode TakeExternalClipboard(int32 flavors) = 0;
};
