// The document side of the composer: each document keeps the composition of its stories (on the
// document boss, as its IRecomposeDocument), brought up to date when asked. What changed is read from
// the database's change log; a changed story is compared with what was composed to find its first
// changed paragraph, composing starts there, and it stops as soon as a later paragraph starts where it
// started before, the old lines then taken over. The composition is no part of the document: it
// records no change, no undo step and no modified flag.
#include "Composition.h"

#include "CPMUnknown.h"
#include "ComposerPasses.h"
#include "HostRegistration.h"
#include "IAttributeBossList.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFontFamily.h"
#include "IFrameList.h"
#include "IGraphicFrameData.h"
#include "IMultiColumnTextFrame.h"
#include "IRecomposeDocument.h"
#include "IStoryList.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ITableModel.h"
#include "ITextAttrFont.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "MissingFonts.h"
#include "PersistentDataBase.h"
#include "StyleIDs.h"
#include "TextFrameModel.h"
#include "TextStory.h"
#include "UIDTable.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace host {
namespace {
// The font the last unmeasurable text asked for, and the one not yet taken by TakeMissingFontName.
std::string gLastMissingFont;
std::string gMissingFont;

void NoteMissingFont(const std::string& name) {
    gLastMissingFont = name;
    if (gMissingFont.empty())
        gMissingFont = name;
}
// The line of `lines` (in text order) that holds `at`, -1 for none.
int32 FindIn(const std::vector<ComposedLine>& lines, TextIndex at) {
    const auto found = std::upper_bound(lines.begin(), lines.end(), at,
                                        [](TextIndex i, const ComposedLine& line) { return i < line.start; });
    if (found == lines.begin())
        return -1;
    const ComposedLine& line = *(found - 1);
    return at < line.start + line.span ? static_cast<int32>(found - 1 - lines.begin()) : -1;
}
} // namespace

const ComposerStyle* ComposedStory::StyleAt(TextIndex at) const {
    for (const StyleRun& run : runs)
        if (at >= run.start && at < run.start + run.length && run.style >= 0 &&
            run.style < static_cast<int32>(styles.size()))
            return &styles[static_cast<size_t>(run.style)];
    return nullptr;
}

const ComposedLine* ComposedStory::Line(int32 n) const {
    if (n < 0 || n >= LineCount())
        return nullptr;
    const size_t i = static_cast<size_t>(n);
    return i < out.lines.size() ? &out.lines[i] : &out.cellLines[i - out.lines.size()];
}

int32 ComposedStory::FindLine(TextIndex at) const {
    if (at < primaryLength)
        return FindIn(out.lines, at);
    const int32 cell = FindIn(out.cellLines, at);
    return cell < 0 ? -1 : static_cast<int32>(out.lines.size()) + cell;
}

void ComposedStory::LinesOfArea(int32 area, int32* first, int32* end) const {
    const auto from = std::lower_bound(out.lines.begin(), out.lines.end(), area,
                                       [](const ComposedLine& line, int32 a) { return line.area < a; });
    const auto to = std::upper_bound(from, out.lines.end(), area,
                                     [](int32 a, const ComposedLine& line) { return a < line.area; });
    *first = static_cast<int32>(from - out.lines.begin());
    *end = static_cast<int32>(to - out.lines.begin());
}

namespace {
template <class T> InterfacePtr<T> At(IDataBase* database, UID uid, PMIID iid = T::kDefaultIID) {
    return InterfacePtr<T>(database && uid.IsValid() && database->IsValidUID(uid)
                               ? static_cast<T*>(database->Instantiate(uid, iid))
                               : nullptr);
}

// `value` held inside [lowest, highest]; a value that is no number takes the lowest.
double Within(double value, double lowest, double highest) {
    return std::isfinite(value) ? std::max(lowest, std::min(highest, value)) : lowest;
}

// The attributes the composer reads, set one list after another: styles from the root down, then the
// run's overrides. A style's chain is read once per resolver; an override list is walked by class, so
// attributes the composer does not read (tags) cost no query.
class StyleResolver {
public:
    explicit StyleResolver(IDataBase* database) : fDatabase(database) {
        InterfacePtr<IDocument> document =
            At<IDocument>(database, database ? database->GetRootUID() : kInvalidUID);
        const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef();
        if (auto paragraphs =
                At<IStyleGroupManager>(database, workspace.GetUID(), IID_IPARASTYLEGROUPMANAGER))
            fParagraphRoot = paragraphs->GetRootStyleUID();
        if (auto characters =
                At<IStyleGroupManager>(database, workspace.GetUID(), IID_ICHARSTYLEGROUPMANAGER))
            fCharacterRoot = characters->GetRootStyleUID();
    }

    // Runs whose override lists differ only by what the composer does not read (a data tag on every
    // link) resolve once: the style is kept by the lists it reads, a list it reads nothing of standing
    // for none. The lists are the story's runs', alive while the resolver is.
    ComposerStyle Resolve(const RunAttributes& paragraph, const RunAttributes& character) {
        const ResolvedKey key{paragraph.style.Get(), Read(paragraph.overrides.get()), character.style.Get(),
                              Read(character.overrides.get())};
        const auto known = fResolved.find(key);
        if (known != fResolved.end())
            return known->second;
        return fResolved.emplace(key, ResolveAnew(paragraph, character)).first->second;
    }

private:
    // The list when the composer reads an attribute of it, else null.
    static const AttributeBossList* Read(const AttributeBossList* list) {
        for (int32 i = 0; list && i < list->CountBosses(); ++i)
            if (IsReadByComposer(list->GetClassN(i)))
                return list;
        return nullptr;
    }

    static bool IsReadByComposer(ClassID cls) {
        return cls == kTextAttrPointSizeBoss || cls == kTextAttrTrackingBoss ||
               cls == kTextAttrHorizontalScaleBoss || cls == kTextAttrKerningBoss ||
               cls == kTextAttrLeadingBoss || cls == kTextAttrBaselineShiftBoss ||
               cls == kTextAttrSpaceBeforeBoss || cls == kTextAttrSpaceAfterBoss ||
               cls == kTextAttrAlignmentBoss || cls == kTextAttrFontUIDBoss || cls == kTextAttrFontStyleBoss;
    }

