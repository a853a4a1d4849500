// Sections of a document and the names they give its pages. Which section holds a page, and the
// number the page shows, are answered from a table of section starts kept in page order: it is made
// again only when the spreads, their pages or the sections changed, so a page's name costs the same in
// a document of any length.
#include "ISection.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "DocumentRegistration.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IPMStream.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

// Formats page numbers in arabic, roman or letters, and works out which section holds a page and
// what number the page shows. SectionImpl keeps one section's settings, while SectionListImpl
// keeps the sections' UIDs and derives from them and the page list a table sorted by page index.
// Lookups reach that table through Table(), which first checks the database's change log and
// remakes it if needed. NewSectionCmd checks its data, finds or creates the section through the
// list, and then sets it, which is why a new section is listed before it has its settings.
PMString FormatSectionPageName(int32 number, int32 style, const PMString& prefix, bool16 includePrefix) {
    std::string text;
    const bool roman = style == kUpperRomanNumbers || style == kLowerRomanNumbers;
    // Letters are built from the last one back. For 28, (28 - 1) % 26 = 1 gives B and the rest
    // becomes 27 / 26 = 1, which gives A in front: AB.
    const bool letters = style == kUpperLetterNumbers || style == kLowerLetterNumbers;
    // A number outside the range of its style falls through to arabic digits: 4000 in a roman
    // style gives 4000, and 0 in a letter style gives 0.
    if (roman && number >= 1 && number <= 3999) {
        // Largest value first, with pairs such as CM and IV in their places, so taking the largest
        // that fits gives the usual form. 1994 becomes M (994 left), CM (94 left), XC (4 left),
        // IV.
        static const struct {
            int32 value;
            const char* digits;
        } kRoman[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
        for (const auto& digit : kRoman)
            for (; number >= digit.value; number -= digit.value)
                text += digit.digits;
    } else if (letters && number >= 1) {
        // A to Z, then AA: counting without a zero.
        for (int64 rest = number; rest > 0; rest = (rest - 1) / 26)
            text.insert(text.begin(), static_cast<char>('A' + (rest - 1) % 26));
    } else {
        // Arabic, and roman numbers past what roman digits write.
        text = std::to_string(number);
    }
    // Lowered before the prefix is joined, so the prefix keeps the case the user gave it. Digits
    // from the arabic fallback pass through unchanged.
    if (style == kLowerRomanNumbers || style == kLowerLetterNumbers)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    PMString name("", PMString::kNoTranslate);
    if (includePrefix)
        name.Append(prefix);
    name.Append(PMString(text.c_str(), PMString::kNoTranslate));
    name.SetTranslatable(kFalse);
    return name;
}

namespace host {
namespace {
// The start page is held as a UID, not an index, so a section stays with its page when pages
// before it come or go. Nothing is checked here: NewSectionCmd tests the start number and style
// before it calls Set.
class SectionImpl : public CPMUnknown<ISection> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetStartPageUID() const override { return fStartPage; }
    PMString GetPrefix() const override { return fPrefix; }
    PMString GetMarker() const override { return fMarker; }
    int32 GetStartNumber() const override { return fStartNumber; }
    int32 GetNumberStyle() const override { return fStyle; }
    bool16 GetIncludePrefix() const override { return fIncludePrefix; }
    bool16 GetContinueNumbering() const override { return fContinue; }
    void Set(UID startPage, const PMString& prefix, const PMString& marker, int32 startNumber, int32 style,
             bool16 includePrefix, bool16 continueNumbering) override {
        // Must come before the first assignment, while the object still holds the state that is
        // about to be replaced.
        PreDirty();
        fStartPage = startPage;
        fPrefix = prefix;
        fPrefix.SetTranslatable(kFalse);
        fMarker = marker;
        fMarker.SetTranslatable(kFalse);
        fStartNumber = startNumber;
        fStyle = style;
        // Any nonzero value becomes kTrue, so the stored flags hold just the two values.
        fIncludePrefix = includePrefix ? kTrue : kFalse;
        fContinue = continueNumbering ? kTrue : kFalse;
    }

    // The start page; prefix and marker as UTF-16 (the user's text); start number, style; the two flags.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // The order of these transfers is the stored format, so moving one or changing its type
        // would misread sections already saved.
        XferKept(
            stream,
            [stream](UID& page, PMString& prefix, PMString& marker, int32& number, int32& style,
                     bool16& include, bool16& continued) {
                XferUID(stream, page);
                XferUserText(stream, prefix);
                XferUserText(stream, marker);
                stream->XferInt32(number);
                stream->XferInt32(style);
                stream->XferBool(include);
                stream->XferBool(continued);
            },
            fStartPage, fPrefix, fMarker, fStartNumber, fStyle, fIncludePrefix, fContinue);
    }

private:
    UID fStartPage;
    PMString fPrefix{"", PMString::kNoTranslate};
    PMString fMarker{"", PMString::kNoTranslate};
    int32 fStartNumber = 1;
    int32 fStyle = kArabicNumbers;
    bool16 fIncludePrefix = kFalse;
    // When set, the list numbers this section on from the one before it and fStartNumber is not
    // used.
    bool16 fContinue = kFalse;
};

// Only fSections is persistent. The table is derived from it and is not written to the stream.
class SectionListImpl : public CPMUnknown<ISectionList> {
public:
    using CPMUnknown::CPMUnknown;

    // Sections whose start page is a page of the document, in page order.
    int32 GetSectionCount() const override { return static_cast<int32>(Table().ordered.size()); }
    // The index is a position in page order, not in fSections, so it can mean another section
    // after pages move or sections change. Out of range gives kInvalidUID.
    UID GetNthSectionUID(int32 index) const override {
        const std::vector<Start>& ordered = Table().ordered;
        return index >= 0 && index < static_cast<int32>(ordered.size())
                   ? ordered[static_cast<size_t>(index)].section
                   : kInvalidUID;
    }
    UID GetSectionOfPage(UID page) const override {
        const Start* start = StartOf(page, nullptr);
        return start ? start->section : kInvalidUID;
    }
    UID GetSectionStartingAt(UID page) const override {
        int32 index = -1;
        const Start* start = StartOf(page, &index);
        // The nearest start counts only if it lies on this very page. With starts at indexes 0 and
        // 5, page index 5 gives the second section and page index 7 gives none.
        return start && start->index == index ? start->section : kInvalidUID;
    }
    int32 GetPageNumber(UID page) const override {
        int32 index = -1;
        const Start* start = StartOf(page, &index);
        // StartOf also gives null for a page before the first section, so the index has to tell
        // whether the page is in the document at all.
        if (index < 0)
            return -1;
        // In a section that starts at index 4 with number 10, the page at index 6 shows 10 + (6 -
        // 4) = 12. Before the first section, index 2 shows 3.
        return start ? start->first + (index - start->index) : index + 1;
    }
    void AddSection(UID section) override { InsertUndoable(this, &SectionListImpl::fSections, section, -1); }
    void RemoveSection(UID section) override { RemoveUndoable(this, &SectionListImpl::fSections, section); }

    void ReadWrite(IPMStream* stream, ImplementationID) { fSections.Xfer(stream); }

private:
    struct Start {
        int32 index; // of the start page in the page list
        UID section;
        int32 first; // the number the start page shows
    };
    struct StartTable {
        std::vector<Start> ordered;
        // Includes listed sections that got no place in `ordered`, so that a change to one of them
        // still makes the table outdated.
        std::unordered_set<uint32> known; // sections listed
        uint64 mark = 0;
        // Tells a table that was made and came out empty from one not made yet, so a document
        // without sections does not remake it at each lookup.
        bool made = false;
    };

    // The section start at or before the page; null for none. `index` receives the page's index.
    const Start* StartOf(UID page, int32* index) const {
        // The page list is asked for on this same object, so both interfaces must sit on one boss.
        InterfacePtr<IPageList> pages(this, UseDefaultIID());
        const int32 at = pages ? pages->GetPageIndex(page) : -1;
        if (index)
            *index = at;
        if (at < 0)
            return nullptr;
        const std::vector<Start>& ordered = Table().ordered;
        // Finds the first start past the page; the one before it covers the page. With starts at
        // 0, 5 and 9, index 7 stops at 9 and gives 5. The pointer returned leads into fTable and
        // must not be kept past a call that may remake it.
        auto after = std::upper_bound(ordered.begin(), ordered.end(), at,
                                      [](int32 value, const Start& start) { return value < start.index; });
        return after == ordered.begin() ? nullptr : &*(after - 1);
    }

    const StartTable& Table() const {
        auto* database = static_cast<PersistentDataBase*>(GetDataBase(this));
        if (!database) {
            fTable = StartTable();
            return fTable;
        }
        if (!fTable.made || Outdated(*database))
            Make(database);
        // Moved on even when the table was kept, so the next check reads only newer changes. It
        // has to follow Outdated(), which still needs the old mark to find what changed.
        fTable.mark = database->MarkChanges();
        return fTable;
    }

    bool Outdated(const PersistentDataBase& database) const {
        bool outdated = false;
        const bool reached = database.VisitChangesSince(fTable.mark, [&](const LoggedChange& change) {
            // The branches below assign the result instead of adding to it, so a later harmless
            // change would otherwise wipe out a yes.
            if (outdated)
                return;
            if (change.kind != LoggedChange::kChanged)
                outdated = fTable.known.count(change.uid.Get()) != 0;
            else if (change.implementation.IsValid())
                outdated = change.implementation == kSpreadListImpl || change.implementation == kSpreadImpl ||
                           change.implementation == kSectionListImpl || change.implementation == kSectionImpl;
            else
                outdated = change.uid == database.GetRootUID() || fTable.known.count(change.uid.Get()) != 0;
        });
        // If the log could not be followed back to the mark, what changed is unknown, so the table
        // is made again.
        return !reached || outdated;
    }

    // Works in two passes, because a section that continues numbering needs the start before it in
    // page order, and that order is known only after the sort.
    void Make(IDataBase* database) const {
        fTable = StartTable();
        fTable.made = true;
        InterfacePtr<IPageList> pages(this, UseDefaultIID());
        for (int32 i = 0; i < fSections.Count(); ++i) {
            const UID uid = fSections.At(i);
            fTable.known.insert(uid.Get());
            InterfacePtr<ISection> section(database, uid, UseDefaultIID());
            // A section whose start page is not in the page list gets -1 and is left out of
            // `ordered`. It stays in fSections, so it takes its place again if the page returns.
            const int32 index = section && pages ? pages->GetPageIndex(section->GetStartPageUID()) : -1;
            if (index >= 0)
                fTable.ordered.push_back(Start{index, uid, 0});
        }
        // Stable, so sections that start on the same page keep their order in fSections, and
        // StartOf then picks the last of them.
        std::stable_sort(fTable.ordered.begin(), fTable.ordered.end(),
                         [](const Start& a, const Start& b) { return a.index < b.index; });
        // Pages before the first section are numbered from 1, as if a section started the document.
        Start previous{0, kInvalidUID, 1};
        // After a section at index 3 that starts with 20, a continuing one at index 8 gets 20 + (8
        // - 3) = 25. A continuing section at index 3 with none before it gets 1 + (3 - 0) = 4.
        for (Start& start : fTable.ordered) {
            // Used without a null test because an entry is in the table only if its section was
            // found in the first pass.
            InterfacePtr<ISection> section(database, start.section, UseDefaultIID());
            start.first = section->GetContinueNumbering() ? previous.first + (start.index - previous.index)
                                                          : section->GetStartNumber();
            previous = start;
        }
    }

    UIDSequence fSections;
    // Mutable because the const lookups fill it on demand.
    mutable StartTable fTable;
};

// Carries the command's arguments as given; they are judged only when NewSectionCmd runs.
class NewSectionCmdDataImpl : public CPMUnknown<INewSectionCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& startPage, const PMString& prefix, const PMString& marker, int32 startNumber,
             int32 style, bool16 includePrefix, bool16 continueNumbering) override {
        fStartPage = startPage;
        fPrefix = prefix;
        fMarker = marker;
        fStartNumber = startNumber;
        fStyle = style;
        fIncludePrefix = includePrefix;
        fContinue = continueNumbering;
    }
    UIDRef GetStartPage() const override { return fStartPage; }
    PMString GetPrefix() const override { return fPrefix; }
    PMString GetMarker() const override { return fMarker; }
    int32 GetStartNumber() const override { return fStartNumber; }
    int32 GetNumberStyle() const override { return fStyle; }
    bool16 GetIncludePrefix() const override { return fIncludePrefix; }
    bool16 GetContinueNumbering() const override { return fContinue; }

