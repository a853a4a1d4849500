// Identifiers of the host's text model: stories, their strands and threads, text attributes, tables
// and text frames. Numbers that the plug-ins name are theirs as given; the host's own lie in
// 0xFE0600..0xFE06FF.
#pragma once

#include "ErrorCode.h"
#include "PMTypes.h"

// A position in a story, in UTF-16 units from 0.
using TextIndex = int32;

// Interfaces the plug-ins name
constexpr PMIID IID_ITEXTMODEL{0x202};
constexpr PMIID IID_IATTRIBUTESTRAND{0x20A};
constexpr PMIID IID_IOWNEDITEMSTRAND{0x215};
constexpr PMIID IID_ISTORYLIST{0x238};
constexpr PMIID IID_IMULTIINDEXRUNSTRAND{0x247};
constexpr PMIID IID_ITEXTSTORYTHREAD{0x26C};
constexpr PMIID IID_ITEXTUTILS{0x28A};
constexpr PMIID IID_ITEXTATTRUTILS{0x28D};
constexpr PMIID IID_ITEXTMODELCMDS{0x2FE};
constexpr PMIID IID_IGRAPHICFRAMEDATA{0x16CD};
constexpr PMIID IID_IMULTICOLUMNTEXTFRAME{0xCA12};
constexpr PMIID IID_ITABLEMODEL{0xB606};
constexpr PMIID IID_ITABLEATTRACCESSOR{0xB615};
constexpr PMIID IID_ITABLEUTILS{0xB624};
constexpr PMIID IID_ITABLEATTRMODIFIER{0xB63B};
constexpr PMIID IID_ITABLETEXTCONTAINER{0xB64F};
constexpr PMIID IID_IDATATAGATTR{0xC3901};
constexpr PMIID IID_ITEXTTAGATTR{0xC3B01};
// Interfaces of the host's own
constexpr PMIID IID_IFRAMELIST{0xFE0601};
constexpr PMIID IID_ITEXTATTRREALNUMBER{0xFE0602};
constexpr PMIID IID_ITEXTATTRINT16{0xFE0603};
constexpr PMIID IID_ITEXTATTRUID{0xFE0604};
constexpr PMIID IID_IPMFONT{0xFE0670};
// Text frames, threads, text on a path and anchored items: the plug-ins name these ...
constexpr PMIID IID_IANCHOREDOBJECTDATA{0x254};
constexpr PMIID IID_IANCHOREDOBJECTUTILS{0x28B};
constexpr PMIID IID_IINLINEUTILS{0x2C2F};
constexpr PMIID IID_ITEXTONPATHDATA{0xB301};
constexpr PMIID IID_ITEXTCOLUMNFRAME{0xB302};
constexpr PMIID IID_ITEXTONPATHFRAME{0xCA13};
// ... and these are the host's own.
constexpr PMIID IID_ITEXTFRAMEOPTIONSCMDDATA{0xFE0640};

// Bosses the plug-ins name
constexpr ClassID kOwnedItemStrandBoss{0x208};
constexpr ClassID kMultiIndexRunStrandBoss{0x228}; // runs of indexes that make one character
constexpr ClassID kCharAttrStrandBoss{0x235};
constexpr ClassID kParaAttrStrandBoss{0x236};
constexpr ClassID kDeleteStoryCmdBoss{0x246};
constexpr ClassID kMultiColumnItemBoss{0x263};
constexpr ClassID kTextAttrPointSizeBoss{0x1B03};    // ITextAttrRealNumber: points
constexpr ClassID kTextAttrFontUIDBoss{0x1B2B};      // ITextAttrUID: the font
constexpr ClassID kTextAttrPositionModeBoss{0x1B3C}; // ITextAttrInt16: normal 0, superscript 1, subscript 2
constexpr ClassID kDataTagAttrBoss{0xC3906};         // the link attribute of the VDP mode
constexpr ClassID kCatalogDataTagAttrBoss{0xACE06};  // the link attribute of the Catalog mode
constexpr ClassID kTextTagAttrBoss{0xE2C19};         // the tag attribute of a table
constexpr ClassID kTextAttrFontStyleBoss{0x1B02};    // ITextAttrFontStyle: the style name of the font
constexpr ClassID kTextAttrFillColorBoss{0x1B01};    // ITextAttrUID: a swatch of the document