    ComposerStyle ResolveAnew(const RunAttributes& paragraph, const RunAttributes& character) {
        Values values;
        values.Merge(StyleValues(paragraph.style.IsValid() ? paragraph.style : fParagraphRoot));
        ApplyList(paragraph.Overrides(), &values);
        values.Merge(StyleValues(character.style.IsValid() ? character.style : fCharacterRoot));
        ApplyList(character.Overrides(), &values);
        // The defaults of the root styles: what text shows that sets nothing.
        ComposerStyle style;
        const std::string family = values.family.value_or(kComposerDefaultFamily);
        const std::string faceStyle = values.style.value_or(kComposerDefaultStyle);
        style.face = FontFace::Find(family, faceStyle);
        if (!style.face)
            style.face = FontFace::Default();
        if (!style.face)
            NoteMissingFont(family + " " + faceStyle);
        // Values past what any page could use are held at their bounds, so that nothing the file or a
        // plug-in sets can overflow the integer layout.
        style.size = ToMilli(Within(values.size.value_or(12), 0, 10000));
        // Tracking is set in ems and scale as a factor; the composer counts thousandths of each.
        style.tracking =
            static_cast<int32>(std::llround(Within(values.tracking.value_or(0), -100, 100) * 1000));
        style.horizontalScale =
            static_cast<int32>(ToMilli(Within(values.horizontalScale.value_or(1), 0.00001, 10) * 100));
        style.kerning = static_cast<int32>(std::llround(Within(values.kerning.value_or(0), -100000, 100000)));
        const double leading = Within(values.leading.value_or(0), 0, 100000);
        style.leading = leading > 0 ? ToMilli(leading) : -1;
        style.baselineShift = ToMilli(Within(values.baselineShift.value_or(0), -100000, 100000));
        style.spaceBefore = ToMilli(Within(values.spaceBefore.value_or(0), -100000, 100000));
        style.spaceAfter = ToMilli(Within(values.spaceAfter.value_or(0), -100000, 100000));
        style.alignment = values.alignment.value_or(kAlignLeft);
        return style;
    }

public:
    // The value of real attribute `cls` that the composer reads for text in these runs; nothing for a
    // class it does not read or that nothing sets.
    std::optional<double> RealValue(ClassID cls, const RunAttributes& paragraph,
                                    const RunAttributes& character) {
        Values values;
        values.Merge(StyleValues(paragraph.style.IsValid() ? paragraph.style : fParagraphRoot));
        ApplyList(paragraph.Overrides(), &values);
        values.Merge(StyleValues(character.style.IsValid() ? character.style : fCharacterRoot));
        ApplyList(character.Overrides(), &values);
        const std::pair<ClassID, std::optional<double> Values::*> fields[] = {
            {kTextAttrPointSizeBoss, &Values::size},
            {kTextAttrTrackingBoss, &Values::tracking},
            {kTextAttrHorizontalScaleBoss, &Values::horizontalScale},
            {kTextAttrKerningBoss, &Values::kerning},
            {kTextAttrLeadingBoss, &Values::leading},
            {kTextAttrBaselineShiftBoss, &Values::baselineShift},
            {kTextAttrSpaceBeforeBoss, &Values::spaceBefore},
            {kTextAttrSpaceAfterBoss, &Values::spaceAfter}};
        for (const auto& field : fields)
            if (field.first == cls)
                return values.*field.second;
        return std::nullopt;
    }

private:
    // What a list sets; unset values leave what lists before it set.
    struct Values {
        std::optional<std::string> family, style;
        std::optional<double> size, tracking, horizontalScale, kerning, leading, baselineShift, spaceBefore,
            spaceAfter;
        std::optional<int16> alignment;

        void Merge(const Values& over) {
            const auto take = [](auto& into, const auto& from) {
                if (from)
                    into = from;
            };
            take(family, over.family);
            take(style, over.style);
            take(size, over.size);
            take(tracking, over.tracking);
            take(horizontalScale, over.horizontalScale);
            take(kerning, over.kerning);
            take(leading, over.leading);
            take(baselineShift, over.baselineShift);
            take(spaceBefore, over.spaceBefore);
            take(spaceAfter, over.spaceAfter);
            take(alignment, over.alignment);
        }
    };

    // One attribute boss of class `cls`, its interfaces reached through `query`.
    template <class Query> void ApplyBoss(ClassID cls, const Query& query, Values* values) {
        const auto real = [&](std::optional<double>* value) {
            InterfacePtr<ITextAttrRealNumber> number(
                static_cast<ITextAttrRealNumber*>(query(IID_ITEXTATTRREALNUMBER)));
            if (number)
                *value = number->GetRealNumber();
        };
        if (cls == kTextAttrPointSizeBoss)
            real(&values->size);
        else if (cls == kTextAttrTrackingBoss)
            real(&values->tracking);
        else if (cls == kTextAttrHorizontalScaleBoss)
            real(&values->horizontalScale);
        else if (cls == kTextAttrKerningBoss)
            real(&values->kerning);
        else if (cls == kTextAttrLeadingBoss)
            real(&values->leading);
        else if (cls == kTextAttrBaselineShiftBoss)
            real(&values->baselineShift);
        else if (cls == kTextAttrSpaceBeforeBoss)
            real(&values->spaceBefore);
        else if (cls == kTextAttrSpaceAfterBoss)
            real(&values->spaceAfter);
        else if (cls == kTextAttrAlignmentBoss) {
            if (InterfacePtr<ITextAttrInt16> alignment{
                    static_cast<ITextAttrInt16*>(query(IID_ITEXTATTRINT16))})
                values->alignment = alignment->GetInt16();
        } else if (cls == kTextAttrFontUIDBoss) {
            InterfacePtr<ITextAttrUID> font{static_cast<ITextAttrUID*>(query(IID_ITEXTATTRUID))};
            InterfacePtr<IFontFamily> family =
                At<IFontFamily>(fDatabase, font ? font->GetUIDData() : kInvalidUID);
            if (family)
                values->family = family->GetFamilyName().GetUTF8String();
        } else if (cls == kTextAttrFontStyleBoss) {
            if (InterfacePtr<ITextAttrFontStyle> style{
                    static_cast<ITextAttrFontStyle*>(query(IID_ITEXTATTRFONTSTYLE))})
                values->style = style->GetStyleName().GetUTF8String();
        }
    }

    void ApplyList(const AttributeBossList& list, Values* values) {
        for (int32 i = 0; i < list.CountBosses(); ++i)
            ApplyBoss(
                list.GetClassN(i), [&](PMIID iid) { return list.QueryBossN(i, iid); }, values);
    }

    // What a style and the styles it is based on set, the most basic first.
    const Values& StyleValues(UID style) {
        const auto known = fStyles.find(style.Get());
        if (known != fStyles.end())
            return known->second;
        std::vector<UID> chain;
        for (UID at = style;
             at.IsValid() && chain.size() < 64 && std::find(chain.begin(), chain.end(), at) == chain.end();) {
            chain.push_back(at);
            InterfacePtr<IStyleInfo> info = At<IStyleInfo>(fDatabase, at);
            at = info ? info->GetBasedOn() : kInvalidUID;
        }
        Values values;
        for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
            InterfacePtr<IAttributeBossList> list = At<IAttributeBossList>(fDatabase, *at);
            for (int32 i = 0; list && i < list->GetBossCount(); ++i) {
                const ClassID cls = list->GetNthBossClass(i);
                ApplyBoss(
                    cls, [&](PMIID iid) { return list->QueryBoss(cls, iid); }, &values);
            }
        }
        return fStyles.emplace(style.Get(), std::move(values)).first->second;
    }

    IDataBase* fDatabase;
    UID fParagraphRoot;
    UID fCharacterRoot;
    std::map<uint32, Values> fStyles;
    using ResolvedKey = std::tuple<uint32, const void*, uint32, const void*>;
    std::map<ResolvedKey, ComposerStyle> fResolved;
};

uint64 gComposerPasses = 0;
uint64 gDocumentRecomposes = 0;

// One story's composition and what it needs to resolve its runs again cheaply.
struct StoryState {
    ComposedStory composed;
    bool valid = false;
    bool columnsStale = true;
    bool changed = true;
    // The document's counts of changes that touch every story (see DocumentComposition) as this story
    // last took them in.
    uint64 layoutsSeen = 0;
    uint64 resetsSeen = 0;
    // The resolved style of each pair of runs, keyed by the runs' overrides, which the entry holds so
    // that their addresses stay theirs. Entries no read has met for a while are dropped.
    using Key = std::tuple<uint32, const void*, uint32, const void*>;
    struct Resolved {
        int32 style = 0;
        uint32 lastRead = 0;
        std::shared_ptr<const AttributeBossList> paragraph, character;
    };
    std::map<Key, Resolved> styleOf;
    uint32 reads = 0;
    // Runs that differ only by what the composer does not read (tags) share one style.
    using Look = std::tuple<const FontFace*, Milli, int32, int32, int32, Milli, Milli, Milli, Milli, int16>;
    std::map<Look, int32> styleOfLook;

    void Forget() {
        styleOf.clear();
        styleOfLook.clear();
        composed.styles.clear();
    }

    // When the story was last asked about, counted in asks; whether it waits in the queue of stories
    // that may be let go.
    uint64 asked = 0;
    bool queued = false;
};

