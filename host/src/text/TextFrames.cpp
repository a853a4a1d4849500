// Text frames: a frame (kSplineItemBoss) whose one child, a multi-column item, shows a story through its
// columns (kTextColumnBoss children, each an entry of the story's frame list); the areas the composer
// lays each story into; and the command that changes a frame's columns, gutter and insets.
#include "IMultiColumnTextFrame.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "Composition.h"
#include "CopyHooks.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPMStream.h"
#include "ITextColumnFrame.h"
#include "ITextModel.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"
#include "TextFlow.h"
#include "TextFrameModel.h"
#include "TextRegistration.h"
#include "TextStory.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace host {
namespace {
// The database answers an unknown UID with null: one look-up, not a test and then a second.
UID ParentOf(IDataBase* database, UID uid) {
    InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
    return node ? node->GetParentUID() : kInvalidUID;
}

// The model is the story itself: one query, not a second through GetTextStory.
TextStory* StoryAt(IDataBase* database, UID uid) {
    InterfacePtr<ITextModel> model(database, uid, UseDefaultIID());
    return AsTextStory(model.get());
}

class MultiColumnTextFrameImpl : public CPMUnknown<IMultiColumnTextFrame> {
public:
    using CPMUnknown::CPMUnknown;

    TextIndex TextStart() const override {
        return GetColumnCount() > 0 ? ShownRange(GetDataBase(this), GetFirstColumnUID()).start : 0;
    }
    int32 TextSpan() const override {
        int32 span = 0;
        for (int32 i = 0; i < GetColumnCount(); ++i)
            span += ShownRange(GetDataBase(this), GetNthColumnUID(i)).span;
        return span;
    }
    UID GetTextModelUID() const override { return fStory; }
    IFrameList* QueryFrameList() const override {
        InterfacePtr<ITextModel> model(QueryTextModel());
        return model ? model->QueryFrameList() : nullptr;
    }
    ITextModel* QueryTextModel() const override {
        return InterfacePtr<ITextModel>(GetDataBase(this), fStory, UseDefaultIID()).forget();
    }
    int32 GetColumnCount() const override {
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        return node ? node->GetChildCount() : 0;
    }
    UID GetNthColumnUID(int32 index) const override {
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        return node && index >= 0 && index < node->GetChildCount() ? node->GetChildUID(index) : kInvalidUID;
    }
    UID GetFirstColumnUID() const override { return GetNthColumnUID(0); }
    UID GetLastColumnUID() const override { return GetNthColumnUID(GetColumnCount() - 1); }
    int32 GetFirstFrameIndex() const override { return FrameIndexOf(GetFirstColumnUID()); }
    int32 GetLastFrameIndex() const override { return FrameIndexOf(GetLastColumnUID()); }
    PMReal GetGutter() const override { return fGutter; }
    TextInsets GetInsets() const override { return fInsets; }
    bool16 IsDamaged() const override {
        return fStory.IsValid() && IsCompositionStale(GetDataBase(this), fStory) ? kTrue : kFalse;
    }

    void SetTextModelUID(UID story) override { ChangeField(*this, fStory, story); }
    void SetColumnSettings(int32 count, PMReal gutter, const TextInsets& insets) override {
        ChangeField(*this, fColumns, count);
        ChangeField(*this, fGutter, gutter);
        ChangeField(*this, fInsets, insets);
    }
    int32 GetColumnSetting() const { return fColumns; }

    // Fields in the order the document file names them.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](UID& story, int32& columns, PMReal& gutter, TextInsets& insets) {
                XferUID(stream, story);
                stream->XferInt32(columns);
                stream->XferReal(gutter);
                stream->XferReal(insets.top);
                stream->XferReal(insets.left);
                stream->XferReal(insets.bottom);
                stream->XferReal(insets.right);
            },
            fStory, fColumns, fGutter, fInsets);
    }
    bool CopyFrom(const MultiColumnTextFrameImpl& from, UIDMap* map) {
        fStory = CopyUID(from.fStory, map);
        fColumns = from.fColumns;
        fGutter = from.fGutter;
        fInsets = from.fInsets;
        return true;
    }

private:
    // Where one of its columns stands in its story's frame list. The column shows the story when the
    // story was laid into it (the column is this item's, and this item shows the story): only the
    // entries before it are looked at, not the whole list.
    int32 FrameIndexOf(UID column) const {
        // A child of this item that the story's list names is one of its columns.
        IDataBase* database = GetDataBase(this);
        if (!database || !column.IsValid())
            return -1;
        const TextStory* story = StoryAt(database, fStory);
        // Most stories start in their frame's first column: a walk asks that of every text frame, and the
        // list's index of positions is then not built or looked in.
        if (story && story->Frames().Count() > 0 && story->Frames().At(0) == column)
            return 0;
        const int32 entry = story ? story->Frames().IndexOf(column) : -1;
        int32 index = 0;
        for (int32 i = 0; i < entry; ++i)
            index += StoryOfFrameEntry(database, story->Frames().At(i)) == fStory ? 1 : 0;
        return entry < 0 ? -1 : index;
    }

    UID fStory;
    int32 fColumns = 1;
    PMReal fGutter = 12;
    TextInsets fInsets;
};

