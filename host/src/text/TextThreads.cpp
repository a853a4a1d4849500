// Threads: the command that links a second text frame after a first, so that one story flows through
// both. The second frame's columns join the first's story's frame list after the first frame's, and
// the second's own story, empty by then, goes.
#include "Command.h"

#include "HostRegistration.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextFrameModel.h"
#include "TextStory.h"

namespace host {
namespace {
TextStory* StoryAt(IDataBase* database, UID uid) {
    InterfacePtr<ITextModel> model(database, uid, UseDefaultIID());
    return GetTextStory(model.get());
}

// Item list: the first frame's multi-column item, then the second's. Refused, with nothing changed:
// a second frame that shows the first's story already (the thread would close on itself), one that is
// threaded to other frames already, and one whose story still holds text (join it first: text is
// never dropped).
class ThreadTextFrameCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        if (const ErrorCode error = Thread())
            SetError(error);
    }
    PMString CreateName() override { return PMString("Thread Text Frames", PMString::kNoTranslate); }

private:
    ErrorCode Thread() {
        const UIDList& items = GetItemList();
        IDataBase* database = items.GetDataBase();
        if (items.Length() != 2)
            return kFailure;
        InterfacePtr<IMultiColumnTextFrame> first(database, items.At(0), UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> second(database, items.At(1), UseDefaultIID());
        TextStory* into = first ? StoryAt(database, first->GetTextModelUID()) : nullptr;
        TextStory* from = second ? StoryAt(database, second->GetTextModelUID()) : nullptr;
        if (!into || !from)
            return kFailure;
        if (into == from)
            return kThreadWouldLoopError;
        const UIDSequence shown = from->ShowingFrames();
        if (shown.Count() != second->GetColumnCount())
            return kFrameThreadedAlreadyError;
        if (from->TotalLength() > 1 || !from->OwnedItems().empty())
            return kThreadedStoryHoldsTextError;
        int32 at = into->Frames().IndexOf(first->GetLastColumnUID());
        for (int32 i = 0; i < second->GetColumnCount(); ++i) {
            const UID column = second->GetNthColumnUID(i);
            from->RemoveFrame(column);
            into->InsertFrame(column, at < 0 ? -1 : ++at);
        }
        const UID emptied = second->GetTextModelUID();
        second->SetTextModelUID(first->GetTextModelUID());
        InterfacePtr<IStoryList> stories(database, database->GetRootUID(), UseDefaultIID());
        if (stories)
            stories->RemoveStory(emptied);
        database->DeleteUID(emptied);
        return kSuccess;
    }
};
} // namespace

void RegisterTextFlowImplementations() {
    RegisterHostImplementation<ThreadTextFrameCmd>(kThreadTextFrameCmdImpl);
    RegisterTextOnPathImplementations();
    RegisterAnchoredObjectImplementations();
    RegisterPageItemTypeUtilsImplementation();
}
} // namespace host