// A story not asked about for a while lets its whole layout go and keeps only what the frames keep
// asking of every story (the range each column shows, the frame of an index, the overset index), so
// that a merge of thousands of pages does not hold every page's layout. Asking for the lines
// themselves lays the story out again.
struct SlimStory {
    // Each column the story was laid into, with the range it shows. Most stories have one, which is
    // kept in place: tens of thousands of summaries take no list each.
    struct Column {
        ColumnArea column;
        ComposedRange shown;
    };
    class Columns {
    public:
        explicit Columns(std::vector<Column> all) : fCount(all.size()) {
            if (!all.empty())
                fFirst = all.front();
            if (all.size() > 1)
                fRest = std::make_unique<std::vector<Column>>(all.begin() + 1, all.end());
        }
        Columns() = default;
        size_t size() const { return fCount; }
        const Column& operator[](size_t k) const { return k == 0 ? fFirst : (*fRest)[k - 1]; }

    private:
        Column fFirst;
        std::unique_ptr<std::vector<Column>> fRest;
        size_t fCount = 0;
    };
    Columns columns;
    int32 primaryLength = 0;
    TextIndex overset = -1;
    // [first line's start, last line's end) of the story's own lines, which follow each other without
    // a gap; the last line's area, -1 for no line.
    TextIndex linesStart = 0;
    TextIndex linesEnd = 0;
    int32 lastArea = -1;
    // As in StoryState.
    bool columnsStale = false;
    bool changed = false;
    uint64 layoutsSeen = 0;
    uint64 resetsSeen = 0;

    TextIndex ComposedEnd() const { return overset >= 0 ? overset : primaryLength; }
};

// The range area `k` of the composed story shows: its lines, or, when it shows none, an empty range
// where the text after the areas before it would go on.
ComposedRange ShownByArea(const ComposedStory& composed, int32 k) {
    int32 first = 0, end = 0;
    composed.LinesOfArea(k, &first, &end);
    const auto& lines = composed.out.lines;
    if (first == end) {
        const TextIndex at = first < static_cast<int32>(lines.size()) ? lines[static_cast<size_t>(first)].start
                                                                      : composed.ComposedEnd();
        return ComposedRange{at, 0};
    }
    const ComposedLine& last = lines[static_cast<size_t>(end - 1)];
    const TextIndex start = lines[static_cast<size_t>(first)].start;
    return ComposedRange{start, last.start + last.span - start};
}

// The summaries of a document's stories by UID: a merge of tens of thousands of pages lets go of
// every page's stories, one after the other, and asks about each one again in every recompose. They
// stand in the order they were made, found through a table by UID, so that making them walks memory
// forward and a look for a story with none (the one being filled, each changed story the change log
// names) costs no cache miss into a hash table of every story.
class SlimStories {
public:
    SlimStory* Find(uint32 uid) {
        const uint32* at = fAt.Find(uid);
        return at ? &fKept[*at] : nullptr;
    }
    void Put(const PersistentDataBase* database, uint32 uid, SlimStory slim) {
        if (SlimStory* kept = Find(uid)) {
            *kept = std::move(slim);
            return;
        }
        if (database)
            fAt.Cover(database->GetNextUID(), database->CountObjects());
        uint32 at;
        if (!fFree.empty()) {
            at = fFree.back();
            fFree.pop_back();
            fKept[at] = std::move(slim);
        } else {
            at = static_cast<uint32>(fKept.size());
            fKept.push_back(std::move(slim));
        }
        fAt.Emplace(uid, at);
    }
    void Erase(uint32 uid) {
        const uint32* at = fAt.Find(uid);
        if (!at)
            return;
        fKept[*at] = SlimStory();
        fFree.push_back(*at);
        fAt.Erase(uid);
    }
    void Clear() {
        fAt = UIDTable<uint32>();
        fKept.clear();
        fFree.clear();
    }

private:
    UIDTable<uint32> fAt;
    std::deque<SlimStory> fKept;
    std::vector<uint32> fFree;
};

// The summary of a valid, up-to-date layout; nothing for a story whose answers a summary cannot give
// exactly: one with tables, or whose lines leave gaps.
std::optional<SlimStory> SummaryOf(const StoryState& state) {
    const ComposedStory& composed = state.composed;
    const auto& lines = composed.out.lines;
    if (!composed.out.cellLines.empty() || composed.threads.size() > 1 || !composed.anchors.empty())
        return std::nullopt;
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].start != lines[i - 1].start + lines[i - 1].span || lines[i].area < lines[i - 1].area)
            return std::nullopt;
    if (!lines.empty() && lines.back().area >= static_cast<int32>(composed.columns.size()))
        return std::nullopt;
    SlimStory slim;
    std::vector<SlimStory::Column> columns;
    columns.reserve(composed.columns.size());
    for (size_t k = 0; k < composed.columns.size(); ++k)
        columns.push_back(SlimStory::Column{composed.columns[k], ShownByArea(composed, static_cast<int32>(k))});
    slim.columns = SlimStory::Columns(std::move(columns));
    slim.primaryLength = composed.primaryLength;
    slim.overset = composed.out.overset;
    slim.linesStart = lines.empty() ? 0 : lines.front().start;
    slim.linesEnd = lines.empty() ? 0 : lines.back().start + lines.back().span;
    slim.lastArea = lines.empty() ? -1 : lines.back().area;
    slim.columnsStale = state.columnsStale;
    slim.changed = state.changed;
    slim.layoutsSeen = state.layoutsSeen;
    slim.resetsSeen = state.resetsSeen;
    return slim;
}

// What the questions of the frames are answered from: a story's whole layout, or its summary.
struct StoryAnswers {
    const StoryState* full = nullptr;
    const SlimStory* slim = nullptr;
    explicit operator bool() const { return full || slim; }
    TextIndex Overset() const { return full ? full->composed.out.overset : slim->overset; }
};

std::vector<ComposerArea> AreasOf(const std::vector<ColumnArea>& columns) {
    std::vector<ComposerArea> areas;
    for (const ColumnArea& column : columns)
        areas.push_back(ComposerArea{ToMilli(column.area.left), ToMilli(column.area.top),
                                     ToMilli(column.area.right), ToMilli(column.area.bottom)});
    return areas;
}

// Whether two states of a story have the same table cells: the cells a table is laid with, whose
// threads recomposing compares one by one.
bool SameCells(const std::vector<ThreadRecord>& a, const std::vector<ThreadRecord>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].table != b[i].table || a[i].row != b[i].row || a[i].column != b[i].column)
            return false;
    return true;
}

// Whether the story still shows the frame-list entries it was composed into.
bool ShowsSameFrames(const TextStory& story, const std::vector<ColumnArea>& columns) {
    const UIDSequence showing = story.ShowingFrames();
    if (showing.Count() != static_cast<int32>(columns.size()))
        return false;
    for (int32 i = 0; i < showing.Count(); ++i)
        if (showing.At(i) != columns[static_cast<size_t>(i)].column)
            return false;
    return true;
}

bool SameColumns(const std::vector<ColumnArea>& a, const std::vector<ColumnArea>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].column != b[i].column || a[i].frame != b[i].frame)
            return false;
    return true;
}

class DocumentComposition : public CPMUnknown<IRecomposeDocument> {
public:
    using CPMUnknown::CPMUnknown;

    void ResetComposition(int32) override {
        for (auto& story : fStories)
            fSpare.Keep(story.second.composed);
        fStories.clear();
        fSlim.Clear();
        fQueue.clear();
    }

    // Brings every story up to date; what earlier answers pointed into ends here, as at a change of
    // the document, so that the stories laid out here let their layouts go as later ones are laid out.
    void Recompose() override {
        ++gDocumentRecomposes;
        InterfacePtr<IStoryList> stories(this, UseDefaultIID());
        const auto* database = static_cast<const PersistentDataBase*>(GetDataBase(this));
        for (int32 i = 0; stories && i < stories->GetUserAccessibleStoryCount(); ++i) {
            if (database && i % kFetchedAhead == 0)
                FetchStoriesAhead(*database, *stories, i);
            fChangedSinceLetGo = true;
            Ask(stories->GetNthUserAccessibleStoryUID(i));
        }
    }

