// Sections name the pages of a document: from its start page on (up to the next section's), a page is
// named by the section's number style, counted from its start number, after its prefix when the
// section includes it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

// How a section writes its page numbers.
enum SectionNumberStyle : int32 {
    kArabicNumbers = 0,      // 1, 2, 3
    kUpperRomanNumbers = 1,  // I, II, III
    kLowerRomanNumbers = 2,  // i, ii, iii
    kUpperLetterNumbers = 3, // A, B, … Z, AA
    kLowerLetterNumbers = 4, // a, b, … z, aa
};
constexpr int32 kLastSectionNumberStyle = kLowerLetterNumbers;
// The largest start number a section takes.
constexpr int32 kMaxSectionStartNumber = 999999;

// One section (kSectionBoss), listed by the document's section list. Changed through the create-section
// command (kNewSectionCmdBoss).
class ISection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISECTION;

    virtual UID GetStartPageUID() const = 0;
    virtual PMString GetPrefix() const = 0;
    // The section marker: the text a section-marker character shows on the section's pages.
    virtual PMString GetMarker() const = 0;
    virtual int32 GetStartNumber() const = 0;
    virtual int32 GetNumberStyle() const = 0;
    virtual bool16 GetIncludePrefix() const = 0;
    // Numbering goes on from the section before (its start number is then not used).
    virtual bool16 GetContinueNumbering() const = 0;
    virtual void Set(UID startPage, const PMString& prefix, const PMString& marker, int32 startNumber,
                     int32 style, bool16 includePrefix, bool16 continueNumbering) = 0;
};

// The document's sections (on the document), in the order of their start pages.
class ISectionList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISECTIONLIST;

    virtual int32 GetSectionCount() const = 0;
    virtual UID GetNthSectionUID(int32 index) const = 0;
    // The section that holds the page (the last that starts at or before it); kInvalidUID for a page of
    // no section (before the first, or a master page).
    virtual UID GetSectionOfPage(UID page) const = 0;
    // The section that starts at the page; kInvalidUID for none.
    virtual UID GetSectionStartingAt(UID page) const = 0;
    // The number the page shows within its section (the page's position counted from the section's
    // first number); its index + 1 for a page of no section, -1 for no page.
    virtual int32 GetPageNumber(UID page) const = 0;
    // The host's own edits.
    virtual void AddSection(UID section) = 0;
    virtual void RemoveSection(UID section) = 0;
};

// The data of the create-section command (kNewSectionCmdBoss, 19458): a section starting at the page,
// or the new settings of the one that starts there already.
class INewSectionCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWSECTIONCMDDATA;

    virtual void Set(const UIDRef& startPage, const PMString& prefix, const PMString& marker,
                     int32 startNumber, int32 style, bool16 includePrefix, bool16 continueNumbering) = 0;
    virtual UIDRef GetStartPage() const = 0;
    virtual PMString GetPrefix() const = 0;
    virtual PMString GetMarker() const = 0;
    virtual int32 GetStartNumber() const = 0;
    virtual int32 GetNumberStyle() const = 0;
    virtual bool16 GetIncludePrefix() const = 0;
    virtual bool16 GetContinueNumbering() const = 0;
};

// The page name as sections give it: the number in the style, after the prefix when the section
// includes it.
PMString FormatSectionPageName(int32 number, int32 style, const PMString& prefix, bool16 includePrefix);