// The composer's spacing attributes (ITextAttrRealNumber). A run that sets none of them has the root
// default: tracking 0, scale 1.0, leading -1 (auto), space before and after 0.
constexpr ClassID kTextAttrHorizontalScaleBoss{0x1B06}; // a factor of the glyphs' width (1.0: as drawn)
constexpr ClassID kTextAttrTrackingBoss{0x1B0B};        // ems after each character (0.01: 10/1000 em)
constexpr ClassID kTextAttrLeadingBoss{0x1B1B};         // points; -1 (or any value of 0 or less): auto, 120%
constexpr ClassID kTextAttrSpaceBeforeBoss{0x1B26};     // points, of a paragraph (paragraph strand)
constexpr ClassID kTextAttrSpaceAfterBoss{0x1B27};      // points, of a paragraph (paragraph strand)

// Tagged Text: the attributes its tags set beyond the others (ITextAttrInt16) and its import provider.
constexpr ClassID kTextAttrUnderlineBoss{0xFE0D41}; // 1 underlined
constexpr ClassID kTextAttrStrikeBoss{0xFE0D42};    // 1 struck through
constexpr ClassID kTextAttrCaseBoss{0xFE0D43};      // 0 normal, 1 all caps, 2 small caps
constexpr ClassID kTaggedTextImportProviderBoss{0xFE0D40};
constexpr ImplementationID kTaggedTextImportProviderImpl{0xFE0D40};
constexpr ImplementationID kStoryTrackChangesImpl{0xFE0D41}; // the story's change tracking (IID 0x244)
// Bosses of the host's own
constexpr ClassID kTextStoryBoss{0xFE0601};
constexpr ClassID kTableModelBoss{0xFE0602};
constexpr ClassID kTextStoryThreadBoss{0xFE0603}; // a thread as ITextStoryThread answers it; no UID
constexpr ClassID kTextModelCmdBoss{0xFE0604};    // the replace, insert, delete and apply-style commands
constexpr ClassID kCopyStoryCmdBoss{0xFE0605};
constexpr ClassID kApplyTextAttrCmdBoss{0xFE0606};
constexpr ClassID kClearTextAttrCmdBoss{0xFE0607};
constexpr ClassID kThreadTextFrameCmdBoss{0x213}; // links a second text frame after a first
constexpr ClassID kTextColumnBoss{0xFE0640};      // one column of a multi-column item: a frame-list entry
constexpr ClassID kTextOnPathBoss{0xFE0641};      // text along a path: a frame-list entry held by the path
constexpr ClassID kInlineBoss{0xFE0642};          // holds a page item anchored in a story
constexpr ClassID kTextFrameOptionsCmdBoss{0xFE0643};
constexpr ClassID kJoinStoriesCmdBoss{0xFE0644};
// The composer's other attributes (ITextAttrRealNumber unless noted), the font object and the
// composed-line objects: 0xFE0670..0xFE069F.
constexpr ClassID kTextAttrKerningBoss{0xFE0672};       // manual kerning after the character, 1/1000 em
constexpr ClassID kTextAttrBaselineShiftBoss{0xFE0674}; // points upwards
constexpr ClassID kTextAttrAlignmentBoss{0xFE0677};     // ITextAttrInt16: TextAlignment, of a paragraph
constexpr ClassID kPMFontBoss{0xFE0678};                // a font of the font manager: IPMFont
constexpr ClassID kWaxRunBoss{0xFE0679};                // a run of a composed line: IGlyphOutlines
constexpr ClassID kRecomposeThruTextIndexCmdBoss{0xFE067A};