    const ComposedStory* Get(UID story) {
        IDataBase* database = GetDataBase(this);
        TextStory* model = nullptr;
        if (InterfacePtr<ITextModel> text = At<ITextModel>(database, story))
            model = GetTextStory(text.get());
        if (!model)
            return nullptr;
        // What the frames answer may ask the composition again while it is being made: that asker gets
        // the composition as it stood.
        if (fBusy) {
            const auto known = fStories.find(story.Get());
            if (known == fStories.end())
                return nullptr;
            TakeSharedChanges(known->second);
            return known->second.valid ? &known->second.composed : nullptr;
        }
        const BusyScope busy(fBusy);
        // A story whose layout was let go is laid out anew.
        ReadChangeLog(database);
        fSlim.Erase(story.Get());
        StoryState& state = Refresh(database, story, *model);
        Asked(story, state);
        if (!state.valid || state.changed)
            Update(database, *model, state);
        state.changed = false;
        return &state.composed;
    }

    // The story's layout, or its summary when its layout was let go and neither its text nor its
    // columns changed since, for the questions a summary answers; nothing for no story.
    StoryAnswers Ask(UID story) {
        IDataBase* database = GetDataBase(this);
        TextStory* model = nullptr;
        if (InterfacePtr<ITextModel> text = At<ITextModel>(database, story))
            model = GetTextStory(text.get());
        if (!model)
            return StoryAnswers{};
        if (fBusy) {
            const auto known = fStories.find(story.Get());
            if (known != fStories.end()) {
                TakeSharedChanges(known->second);
                return known->second.valid ? StoryAnswers{&known->second, nullptr} : StoryAnswers{};
            }
            const SlimStory* slim = fSlim.Find(story.Get());
            return slim && slim->resetsSeen == fResets ? StoryAnswers{nullptr, slim} : StoryAnswers{};
        }
        {
            const BusyScope busy(fBusy);
            ReadChangeLog(database);
            SlimStory* slim = fSlim.Find(story.Get());
            if (slim && IsSummaryValid(database, story, *slim))
                return StoryAnswers{nullptr, slim};
        }
        Get(story);
        const auto known = fStories.find(story.Get());
        return known == fStories.end() ? StoryAnswers{} : StoryAnswers{&known->second, nullptr};
    }

    // Whether asking for the story's composition would lay it out again: its text or its columns
    // changed since it was last laid out, or it never was. Lays nothing out.
    bool IsStale(UID story) {
        IDataBase* database = GetDataBase(this);
        TextStory* model = nullptr;
        if (InterfacePtr<ITextModel> text = At<ITextModel>(database, story))
            model = GetTextStory(text.get());
        if (!model || fBusy)
            return false;
        const BusyScope busy(fBusy);
        ReadChangeLog(database);
        if (SlimStory* slim = fSlim.Find(story.Get()))
            return !IsSummaryValid(database, story, *slim);
        const StoryState& state = Refresh(database, story, *model);
        return !state.valid || state.changed;
    }

private:
    // Stories kept laid out in full besides the one asked about: the merge lays a page's stories out
    // and asks about them again while it fills the next pages, and about the earlier pages' only
    // what their summaries answer.
    static constexpr size_t kKeptInFull = 64;

    // The stories from `first` on, as many as kFetchedAhead, taken one step further at each pass: their
    // bosses and summaries, their implementations, then, for a story with no summary, what laying it out
    // reads (FetchStoryStep). A recompose of a merged document asks about tens of thousands of stories
    // in turn, each far in memory from the one before; a pass reads only what the pass before fetched,
    // so the misses overlap. A summary mostly answers without the story's text and runs.
    static constexpr int32 kFetchedAhead = 8;
    void FetchStoriesAhead(const PersistentDataBase& database, IStoryList& stories, int32 first) {
        const IPMUnknown* bosses[kFetchedAhead] = {};
        const IPMUnknown* laidOut[kFetchedAhead] = {};
        const int32 count = std::min(kFetchedAhead, stories.GetUserAccessibleStoryCount() - first);
        for (int32 k = 0; k < count; ++k) {
            const UID story = stories.GetNthUserAccessibleStoryUID(first + k);
            bosses[k] = story.IsValid() ? database.PeekBoss(story) : nullptr;
            PrefetchBoss(bosses[k], false);
            if (const SlimStory* slim = fSlim.Find(story.Get()))
                __builtin_prefetch(slim);
            else
                laidOut[k] = bosses[k];
        }
        for (int32 k = 0; k < count; ++k)
            PrefetchBoss(bosses[k], true);
        for (int step = 0; step < kStoryFetchSteps; ++step)
            for (int32 k = 0; k < count; ++k)
                FetchStoryStep(laidOut[k], step);
    }

    // Notes the ask; once the document changed since the last ask (which ends what earlier answers
    // pointed into), the stories asked about least lately let their layouts go.
    void Asked(UID story, StoryState& state) {
        state.asked = ++fAsks;
        if (!state.queued) {
            fQueue.push_back(story.Get());
            state.queued = true;
        }
        if (!fChangedSinceLetGo)
            return;
        fChangedSinceLetGo = false;
        while (fQueue.size() > kKeptInFull) {
            const uint32 uid = fQueue.front();
            fQueue.pop_front();
            const auto known = fStories.find(uid);
            if (known == fStories.end())
                continue;
            StoryState& oldest = known->second;
            if (oldest.asked + kKeptInFull > fAsks) {
                // Asked about lately: it goes to the back.
                fQueue.push_back(uid);
                continue;
            }
            oldest.queued = false;
            // A layout no longer valid is made anew when asked for, as if there were none.
            std::optional<SlimStory> slim;
            if (oldest.valid) {
                slim = SummaryOf(oldest);
                if (!slim)
                    continue;
            }
            fSpare.Keep(oldest.composed);
            fStories.erase(known);
            if (slim)
                fSlim.Put(static_cast<const PersistentDataBase*>(GetDataBase(this)), uid, std::move(*slim));
        }
    }

    // Whether the summary still answers for the story: brought up to date with what changed since it
    // was last looked at, as Refresh does a layout; a summary that no longer answers is dropped.
    bool IsSummaryValid(IDataBase* database, UID story, SlimStory& slim) {
        bool valid = slim.resetsSeen == fResets && !slim.changed;
        if (valid && slim.layoutsSeen != fLayouts) {
            slim.columnsStale = true;
            slim.layoutsSeen = fLayouts;
        }
        if (valid && slim.columnsStale) {
            const std::vector<ColumnArea> columns = StoryColumns(database, story);
            std::vector<ColumnArea> had;
            for (size_t k = 0; k < slim.columns.size(); ++k)
                had.push_back(slim.columns[k].column);
            valid = SameColumns(columns, had) && AreasOf(columns) == AreasOf(had);
            slim.columnsStale = false;
        }
        if (!valid)
            fSlim.Erase(story.Get());
        return valid;
    }

    // The story's state with what changed since the last look marked, and its columns read again when
    // they may have moved (a composition laid out in other columns is no longer valid).
    StoryState& Refresh(IDataBase* database, UID story, const TextStory& model) {
        ReadChangeLog(database);
        StoryState& state = fStories[story.Get()];
        TakeSharedChanges(state);
        if (!state.columnsStale && state.changed && !ShowsSameFrames(model, state.composed.columns))
            state.columnsStale = true;
        if (state.columnsStale) {
            std::vector<ColumnArea> columns = StoryColumns(database, story);
            std::vector<ComposerArea> areas = AreasOf(columns);
            if (!SameColumns(columns, state.composed.columns) || areas != state.composed.areas)
                state.valid = false;
            state.composed.columns = std::move(columns);
            state.composed.areas = std::move(areas);
            state.columnsStale = false;
        }
        return state;
    }

