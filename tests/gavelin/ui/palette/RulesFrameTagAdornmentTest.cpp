// The rules icon on a tagged frame, drawn as a layout view draws it: at the frame's top-right corner,
// the same size and distance at every zoom, on screen only.
#include "HostDocuments.h"
#include "HostDrawing.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ISpreadList.h"
#include "InProgramGavelin.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "tags/RuleTags.h"
#include "ui/common/RulesDialogIDs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Compares the log of drawing operations for one tagged frame with the exact list expected. SetUp
// makes a document, puts a 200 by 100 frame on its first spread and writes a rule tag to it. Draw
// then replays the frame's adornments with the given flags and the same zoom on both axes. Both
// tests compare the whole returned list, so an extra or missing operation fails them as much as a
// wrong position does.
class RulesFrameTagAdornment : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        host::NewDocumentSettings settings;
        IDocument* document = host::NewDocument(settings);
        ASSERT_NE(document, nullptr);
        IDataBase* database = GetDataBase(document);
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        const UIDRef spread(database, spreads->GetNthSpreadUID(0));
        fFrame = UIDRef(database, host::AddPageItem(spread, kSplineItemBoss, PMRect{36, 36, 236, 136}));
        objectRuleSlugRec tag;
        std::memset(&tag, 0, sizeof tag);
        tag.version = 2;
        // Copies six bytes: the length byte 5 and the five letters. The memset above leaves the
        // rest of the record zero.
        std::memcpy(tag.ruleName, PStr("Boxed"), 6);
        ASSERT_EQ(WriteFrameRuleTag(fFrame, &tag), 0);
    }

    std::vector<std::string> Draw(int32 flags, PMReal zoom) {
        host::DrawSettings settings;
        settings.flags = flags;
        settings.zoomX = settings.zoomY = zoom;
        return host::DrawPageItemAdornments(fFrame, settings);
    }

    UIDRef fFrame;
};

TEST_F(RulesFrameTagAdornment, TheIconKeepsItsSizeAndDistanceFromTheCornerAtEveryZoom) {
    InterfacePtr<IGeometry> geometry(fFrame, UseDefaultIID());
    const PMRect bounds = geometry->GetInnerBounds();
    const int32 width = 12; // the icon's pixel width in the resources
    for (const PMReal zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        // Dividing by the zoom keeps the distance constant in screen pixels: 39 units left of the
        // right edge at zoom 1, 19.5 at zoom 2, and 2 or 1 below the top.
        const std::string icon = "drawicon 0xE6300 20015 " +
                                 host::FormatReal(bounds.right - (3 * width + 3) / zoom) + " " +
                                 host::FormatReal(bounds.top + 2 / zoom) + " 12 12";
        EXPECT_EQ(Draw(0x800, zoom), (std::vector<std::string>{"adornment 0xE6320 order 256", icon}));
    }
    EXPECT_EQ(host::GetPaintedBounds(fFrame), bounds) << "the icon paints inside the frame";
}

TEST_F(RulesFrameTagAdornment, PrintingExportingAndOffscreenDrawingShowNoIcon) {
    // The last two values also contain the 0x800 bit that draws the icon in the test above, so one
    // further bit, 0x200 or 0x1000, is enough to suppress it.
    for (const int32 flags : {0x200, 0xA00, 0x1800}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(Draw(flags, 1), (std::vector<std::string>{"adornment 0xE6320 order 256"}));
    }
}
} // namespace