// Implementations
constexpr ImplementationID kTextModelImpl{0xFE0601};
constexpr ImplementationID kStoryListImpl{0xFE0602};
constexpr ImplementationID kAttributeStrandImpl{0xFE0603};
constexpr ImplementationID kOwnedItemStrandImpl{0xFE0604};
constexpr ImplementationID kMultiIndexRunStrandImpl{0xFE0605};
constexpr ImplementationID kTextStoryThreadImpl{0xFE0606};
constexpr ImplementationID kTextModelCmdsImpl{0xFE0607};
constexpr ImplementationID kTextUtilsImpl{0xFE0608};
constexpr ImplementationID kTextAttrUtilsImpl{0xFE0609};
constexpr ImplementationID kTextModelCmdImpl{0xFE060A};
constexpr ImplementationID kCopyStoryCmdImpl{0xFE060B};
constexpr ImplementationID kApplyTextAttrCmdImpl{0xFE060C};
constexpr ImplementationID kClearTextAttrCmdImpl{0xFE060D};
constexpr ImplementationID kDeleteStoryCmdImpl{0xFE060E};
constexpr ImplementationID kFrameListImpl{0xFE060F};
constexpr ImplementationID kDataTagAttrImpl{0xFE0610};
constexpr ImplementationID kTextTagAttrImpl{0xFE0611};
constexpr ImplementationID kTextAttrRealNumberImpl{0xFE0612};
constexpr ImplementationID kTextAttrInt16Impl{0xFE0613};
constexpr ImplementationID kTextAttrUIDImpl{0xFE0614};
constexpr ImplementationID kTableModelImpl{0xFE0615};
constexpr ImplementationID kTableTextContainerImpl{0xFE0616};
constexpr ImplementationID kTableAttrAccessorImpl{0xFE0617};
constexpr ImplementationID kTableAttrModifierImpl{0xFE0618};
constexpr ImplementationID kTableUtilsImpl{0xFE0619};
constexpr ImplementationID kMultiColumnTextFrameImpl{0xFE061A};
constexpr ImplementationID kGraphicFrameDataImpl{0xFE061B};
constexpr ImplementationID kTableTagCmdDataImpl{0xFE061C}; // ITableTagCmdData of command 0xC3B1B
constexpr ImplementationID kSetTableTagDataCmdImpl{0xFE061D};
constexpr ImplementationID kTextColumnFrameImpl{0xFE0640};
constexpr ImplementationID kTextOnPathDataImpl{0xFE0641};
constexpr ImplementationID kTextOnPathFrameImpl{0xFE0642};
constexpr ImplementationID kAnchoredObjectDataImpl{0xFE0643};
constexpr ImplementationID kAnchoredObjectUtilsImpl{0xFE0644};
constexpr ImplementationID kInlineUtilsImpl{0xFE0645};
constexpr ImplementationID kPageItemTypeUtilsImpl{0xFE0646};
constexpr ImplementationID kTextFrameOptionsCmdImpl{0xFE0647};
constexpr ImplementationID kTextFrameOptionsCmdDataImpl{0xFE0648};
constexpr ImplementationID kThreadTextFrameCmdImpl{0xFE0649};
constexpr ImplementationID kJoinStoriesCmdImpl{0xFE064A};
constexpr ImplementationID kFontMgrImpl{0xFE0670};
constexpr ImplementationID kPMFontImpl{0xFE0671};
constexpr ImplementationID kTextAttrFontUIDImpl{0xFE0672};
constexpr ImplementationID kTextAttrFontStyleImpl{0xFE0673};
constexpr ImplementationID kRecomposeDocumentImpl{0xFE0674};
constexpr ImplementationID kWaxStrandImpl{0xFE0675};
constexpr ImplementationID kParcelListComposerImpl{0xFE0676};
constexpr ImplementationID kGlyphOutlinesImpl{0xFE0677};
constexpr ImplementationID kRecomposeThruTextIndexCmdImpl{0xFE0678};

// Paragraph alignment (kTextAttrAlignmentBoss).
enum TextAlignment : int16 { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignJustify = 3 };

// The characters the text model gives meaning to.
constexpr UTF16TextChar kTextChar_CR = 0x000D;                // ends a paragraph and every story thread
constexpr UTF16TextChar kTextChar_LF = 0x000A;                // a line break inside a paragraph
constexpr UTF16TextChar kTextChar_Table = 0x0016;             // where a table stands in its story
constexpr UTF16TextChar kTextChar_ObjectReplacement = 0xFFFC; // an inline or anchored object

// Errors of the text commands (the host's own codes, 0xFE0600..0xFE06FF).
constexpr ErrorCode kTextRangeOutsideStoryError = 0xFE0601;  // a range that does not lie in the story
constexpr ErrorCode kTextRangeCrossesThreadError = 0xFE0602; // a range that reaches into another thread
constexpr ErrorCode kTextRangeHoldsObjectError = 0xFE0603;   // a delete over a table or an inline object
constexpr ErrorCode kThreadWouldLoopError = 0xFE0640;      // the second frame shows the first's story already
constexpr ErrorCode kFrameThreadedAlreadyError = 0xFE0641; // the second frame is part of a thread of its own
constexpr ErrorCode kBadFrameOptionsError = 0xFE0642;      // columns below 1, or a value no finite size
constexpr ErrorCode kThreadedStoryHoldsTextError = 0xFE0643; // the second frame's story is not empty