    // A change that touches every story is counted here and taken in by each story when it is next
    // asked for, so that one edit in a document of many stories costs no walk over all of them.
    void TakeSharedChanges(StoryState& state) const {
        if (state.resetsSeen != fResets) {
            state.valid = false;
            state.Forget();
            state.resetsSeen = fResets;
        }
        if (state.layoutsSeen != fLayouts) {
            state.columnsStale = true;
            state.layoutsSeen = fLayouts;
        }
    }

    // Marks what the changes since the last look touched: a changed story is compared with its
    // composition; a change of styles or fonts (or a log that no longer reaches back) composes all anew;
    // a change of anything but a story may have moved frames, and a story's own change may have
    // threaded or unthreaded them.
    void ReadChangeLog(IDataBase* database) {
        auto* persistent = static_cast<PersistentDataBase*>(database);
        // One reference captured, so that the visitor needs no allocation; the changed objects in a
        // list (one may come twice), as a set would allocate for each of them at every look.
        struct Seen {
            IDataBase* database;
            bool layout;
            bool everything;
            std::vector<uint32> changed;
        } seen{database, false, !fMarked, {}};
        const bool reached =
            fMarked && persistent->VisitChangesSince(fMark, [&seen](const LoggedChange& change) {
                if (!change.uid.IsValid()) {
                    seen.everything = true;
                    return;
                }
                const ClassID cls = seen.database->IsValidUID(change.uid)
                                        ? seen.database->GetClass(change.uid)
                                        : kInvalidClass;
                if (cls == kStyleBoss || cls == kFontGroupBoss)
                    seen.everything = true;
                if (cls != kTextStoryBoss)
                    seen.layout = true;
                if (seen.changed.empty() || seen.changed.back() != change.uid.Get())
                    seen.changed.push_back(change.uid.Get());
            });
        bool& layout = seen.layout;
        bool& everything = seen.everything;
        const std::vector<uint32>& changed = seen.changed;
        if (fMarked && !reached)
            everything = true;
        fMark = persistent->MarkChanges();
        fMarked = true;
        if (!everything && !layout && changed.empty())
            return;
        fChangedSinceLetGo = true;
        if (everything)
            ++fResets;
        if (layout || everything)
            ++fLayouts;
        for (const uint32 uid : changed) {
            const auto known = fStories.find(uid);
            if (known != fStories.end())
                known->second.changed = true;
            if (SlimStory* slim = fSlim.Find(uid))
                slim->changed = true;
        }
    }

    // The story's own thread as the composer reads it: its text and its runs, each pair of a
    // paragraph run and a character run one style.
    static void ReadStory(IDataBase* database, const TextStory& model, StoryState& state,
                          ComposedStory* into) {
        const int32 length = model.TotalLength();
        into->text = model.Text();
        into->primaryLength = std::max(0, std::min(model.GetPrimaryStoryThreadSpan(), length));
        into->threads = model.Threads();
        into->anchors.clear();
        for (const OwnedItemData& item : model.OwnedItems())
            if (item.cls == kTableModelBoss)
                into->anchors[item.uid.Get()] = item.at;
        into->runs.clear();
        const std::vector<TextRun> paragraphs = model.Runs(kParaAttrStrandBoss).All();
        const std::vector<TextRun> characters = model.Runs(kCharAttrStrandBoss).All();
        std::optional<StyleResolver> resolver;
        const uint32 read = ++state.reads;
        size_t met = 0;
        size_t p = 0, c = 0;
        TextIndex pEnd = paragraphs.empty() ? 0 : paragraphs[0].length;
        TextIndex cEnd = characters.empty() ? 0 : characters[0].length;
        for (TextIndex at = 0; at < length && p < paragraphs.size() && c < characters.size();) {
            const RunAttributes& pAttributes = paragraphs[p].attributes;
            const RunAttributes& cAttributes = characters[c].attributes;
            const StoryState::Key key{pAttributes.style.Get(), pAttributes.overrides.get(),
                                      cAttributes.style.Get(), cAttributes.overrides.get()};
            auto found = state.styleOf.find(key);
            if (found == state.styleOf.end()) {
                if (!resolver)
                    resolver.emplace(database);
                const ComposerStyle style = resolver->Resolve(pAttributes, cAttributes);
                const StoryState::Look look{
                    style.face,       style.size,     style.tracking,      style.horizontalScale,
                    style.kerning,    style.leading,  style.baselineShift, style.spaceBefore,
                    style.spaceAfter, style.alignment};
                auto same = state.styleOfLook.find(look);
                if (same == state.styleOfLook.end()) {
                    into->styles.push_back(style);
                    same = state.styleOfLook.emplace(look, static_cast<int32>(into->styles.size()) - 1).first;
                }
                found = state.styleOf
                            .emplace(key, StoryState::Resolved{same->second, 0, pAttributes.overrides,
                                                               cAttributes.overrides})
                            .first;
            }
            if (found->second.lastRead != read) {
                found->second.lastRead = read;
                ++met;
            }
            const TextIndex end = std::min({pEnd, cEnd, length});
            if (!into->runs.empty() && into->runs.back().style == found->second.style)
                into->runs.back().length += end - at;
            else
                into->runs.push_back(StyleRun{at, end - at, found->second.style});
            at = end;
            if (at >= pEnd && ++p < paragraphs.size())
                pEnd += paragraphs[p].length;
            if (at >= cEnd && ++c < characters.size())
                cEnd += characters[c].length;
        }
        // Edits make new override lists all the time: the pairs of lists no run has any more go, so that
        // neither the map nor the lists it holds grow with the edits.
        if (state.styleOf.size() > 2 * met + 256)
            for (auto entry = state.styleOf.begin(); entry != state.styleOf.end();)
                entry = entry->second.lastRead == read ? std::next(entry) : state.styleOf.erase(entry);
        if (into->runs.empty() && length > 0)
            into->runs.push_back(StyleRun{0, length, 0});
        if (into->styles.empty()) {
            into->styles.push_back(ComposerStyle{FontFace::Default()});
            if (!into->styles.back().face)
                NoteMissingFont(std::string(kComposerDefaultFamily) + " " + kComposerDefaultStyle);
        }
    }

    static ComposerInput InputOf(const ComposedStory& composed, IDataBase* database) {
        ComposerInput input;
        input.text = composed.text.data();
        input.length = composed.primaryLength;
        input.textLength = static_cast<int32>(composed.text.size());
        input.styles = composed.styles;
        input.runs = composed.runs;
        input.table = [database, &composed](TextIndex at, ComposerTable* table) {
            for (const auto& anchor : composed.anchors) {
                if (anchor.second != at)
                    continue;
                InterfacePtr<ITableModel> model = At<ITableModel>(database, UID(anchor.first));
                if (!model)
                    return false;
                table->rows = model->GetTotalRows();
                table->columns = model->GetTotalCols();
                TextIndex start = 0;
                for (const ThreadRecord& thread : composed.threads) {
                    const GridAddress cell(thread.row, thread.column);
                    if (start > 0 && thread.table.Get() == anchor.first && model->IsAnchor(cell)) {
                        const GridArea area = model->GetCellArea(cell);
                        table->cells.push_back(ComposerCell{area.topRow, area.leftCol, area.bottomRow,
                                                            area.rightCol, start, thread.span});
                    }
                    start += thread.span;
                }
                return true;
            }
            return false;
        };
        return input;
    }

