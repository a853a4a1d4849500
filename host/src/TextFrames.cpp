// Text frames: a frame (kSplineItemBoss) whose child, a multi-column item, shows a story.
#include "IMultiColumnTextFrame.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPMStream.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "TextRegistration.h"

namespace host {
namespace {
// Keeps just the story's UID and instantiates the model anew for each query, so it holds no
// reference that would keep the story alive.
class MultiColumnTextFrameImpl : public CPMUnknown<IMultiColumnTextFrame> {
public:
    using CPMUnknown::CPMUnknown;

    TextIndex TextStart() const override { return 0; }
    // A frame without a reachable story spans 0 characters; otherwise the span is the whole
    // story's length.
    int32 TextSpan() const override {
        InterfacePtr<ITextModel> model(QueryTextModel());
        return model ? model->TotalLength() : 0;
    }
    // The caller owns the returned reference, as TextSpan shows by putting it in an InterfacePtr.
    // Null when there is no database, no story was set, or the UID is no longer valid in the
    // database.
    ITextModel* QueryTextModel() const override {
        IDataBase* database = GetDataBase(this);
        return database && fStory.IsValid() && database->IsValidUID(fStory)
                   ? static_cast<ITextModel*>(database->Instantiate(fStory, IID_ITEXTMODEL))
                   : nullptr;
    }
    UID GetTextModelUID() const override { return fStory; }
    int32 GetColumnCount() const override { return 1; }
    void SetTextModelUID(UID story) override {
        // Setting the same story again must not mark the frame as about to change.
        if (story == fStory)
            return;
        // Has to come before the assignment, so that the state kept for comparison is the old one.
        PreDirty();
        fStory = story;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // One routine serves both directions. Reading goes through a local, so a stream that fails
        // midway leaves the old story in place.
        UID story = fStory;
        XferUID(stream, story);
        if (stream->IsReading() && stream->IsGood())
            fStory = story;
    }

private:
    UID fStory;
};

// Holds no state of its own: the answers are derived from the hierarchy at each call.
class GraphicFrameDataImpl : public CPMUnknown<IGraphicFrameData> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 IsGraphicFrame() const override { return kTrue; }
    bool16 HasTextContent() const override { return GetTextContentUID().IsValid() ? kTrue : kFalse; }
    UID GetTextContentUID() const override {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        IDataBase* database = GetDataBase(this);
        if (!hierarchy || !database || hierarchy->GetChildCount() == 0)
            return kInvalidUID;
        // Only the first child is looked at; a multi-column item further down the list does not
        // count as text content.
        const UID child = hierarchy->GetChildUID(0);
        return database->GetClass(child) == kMultiColumnItemBoss ? child : kInvalidUID;
    }
};
} // namespace

void RegisterTextFrameImplementations() {
    // The story's UID has to be stored with the document, hence the persistent registration; the
    // derived frame data has nothing to store.
    RegisterPersistentHostImplementation<MultiColumnTextFrameImpl>(kMultiColumnTextFrameImpl);
    RegisterHostImplementation<GraphicFrameDataImpl>(kGraphicFrameDataImpl);
}
} // namespace host