private:
    UIDRef fStartPage;
    PMString fPrefix;
    PMString fMarker;
    int32 fStartNumber = 1;
    int32 fStyle = kArabicNumbers;
    bool16 fIncludePrefix = kFalse;
    bool16 fContinue = kFalse;
};

// Starts a section at a document page, or gives the section that starts there the new settings. The
// item list then holds the section. A page of no document (a master page, or none), a start number out
// of 1 to 999999 or an unknown style fails the command.
class NewSectionCmd : public Command {
public:
    using Command::Command;

    void SetUpTarget() override {
        InterfacePtr<INewSectionCmdData> data(this, UseDefaultIID());
        SetTarget(data ? data->GetStartPage().GetDataBase() : nullptr);
    }

protected:
    void Do() override {
        InterfacePtr<INewSectionCmdData> data(this, UseDefaultIID());
        const UIDRef page = data ? data->GetStartPage() : UIDRef();
        IDataBase* database = page.GetDataBase();
        InterfacePtr<ISectionList> sections =
            database ? InterfacePtr<ISectionList>(database, database->GetRootUID(), UseDefaultIID())
                     : InterfacePtr<ISectionList>();
        InterfacePtr<IPageList> pages =
            database ? InterfacePtr<IPageList>(database, database->GetRootUID(), UseDefaultIID())
                     : InterfacePtr<IPageList>();
        // All tests come before the first change, so a refused command leaves the document as it
        // was. Null data leads to no database and so to no section list, which ends the test
        // before data is used.
        if (!sections || !pages || pages->GetPageIndex(page.GetUID()) < 0 || data->GetStartNumber() < 1 ||
            data->GetStartNumber() > kMaxSectionStartNumber || data->GetNumberStyle() < 0 ||
            data->GetNumberStyle() > kLastSectionNumberStyle) {
            SetError(kFailure);
            return;
        }
        // Reusing the section that starts here keeps a page from getting two starts when the
        // command is run on it again.
        UID uid = sections->GetSectionStartingAt(page.GetUID());
        if (!uid.IsValid()) {
            uid = database->NewUID(kSectionBoss);
            if (!uid.IsValid()) {
                // An error already posted is passed on, since it says more than the plain kFailure
                // used when there is none.
                const ErrorCode posted = ErrorUtils::PMGetGlobalErrorCode();
                SetError(posted != kSuccess ? posted : kFailure);
                return;
            }
            sections->AddSection(uid);
        }
        InterfacePtr<ISection> section(database, uid, UseDefaultIID());
        section->Set(page.GetUID(), data->GetPrefix(), data->GetMarker(), data->GetStartNumber(),
                     data->GetNumberStyle(), data->GetIncludePrefix(), data->GetContinueNumbering());
        SetItemList(UIDList(UIDRef(database, uid)));
    }
    PMString CreateName() override { return PMString("New Section", PMString::kNoTranslate); }
};
} // namespace

// The list and the section are registered as persistent because they have a ReadWrite; the command
// and its data have none.
void RegisterSectionImplementations() {
    RegisterPersistentHostImplementation<SectionListImpl>(kSectionListImpl);
    RegisterPersistentHostImplementation<SectionImpl>(kSectionImpl);
    RegisterHostImplementation<NewSectionCmdDataImpl>(kNewSectionCmdDataImpl);
    RegisterHostImplementation<NewSectionCmd>(kNewSectionCmdImpl);
}
} // namespace host