    void Update(IDataBase* database, const TextStory& model, StoryState& state) {
        ++gComposerPasses;
        const bool wasValid = state.valid;
        if (!wasValid)
            state.Forget();
        // The old layout is taken apart as the new one is made: until the new one is whole the story has
        // none, so that an update that fails (an allocation) leaves a story to be laid out anew rather
        // than a half-moved layout that a later update would read as whole.
        state.valid = false;
        ComposedStory next;
        next.styles = std::move(state.composed.styles);
        next.text = std::move(fSpare.text);
        ReadStory(database, model, state, &next);
        ComposedStory& old = state.composed;
        const int32 length = static_cast<int32>(next.text.size());
        const ComposerInput input = InputOf(next, database);
        const bool unmeasurable = std::any_of(next.styles.begin(), next.styles.end(),
                                              [](const ComposerStyle& s) { return !s.face; });
        if (unmeasurable) {
            // Styles are resolved once and kept: every composition of such text says so again.
            NoteMissingFont(gLastMissingFont.empty()
                                ? std::string(kComposerDefaultFamily) + " " + kComposerDefaultStyle
                                : gLastMissingFont);
            // No widths, no lines: the text is overset rather than laid out as if it took no room.
            next.out = ComposerOutput();
            next.out.glyphX.assign(static_cast<size_t>(length), 0);
            next.out.glyphAdvance.assign(static_cast<size_t>(length), 0);
            next.out.overset = length > 0 ? 0 : -1;
        } else if (!wasValid || old.out.paragraphs.empty() || !SameCells(old.threads, next.threads)) {
            next.out.glyphX = std::move(fSpare.glyphX);
            next.out.glyphX.assign(static_cast<size_t>(length), 0);
            next.out.glyphAdvance = std::move(fSpare.glyphAdvance);
            next.out.glyphAdvance.assign(static_cast<size_t>(length), 0);
            next.out.lines = std::move(fSpare.lines);
            next.out.lines.clear();
            Compose(input, old.areas, 0, ComposerState{}, &next.out);
        } else {
            Recompose(input, old, &next);
        }
        next.columns = std::move(old.columns);
        next.areas = std::move(old.areas);
        fSpare.Keep(old);
        state.composed = std::move(next);
        state.valid = true;
    }

    // The runs of [from, to), their starts counted from `from`.
    static std::vector<StyleRun> RunsWithin(const std::vector<StyleRun>& runs, TextIndex from, TextIndex to) {
        std::vector<StyleRun> within;
        auto run = std::upper_bound(runs.begin(), runs.end(), from,
                                    [](TextIndex i, const StyleRun& r) { return i < r.start; });
        if (run != runs.begin())
            --run;
        for (; run != runs.end() && run->start < to; ++run) {
            const TextIndex a = std::max(run->start, from);
            const TextIndex b = std::min(run->start + run->length, to);
            if (a < b)
                within.push_back(StyleRun{a - from, b - a, run->style});
        }
        return within;
    }

