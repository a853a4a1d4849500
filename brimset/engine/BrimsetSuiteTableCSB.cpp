// The copy-fit suite on a table selection: the selected cells' text threads, in the host's cell order;
// its frame is the frame that shows the first selected cell's text. Cells take no tag.
#include "IDataBase.h"
#include "ITableModel.h"
#include "ITableTarget.h"
#include "ITextModel.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetSuiteCSB.h"
#include "engine/FitEngine.h"

#include <algorithm>

namespace {
// The threads of the selected cells: their story and keys in cell order.
struct SelectedCells {
    // Holds a reference to the story for as long as the threads taken from it are in use.
    InterfacePtr<ITextModel> story;
    // Runs parallel to threads: keys[i] and threads[i] belong to the same cell, so both must be
    // appended together.
    std::vector<int32> keys;
    std::vector<FitTextThread> threads;
};

class BrimsetSuiteTableCSB : public BrimsetSuiteCSB {
public:
    using BrimsetSuiteCSB::BrimsetSuiteCSB;

    bool16 CanFit(const prm& settings) override {
        const SelectedCells cells = Cells();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        // One cell that needs fitting is enough; with no usable cell the loop does not run and the
        // answer is kFalse.
        for (const FitTextThread& thread : cells.threads)
            if (facade && facade->NeedsFitting(thread, settings, IgnoreWhiteSpace()))
                return kTrue;
        return kFalse;
    }
    int32 Fit(const prm& settings, int32* result) override {
        const SelectedCells cells = Cells();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        int32 fitted = kFitNothingSelected;
        // The cells go to the facade as one call with the story's UID and the thread keys. Without
        // cells, or without a facade, the result stays kFitNothingSelected.
        if (!cells.keys.empty() && facade)
            fitted =
                facade->FitDictionaryThreads(::GetDataBase(cells.story.get()), ::GetUID(cells.story.get()),
                                             cells.keys, settings, IgnoreWhiteSpace());
        if (result)
            *result = fitted;
        return 0;
    }
    bool16 IsTagged() override { return kFalse; }
    bool16 GetTag(brimsetslug*) override { return kFalse; }
    bool16 CanTag() override { return kFalse; }
    // Agrees with CanTag, which refuses a table selection beforehand.
    ErrorCode SetTag(const brimsetslug&) override { return kFailure; }
    bool16 AnyTagged() override { return kFalse; }
    ErrorCode ClearTag() override { return kFailure; }
    bool16 IsOverset(bool16 ignoreWhiteSpace) override {
        const SelectedCells cells = Cells();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        for (const FitTextThread& thread : cells.threads)
            if (facade && facade->IsThreadOverset(thread, ignoreWhiteSpace))
                return kTrue;
        return kFalse;
    }

protected:
    UIDList SelectionFrames() override {
        const UIDRef frame = SingleFrame();
        return frame.IsValid() ? UIDList(frame) : UIDList();
    }
    UIDRef SingleFrame() override {
        const SelectedCells cells = Cells();
        if (cells.threads.empty())
            return UIDRef();
        const FitTextThread& first = cells.threads.front();
        // The empty range at the first cell's start is enough to find its frame; where the cell's
        // text ends does not matter.
        return FrameOfText(cells.story.get(), first.start, first.start);
    }

private:
    // Reads the selection afresh on each call. An empty result means that the target, the table or
    // its story could not be reached, or that no selected cell has a thread.
    SelectedCells Cells() {
        SelectedCells cells;
        InterfacePtr<ITableTarget> target(this, UseDefaultIID());
        InterfacePtr<ITableModel> table(target ? target->GetModel() : UIDRef(), UseDefaultIID());
        if (!table)
            return cells;
        cells.story =
            InterfacePtr<ITextModel>(::GetDataBase(table.get()), table->GetStoryUID(), UseDefaultIID());
        if (!cells.story)
            return cells;
        const GridArea area = target->GetRange();
        std::vector<GridID> seen;
        // The bottom row and right column are exclusive: rows 1 to 3 and columns 0 to 2 visit
        // (1,0), (1,1), (2,0) and (2,1).
        for (int32 row = area.topRow; row < area.bottomRow; ++row)
            for (int32 column = area.leftCol; column < area.rightCol; ++column) {
                const GridID id = table->GetGridID(GridAddress(row, column));
                // Several addresses can answer with the same GridID; only the first counts, or
                // that cell would be fitted more than once.
                if (id == kInvalidGridID || std::find(seen.begin(), seen.end(), id) != seen.end())
                    continue;
                // Noted before the thread is looked up, so a cell without one is not tried again
                // at its next address.
                seen.push_back(id);
                InterfacePtr<ITextStoryThread> cell(table->QueryTextStoryThread(id));
                FitTextThread thread;
                if (!cell || !GetFitTextThread(cells.story.get(), cell->GetTextStart(nullptr), &thread))
                    continue;
                TextIndex start = 0;
                int32 span = 0;
                // Only the returned key is wanted; start and span are there because the call fills
                // them.
                cells.keys.push_back(cells.story->FindStoryThread(thread.start, &start, &span));
                cells.threads.push_back(thread);
            }
        return cells;
    }
};

using BrimsetSuiteTableSelectionExt = SelectionExt<BrimsetSuiteTableCSB>;
} // namespace

REGISTER_IMPLEMENTATION(BrimsetSuiteTableCSB, kBrimsetSuiteTableCSBImpl.Get());
REGISTER_IMPLEMENTATION(BrimsetSuiteTableSelectionExt, kBrimsetSuiteTableSelectionExtImpl.Get());