// The column's frame follows from where it lies: the frame that holds its multi-column item, or the
// path that holds its text.
class TextColumnFrameImpl : public CPMUnknown<ITextColumnFrame> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetGraphicFrameUID() const override { return GraphicFrameOfEntry(GetDataBase(this), GetUID(this)); }
};

class GraphicFrameDataImpl : public CPMUnknown<IGraphicFrameData> {
public:
    using CPMUnknown::CPMUnknown;

    // A graphic frame holds content that is not text; an empty frame is still unassigned.
    bool16 IsGraphicFrame() const override {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        return hierarchy && hierarchy->GetChildCount() > 0 && !HasTextContent() ? kTrue : kFalse;
    }
    bool16 HasTextContent() const override { return GetTextContentUID().IsValid() ? kTrue : kFalse; }
    UID GetTextContentUID() const override {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        IDataBase* database = GetDataBase(this);
        if (!hierarchy || !database || hierarchy->GetChildCount() == 0)
            return kInvalidUID;
        const UID child = hierarchy->GetChildUID(0);
        return database->GetClass(child) == kMultiColumnItemBoss ? child : kInvalidUID;
    }
    int32 GetOption() const override { return fOption; }
    void SetOption(int32 option) override { ChangeField(*this, fOption, option); }

    // Fields in the order the document file names them.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](int32& option) { stream->XferInt32(option); }, fOption);
    }
    bool CopyFrom(const GraphicFrameDataImpl& from, UIDMap*) {
        fOption = from.fOption;
        return true;
    }

private:
    int32 fOption = 0;
};

class TextFrameOptionsCmdDataImpl : public CPMUnknown<ITextFrameOptionsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 columns, PMReal gutter, const TextInsets& insets) override {
        fColumns = columns;
        fGutter = gutter;
        fInsets = insets;
    }
    int32 GetColumns() const override { return fColumns; }
    PMReal GetGutter() const override { return fGutter; }
    TextInsets GetInsets() const override { return fInsets; }

private:
    int32 fColumns = 1;
    PMReal fGutter = 0;
    TextInsets fInsets;
};

// Sets the columns, gutter and insets of the text frames of its item list (frames or their
// multi-column items). New columns join the story's frame list after the frame's last; columns that go
// leave it.
class TextFrameOptionsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<ITextFrameOptionsCmdData> data(this, UseDefaultIID());
        if (!data || !AreTextFrameSettingsValid(data->GetColumns(), data->GetGutter(), data->GetInsets())) {
            SetError(kBadFrameOptionsError);
            return;
        }
        std::vector<UID> containers;
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            UID item = GetItemList().At(i);
            if (InterfacePtr<IGraphicFrameData> frame =
                    InterfacePtr<IGraphicFrameData>(database, item, UseDefaultIID()))
                item = frame->GetTextContentUID();
            if (!InterfacePtr<IMultiColumnTextFrame>(database, item, UseDefaultIID())) {
                SetError(kFailure);
                return;
            }
            containers.push_back(item);
        }
        for (UID container : containers)
            Apply(database, container, *data);
    }
    PMString CreateName() override { return PMString("Text Frame Options", PMString::kNoTranslate); }

private:
    static void Apply(IDataBase* database, UID container, const ITextFrameOptionsCmdData& data) {
        InterfacePtr<IMultiColumnTextFrame> text(database, container, UseDefaultIID());
        InterfacePtr<IHierarchy> node(database, container, UseDefaultIID());
        TextStory* story = StoryAt(database, text->GetTextModelUID());
        text->SetColumnSettings(data.GetColumns(), data.GetGutter(), data.GetInsets());
        while (node->GetChildCount() > data.GetColumns()) {
            const UID column = node->GetChildUID(node->GetChildCount() - 1);
            if (story)
                story->RemoveFrame(column);
            node->RemoveChild(column);
            database->DeleteUID(column);
        }
        while (node->GetChildCount() < data.GetColumns()) {
            const UID last = node->GetChildUID(node->GetChildCount() - 1);
            const UID column = database->NewUID(kTextColumnBoss);
            node->AddChild(column, -1);
            if (story) {
                const int32 after = story->Frames().IndexOf(last);
                story->InsertFrame(column, after < 0 ? -1 : after + 1);
            }
        }
    }
};