    static bool SameRuns(const std::vector<StyleRun>& a, const std::vector<StyleRun>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].start != b[i].start || a[i].length != b[i].length || a[i].style != b[i].style)
                return false;
        return true;
    }

    static std::vector<TextIndex> ThreadStarts(const std::vector<ThreadRecord>& threads) {
        std::vector<TextIndex> starts;
        TextIndex at = 0;
        for (const ThreadRecord& thread : threads) {
            starts.push_back(at);
            at += thread.span;
        }
        return starts;
    }

    // Composes from the first changed paragraph and takes the old lines over from the first later
    // paragraph that starts as it did. An edit in a cell's text changes its table's paragraph. The old
    // and the new story have the same cells (threads), in the same order.
    static void Recompose(const ComposerInput& input, ComposedStory& old, ComposedStory* next) {
        const std::u16string_view a(old.text.data(), static_cast<size_t>(old.primaryLength));
        const std::u16string_view b(next->text.data(), static_cast<size_t>(next->primaryLength));
        const std::vector<StyleRun> ra = RunsWithin(old.runs, 0, old.primaryLength);
        const std::vector<StyleRun> rb = RunsWithin(next->runs, 0, next->primaryLength);
        const TextIndex delta = static_cast<TextIndex>(b.size()) - static_cast<TextIndex>(a.size());
        // Where the change of the story's own thread starts, and where (in the new text) it ends.
        TextIndex firstChange = static_cast<TextIndex>(b.size());
        TextIndex changedEnd = 0;
        bool changed = false;
        if (a != b || !SameRuns(ra, rb)) {
            changed = true;
            const size_t shorter = std::min(a.size(), b.size());
            size_t prefix = 0;
            while (prefix < shorter && a[prefix] == b[prefix])
                ++prefix;
            size_t suffix = 0;
            while (suffix < shorter - std::min(prefix, shorter) &&
                   a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
                ++suffix;
            // The runs: the first that differs from the start, and how far they agree from the end.
            size_t runPrefix = 0;
            while (runPrefix < ra.size() && runPrefix < rb.size() &&
                   ra[runPrefix].start == rb[runPrefix].start &&
                   ra[runPrefix].length == rb[runPrefix].length && ra[runPrefix].style == rb[runPrefix].style)
                ++runPrefix;
            firstChange = static_cast<TextIndex>(prefix);
            if (runPrefix < ra.size() || runPrefix < rb.size()) {
                const TextIndex runChange =
                    std::min(runPrefix < ra.size() ? ra[runPrefix].start : TextIndex(a.size()),
                             runPrefix < rb.size() ? rb[runPrefix].start : TextIndex(b.size()));
                firstChange = std::min(firstChange, runChange);
            }
            size_t runSuffix = 0;
            size_t agreeing = 0;
            while (runSuffix < ra.size() && runSuffix < rb.size()) {
                const StyleRun& x = ra[ra.size() - 1 - runSuffix];
                const StyleRun& y = rb[rb.size() - 1 - runSuffix];
                if (x.length != y.length || x.style != y.style || a.size() - x.start != b.size() - y.start)
                    break;
                agreeing = b.size() - static_cast<size_t>(y.start);
                ++runSuffix;
            }
            suffix = std::min(suffix, agreeing);
            changedEnd = static_cast<TextIndex>(b.size() - suffix);
        }
        // The cells whose text changed: their tables' paragraphs are composed again.
        const std::vector<TextIndex> oldStarts = ThreadStarts(old.threads);
        const std::vector<TextIndex> newStarts = ThreadStarts(next->threads);
        for (size_t n = 1; n < next->threads.size(); ++n) {
            const TextIndex from = oldStarts[n], to = newStarts[n];
            const int32 oldSpan = old.threads[n].span, newSpan = next->threads[n].span;
            if (oldSpan == newSpan &&
                old.text.compare(static_cast<size_t>(from), static_cast<size_t>(oldSpan), next->text,
                                 static_cast<size_t>(to), static_cast<size_t>(newSpan)) == 0 &&
                SameRuns(RunsWithin(old.runs, from, from + oldSpan),
                         RunsWithin(next->runs, to, to + newSpan)))
                continue;
            const auto anchor = next->anchors.find(next->threads[n].table.Get());
            if (anchor == next->anchors.end() || anchor->second >= next->primaryLength) {
                // A cell of a table that stands in no paragraph of the story's own thread shows nowhere.
                continue;
            }
            firstChange = std::min(firstChange, anchor->second);
            changedEnd = std::max(changedEnd, anchor->second + 1);
            changed = true;
        }
        // Where an old cell line's thread now starts, less where it started.
        const auto cellShift = [&](TextIndex at) {
            const auto found = std::upper_bound(oldStarts.begin(), oldStarts.end(), at);
            const size_t n = static_cast<size_t>(found - oldStarts.begin()) - 1;
            return newStarts[n] - oldStarts[n];
        };
        const auto takeCellLines = [&](size_t from, size_t to, std::vector<ComposedLine>* into) {
            for (size_t i = from; i < to; ++i) {
                ComposedLine line = old.out.cellLines[i];
                line.start += cellShift(line.start);
                into->push_back(line);
            }
        };
        if (!changed) {
            // Nothing that is laid out changed; cells' text may have moved with their threads.
            std::vector<ComposedLine> cellLines;
            takeCellLines(0, old.out.cellLines.size(), &cellLines);
            std::vector<int32> x =
                MovedGlyphs(old, *next, oldStarts, newStarts, std::move(old.out.glyphX), 0);
            std::vector<int32> advance =
                MovedGlyphs(old, *next, oldStarts, newStarts, std::move(old.out.glyphAdvance), 0);
            next->out = std::move(old.out);
            next->out.cellLines = std::move(cellLines);
            next->out.glyphX = std::move(x);
            next->out.glyphAdvance = std::move(advance);
            return;
        }

        // The old paragraph that holds the first change.
        std::vector<ComposedParagraph>& paragraphs = old.out.paragraphs;
        auto restart = std::upper_bound(paragraphs.begin(), paragraphs.end(), firstChange,
                                        [](TextIndex i, const ComposedParagraph& p) { return i < p.start; });
        if (restart != paragraphs.begin())
            --restart;
        const ComposedParagraph from = *restart;
        const size_t restartIndex = static_cast<size_t>(restart - paragraphs.begin());

        ComposerOutput& out = next->out;
        out.lines.assign(old.out.lines.begin(), old.out.lines.begin() + from.firstLine);
        out.cellLines.clear();
        takeCellLines(0, static_cast<size_t>(from.firstCellLine), &out.cellLines);
        out.paragraphs.assign(paragraphs.begin(),
                              paragraphs.begin() + static_cast<std::ptrdiff_t>(restartIndex));
        // The glyphs keep their places: composing writes those from the restart to where it stops.
        out.glyphX = MovedGlyphs(old, *next, oldStarts, newStarts, std::move(old.out.glyphX), from.start);
        out.glyphAdvance =
            MovedGlyphs(old, *next, oldStarts, newStarts, std::move(old.out.glyphAdvance), from.start);
        out.overset = -1;

        size_t resumeAt = paragraphs.size();
        const auto stop = [&](TextIndex at, const ComposerState& state) {
            if (at < changedEnd)
                return false;
            const auto same = std::lower_bound(
                paragraphs.begin() + static_cast<std::ptrdiff_t>(restartIndex), paragraphs.end(), at - delta,
                [](const ComposedParagraph& p, TextIndex i) { return p.start < i; });
            if (same == paragraphs.end() || same->start != at - delta || !(same->before == state))
                return false;
            resumeAt = static_cast<size_t>(same - paragraphs.begin());
            return true;
        };
        Compose(input, old.areas, from.start, from.before, &out, stop);
        if (resumeAt == paragraphs.size())
            return;
        // Take the old lines over from the paragraph where composing stopped.
        const ComposedParagraph& resume = paragraphs[resumeAt];
        const int32 lineShift = static_cast<int32>(out.lines.size()) - resume.firstLine;
        const int32 cellLineShift = static_cast<int32>(out.cellLines.size()) - resume.firstCellLine;
        for (size_t i = static_cast<size_t>(resume.firstLine); i < old.out.lines.size(); ++i) {
            ComposedLine line = old.out.lines[i];
            line.start += delta;
            out.lines.push_back(line);
        }
        takeCellLines(static_cast<size_t>(resume.firstCellLine), old.out.cellLines.size(), &out.cellLines);
        for (size_t i = resumeAt; i < paragraphs.size(); ++i) {
            ComposedParagraph paragraph = paragraphs[i];
            paragraph.start += delta;
            paragraph.firstLine += lineShift;
            paragraph.firstCellLine += cellLineShift;
            out.paragraphs.push_back(paragraph);
        }
        out.overset = old.out.overset >= 0 ? old.out.overset + delta : -1;
    }

    // The old glyph positions where the new text has them: of the story's own thread, those before
    // `restart` as they were and those after it moved by what the edit added; of each cell, all of them
    // when its span is the same. The others (zero) are written by composing.
    static std::vector<int32> MovedGlyphs(const ComposedStory& old, const ComposedStory& next,
                                          const std::vector<TextIndex>& oldStarts,
                                          const std::vector<TextIndex>& newStarts, std::vector<int32> glyphs,
                                          TextIndex restart) {
        const TextIndex delta = next.primaryLength - old.primaryLength;
        bool sameCells = true;
        for (size_t n = 1; n < next.threads.size(); ++n)
            sameCells = sameCells && old.threads[n].span == next.threads[n].span;
        if (sameCells && restart <= std::min(old.primaryLength, next.primaryLength)) {
            // The cells' glyphs move with the story's own thread: one shift at the restart does.
            const auto at = glyphs.begin() + restart;
            if (delta > 0)
                glyphs.insert(at, static_cast<size_t>(delta), 0);
            else if (delta < 0)
                glyphs.erase(at, at - delta);
            return glyphs;
        }
        std::vector<int32> moved(next.text.size(), 0);
        const TextIndex kept = std::min({restart, old.primaryLength, next.primaryLength});
        std::copy(glyphs.begin(), glyphs.begin() + kept, moved.begin());
        for (TextIndex i = std::max(restart, restart + delta); i < next.primaryLength; ++i)
            if (i - delta >= restart && i - delta < old.primaryLength)
                moved[static_cast<size_t>(i)] = glyphs[static_cast<size_t>(i - delta)];
        for (size_t n = 1; n < next.threads.size(); ++n)
            if (old.threads[n].span == next.threads[n].span)
                std::copy(glyphs.begin() + oldStarts[n], glyphs.begin() + oldStarts[n] + old.threads[n].span,
                          moved.begin() + newStarts[n]);
        return moved;
    }

    struct BusyScope {
        explicit BusyScope(bool& busy) : fFlag(busy) { fFlag = true; }
        ~BusyScope() { fFlag = false; }
        bool& fFlag;
    };

    // The large buffers of a composition that was replaced (or dropped by a reset), which the next one
    // takes over: composing a long story again then neither maps fresh memory nor faults its pages in.
    struct SpareBuffers {
        std::u16string text;
        std::vector<int32> glyphX, glyphAdvance;
        std::vector<ComposedLine> lines;

        void Keep(ComposedStory& story) {
            if (story.text.capacity() > text.capacity())
                text = std::move(story.text);
            if (story.out.glyphX.capacity() > glyphX.capacity())
                glyphX = std::move(story.out.glyphX);
            if (story.out.glyphAdvance.capacity() > glyphAdvance.capacity())
                glyphAdvance = std::move(story.out.glyphAdvance);
            if (story.out.lines.capacity() > lines.capacity())
                lines = std::move(story.out.lines);
        }
    };

    std::map<uint32, StoryState> fStories;
    // The stories whose layouts were let go (none of them is in fStories).
    SlimStories fSlim;
    // Stories laid out in full, by when they were first asked about since they were laid out (see Asked).
    std::deque<uint32> fQueue;
    uint64 fAsks = 0;
    bool fChangedSinceLetGo = false;
    SpareBuffers fSpare;
    // How many changes that touch every story were read: of styles or fonts (or a log that no longer
    // reached back), which compose everything anew, and of layout, which may have moved any frame.
    uint64 fResets = 0;
    uint64 fLayouts = 0;
    uint64 fMark = 0;
    bool fMarked = false;
    bool fBusy = false;
};

DocumentComposition* CompositionOf(IDataBase* database) {
    InterfacePtr<IRecomposeDocument> recompose(
        At<IRecomposeDocument>(database, database ? database->GetRootUID() : kInvalidUID));
    // The boss keeps its composer alive after the release; a module that bound another answers none.
    return dynamic_cast<DocumentComposition*>(recompose.get());
}

} // namespace

bool IsCompositionStale(IDataBase* database, UID story) {
    DocumentComposition* composition = CompositionOf(database);
    return composition && composition->IsStale(story);
}

const ComposedStory* GetComposedStory(IDataBase* database, UID story) {
    DocumentComposition* composition = CompositionOf(database);
    return composition ? composition->Get(story) : nullptr;
}

