// What kind of page item an item is, read from its class and what it holds.
#include "IPageItemTypeUtils.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IMultiColumnTextFrame.h"
#include "IPlacedContent.h"
#include "ITextModel.h"
#include "ITextOnPathData.h"
#include "InterfacePtr.h"
#include "TextFrameModel.h"

#include <algorithm>

namespace host {
namespace {
// Answers yes-or-no questions about one page item from two sources: the class its UID has in the
// database, and the interfaces it gives out together with what they report. Nothing is kept
// between calls, so an answer describes the item as it is at that moment. ClassOf serves the
// questions that compare classes: without a database, or with a UID the database does not hold, it
// gives kInvalidClass and the answer is kFalse.
ClassID ClassOf(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    return database && item.GetUID().IsValid() && database->IsValidUID(item.GetUID())
               ? database->GetClass(item.GetUID())
               : kInvalidClass;
}

class PageItemTypeUtilsImpl : public CPMUnknown<IPageItemTypeUtils> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 IsTextFrame(const UIDRef& item) const override {
        InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
        return frame && frame->HasTextContent() ? kTrue : kFalse;
    }
    bool16 IsGraphicFrame(const UIDRef& item) const override {
        InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
        // A frame that holds text is refused here even if IsGraphicFrame() says yes, so this and
        // IsTextFrame never both answer kTrue for one item.
        return frame && frame->IsGraphicFrame() && !frame->HasTextContent() ? kTrue : kFalse;
    }
    bool16 IsGroup(const UIDRef& item) const override {
        return ClassOf(item) == kGroupItemBoss && InterfacePtr<IGeometry>(item, UseDefaultIID()) ? kTrue
                                                                                                 : kFalse;
    }
    bool16 IsInline(const UIDRef& item) const override {
        return ClassOf(item) == kInlineBoss ? kTrue : kFalse;
    }
    bool16 IsTextOnPath(const UIDRef& item) const override {
        InterfacePtr<ITextOnPathData> path(item, UseDefaultIID());
        return path && path->HasTextFrame() ? kTrue : kFalse;
    }
    bool16 IsPlacedGraphic(const UIDRef& item) const override {
        const ClassID cls = ClassOf(item);
        return (cls == kImageItemBoss || cls == kPDFItemBoss) &&
                       InterfacePtr<IPlacedContent>(item, UseDefaultIID())
                   ? kTrue
                   : kFalse;
    }
    bool16 IsFrameWithText(const UIDRef& item) const override { return IsTextFrame(item); }
    bool16 IsFrameShowingText(const UIDRef& item) const override {
        InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
        if (!frame || !frame->HasTextContent())
            return kFalse;
        InterfacePtr<IMultiColumnTextFrame> text(item.GetDataBase(), frame->GetTextContentUID(),
                                                 UseDefaultIID());
        // A null column frame gives a null story, so the single test below covers both and text
        // can be used after it.
        InterfacePtr<ITextModel> story(text ? text->QueryTextModel() : nullptr);
        if (!story)
            return kFalse;
        // The story's final character is there in every story, even an empty one: it is not text shown.
        const int32 end = std::min(text->TextStart() + text->TextSpan(), story->TotalLength() - 1);
        // A frame with start 10 and span 5 in a story of length 15 ends at min(15, 14) = 14, past
        // 10, so it shows text. In an empty story of length 1 the end is min(1, 0) = 0, not past
        // the start.
        return text->TextSpan() > 0 && end > text->TextStart() ? kTrue : kFalse;
    }
};
} // namespace

void RegisterPageItemTypeUtilsImplementation() {
    RegisterHostImplementation<PageItemTypeUtilsImpl>(kPageItemTypeUtilsImpl);
}
} // namespace host