// Where text stands in a frame: its path bounds less the insets, cut into columns with the gutter
// between them. A frame too small for its settings gives empty areas, never inverted ones.
PMRect AreaOfColumn(const PMRect& bounds, const IMultiColumnTextFrame& text, int32 index) {
    const TextInsets insets = text.GetInsets();
    PMRect area{bounds.left + insets.left, bounds.top + insets.top, bounds.right - insets.right,
                bounds.bottom - insets.bottom};
    area.right = std::max(area.left, area.right);
    area.bottom = std::max(area.top, area.bottom);
    const int32 count = std::max<int32>(1, text.GetColumnCount());
    const PMReal gutter = text.GetGutter();
    const PMReal width = std::max<PMReal>(0, (area.Width() - gutter * (count - 1)) / count);
    const PMReal left = std::min(area.right, area.left + index * (width + gutter));
    return PMRect{left, area.top, std::min(area.right, left + width), area.bottom};
}
} // namespace

int32 GetColumnSetting(const IMultiColumnTextFrame& text) {
    const auto* impl = dynamic_cast<const MultiColumnTextFrameImpl*>(&text);
    return impl ? impl->GetColumnSetting() : text.GetColumnCount();
}

const int kShownStoryFetchSteps = 2 + kStoryFetchSteps;

void FetchShownStoryStep(const PersistentDataBase& database, const IPMUnknown* boss, int step) {
    const IPMUnknown* made = FindMadeImplementation(boss, IID_IMULTICOLUMNTEXTFRAME);
    if (!made || typeid(*made) != typeid(MultiColumnTextFrameImpl))
        return;
    const UID story = static_cast<const MultiColumnTextFrameImpl*>(made)->GetTextModelUID();
    const IPMUnknown* storyBoss = story.IsValid() ? database.PeekBoss(story) : nullptr;
    if (step < 2)
        PrefetchBoss(storyBoss, step == 1);
    else
        FetchStoryStep(storyBoss, step - 2);
}

UID StoryOfFrameEntry(IDataBase* database, UID entry) {
    if (!database || !entry.IsValid() || !database->IsValidUID(entry))
        return kInvalidUID;
    if (database->GetClass(entry) == kTextColumnBoss) {
        InterfacePtr<IMultiColumnTextFrame> text(database, ParentOf(database, entry), UseDefaultIID());
        return text ? text->GetTextModelUID() : kInvalidUID;
    }
    InterfacePtr<ITextOnPathFrame> path(database, entry, UseDefaultIID());
    return path ? path->GetTextModelUID() : kInvalidUID;
}

UID GraphicFrameOfEntry(IDataBase* database, UID entry) {
    if (!database || !entry.IsValid() || !database->IsValidUID(entry))
        return kInvalidUID;
    UID frame = ParentOf(database, entry);
    if (database->GetClass(entry) == kTextColumnBoss)
        frame = ParentOf(database, frame);
    return frame.IsValid() && database->GetClass(frame) == kSplineItemBoss ? frame : kInvalidUID;
}

ComposedRange ShownRange(IDataBase* database, UID entry) {
    return ComposedRangeOfColumn(database, entry);
}

bool AreTextFrameSettingsValid(int32 columns, PMReal gutter, const TextInsets& insets) {
    const PMReal sizes[] = {gutter, insets.top, insets.left, insets.bottom, insets.right};
    return columns >= 1 && columns <= kMaxTextColumns &&
           std::all_of(std::begin(sizes), std::end(sizes),
                       [](PMReal size) { return std::isfinite(size) && size >= 0; });
}

std::vector<ColumnArea> StoryColumns(IDataBase* database, UID story) {
    std::vector<ColumnArea> areas;
    InterfacePtr<ITextModel> model(database, story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(model ? model->QueryFrameList() : nullptr);
    for (int32 i = 0; frames && i < frames->GetFrameCount(); ++i) {
        const UID entry = frames->GetNthFrameUID(i);
        const UID frame = GraphicFrameOfEntry(database, entry);
        InterfacePtr<IGeometry> geometry(database, frame, UseDefaultIID());
        if (!geometry)
            continue;
        const PMRect bounds = geometry->GetInnerBounds();
        const UID container = ParentOf(database, entry);
        InterfacePtr<IMultiColumnTextFrame> text(database, container, UseDefaultIID());
        InterfacePtr<IHierarchy> node(database, container, UseDefaultIID());
        if (database->GetClass(entry) == kTextColumnBoss && text && node)
            areas.push_back(
                ColumnArea{entry, frame, AreaOfColumn(bounds, *text, node->GetChildIndex(entry))});
        else
            areas.push_back(ColumnArea{entry, frame, bounds});
    }
    return areas;
}

void RegisterTextFrameImplementations() {
    RegisterCopyableHostImplementation<MultiColumnTextFrameImpl>(kMultiColumnTextFrameImpl);
    RegisterCopyableHostImplementation<GraphicFrameDataImpl>(kGraphicFrameDataImpl);
    RegisterHostImplementation<TextColumnFrameImpl>(kTextColumnFrameImpl);
    RegisterHostImplementation<TextFrameOptionsCmd>(kTextFrameOptionsCmdImpl);
    RegisterHostImplementation<TextFrameOptionsCmdDataImpl>(kTextFrameOptionsCmdDataImpl);
    RegisterTextFlowImplementations();
}
} // namespace host