std::vector<ShownCell> ShownTableCells(IDataBase* database, UID table) {
    std::vector<ShownCell> cells;
    InterfacePtr<ITableModel> model(database, table, UseDefaultIID());
    const UID storyUID = model ? model->GetStoryUID() : kInvalidUID;
    const ComposedStory* composed = model ? GetComposedStory(database, storyUID) : nullptr;
    InterfacePtr<ITextModel> story(database, storyUID, UseDefaultIID());
    if (!composed || !story)
        return cells;
    for (const ComposedLine& line : composed->out.cellLines) {
        if (line.area < 0 || static_cast<size_t>(line.area) >= composed->columns.size())
            continue;
        const int32 thread = story->FindStoryThread(line.start, nullptr, nullptr);
        ShownCell cell;
        UID owner;
        if (thread < 1 || !story->GetStoryThreadCell(thread, &owner, &cell.row, &cell.column) ||
            owner != table)
            continue;
        // A cell of several lines has one box.
        if (!cells.empty() && cells.back().row == cell.row && cells.back().column == cell.column)
            continue;
        cell.frame = composed->columns[static_cast<size_t>(line.area)].frame;
        cell.box = PMRect{line.cellLeft / 1000.0, line.cellTop / 1000.0, line.cellRight / 1000.0,
                          line.cellBottom / 1000.0};
        cells.push_back(cell);
    }
    return cells;
}

namespace {
// The story's layout or its summary (see DocumentComposition::Ask).
StoryAnswers AskAbout(IDataBase* database, UID story) {
    DocumentComposition* composition = CompositionOf(database);
    return composition ? composition->Ask(story) : StoryAnswers{};
}
} // namespace

void BringCompositionUpToDate(IDataBase* database, UID story) {
    AskAbout(database, story);
}

ComposedRange ComposedRangeOfColumn(IDataBase* database, UID column) {
    const StoryAnswers answers = AskAbout(database, StoryOfFrameEntry(database, column));
    if (answers.slim) {
        for (size_t k = 0; k < answers.slim->columns.size(); ++k)
            if (answers.slim->columns[k].column.column == column)
                return answers.slim->columns[k].shown;
        return ComposedRange{};
    }
    if (!answers.full)
        return ComposedRange{};
    const ComposedStory& composed = answers.full->composed;
    for (size_t k = 0; k < composed.columns.size(); ++k)
        if (composed.columns[k].column == column)
            return ShownByArea(composed, static_cast<int32>(k));
    return ComposedRange{};
}

int32 FrameIndexOfTextIndex(IDataBase* database, UID story, TextIndex at) {
    const StoryAnswers answers = AskAbout(database, story);
    if (const SlimStory* slim = answers.slim) {
        if (at >= slim->primaryLength || at < slim->linesStart || at >= slim->linesEnd)
            return -1;
        // The columns' ranges follow each other in text order; a column that shows nothing is empty.
        for (size_t k = 0; k < slim->columns.size(); ++k) {
            const ComposedRange& shown = slim->columns[k].shown;
            if (at >= shown.start && at < shown.start + shown.span)
                return static_cast<int32>(k);
        }
        return -1;
    }
    if (!answers.full)
        return -1;
    const int32 line = answers.full->composed.FindLine(at);
    return line < 0 ? -1 : answers.full->composed.Line(line)->area;
}

int32 LastLineAreaAtEnd(IDataBase* database, UID story, TextIndex at) {
    const StoryAnswers answers = AskAbout(database, story);
    if (const SlimStory* slim = answers.slim)
        return at == slim->ComposedEnd() && slim->overset < 0 ? slim->lastArea : -1;
    if (!answers.full)
        return -1;
    const ComposedStory& composed = answers.full->composed;
    if (at != composed.ComposedEnd() || composed.out.overset >= 0 || composed.out.lines.empty())
        return -1;
    return composed.out.lines.back().area;
}

TextIndex OversetIndex(IDataBase* database, UID story) {
    const StoryAnswers answers = AskAbout(database, story);
    return answers ? answers.Overset() : -1;
}

TextIndex ThreadOversetIndex(IDataBase* database, UID story, TextIndex at) {
    InterfacePtr<ITextModel> model = At<ITextModel>(database, story);
    TextIndex start = 0;
    int32 span = 0;
    const int32 thread = model ? model->FindStoryThread(at, &start, &span) : -1;
    InterfacePtr<IFrameList> frames(model ? model->QueryFrameList() : nullptr);
    if (thread < 0 || !frames)
        return -1;
    const StoryAnswers answers = AskAbout(database, story);
    if (!answers)
        return -1;
    const TextIndex overset = answers.Overset();
    if (thread == 0)
        return overset;
    // A story with tables keeps its whole layout.
    if (!answers.full)
        return -1;
    const ComposedStory* composed = &answers.full->composed;
    // A cell's rows grow to hold its text: only a table that is not shown at all leaves it unshown.
    UID table;
    int32 row = 0, column = 0;
    if (!model->GetStoryThreadCell(thread, &table, &row, &column))
        return -1;
    const auto anchor = composed->anchors.find(table.Get());
    if (anchor == composed->anchors.end())
        return -1;
    return overset >= 0 && anchor->second >= overset ? start : -1;
}

std::vector<RealAttributeRun> RealAttributeRuns(IDataBase* database, const TextStory& story, TextIndex start,
                                                int32 length, ClassID cls, PMReal rootDefault) {
    std::vector<RealAttributeRun> runs;
    const TextIndex end = std::min<TextIndex>(start + std::max(length, 0), story.TotalLength());
    if (start < 0 || start >= end)
        return runs;
    const RunList& paragraphs = story.Runs(kParaAttrStrandBoss);
    const RunList& characters = story.Runs(kCharAttrStrandBoss);
    StyleResolver resolver(database);
    for (TextIndex at = start; at < end;) {
        TextIndex pStart = 0, cStart = 0;
        const TextRun* p = paragraphs.FindRun(at, &pStart);
        const TextRun* c = characters.FindRun(at, &cStart);
        if (!p || !c)
            break;
        const TextIndex next = std::min({pStart + p->length, cStart + c->length, end});
        const double value = resolver.RealValue(cls, p->attributes, c->attributes).value_or(rootDefault);
        if (!runs.empty() && runs.back().value == value)
            runs.back().length += next - at;
        else
            runs.push_back(RealAttributeRun{at, next - at, value});
        at = next;
    }
    return runs;
}

uint64 GetComposerPassCount() {
    return gComposerPasses;
}

uint64 GetDocumentRecomposeCount() {
    return gDocumentRecomposes;
}

PMReal MeasureTextWidth(IDataBase* database, UID story, TextIndex start, int32 length) {
    const ComposedStory* composed = GetComposedStory(database, story);
    if (!composed)
        return 0;
    ComposerInput input;
    input.text = composed->text.data();
    input.length = static_cast<int32>(composed->text.size());
    input.styles = composed->styles;
    input.runs = composed->runs;
    return PMReal(static_cast<double>(MeasureWidth(input, start, start + length)) / 1000.0);
}

void RegisterCompositionImplementations() {
    RegisterHostImplementation<DocumentComposition>(kRecomposeDocumentImpl);
}

std::string TakeMissingFontName() {
    std::string name;
    name.swap(gMissingFont);
    return name;
}
} // namespace host

namespace host {
const ComposedStory* GetFrameLines(IDataBase* database, UID frame, std::vector<const ComposedLine*>* lines) {
    lines->clear();
    InterfacePtr<IGraphicFrameData> data(database, frame, UseDefaultIID());
    if (!data || !data->HasTextContent())
        return nullptr;
    InterfacePtr<IMultiColumnTextFrame> columns(database, data->GetTextContentUID(), UseDefaultIID());
    const ComposedStory* story = columns ? GetComposedStory(database, columns->GetTextModelUID()) : nullptr;
    for (size_t area = 0; story && area < story->columns.size(); ++area) {
        if (story->columns[area].frame != frame)
            continue;
        int32 first = 0, end = 0;
        story->LinesOfArea(static_cast<int32>(area), &first, &end);
        for (int32 n = first; n < end; ++n)
            lines->push_back(&story->out.lines[static_cast<size_t>(n)]);
    }
    return story;
}
} // namespace host
