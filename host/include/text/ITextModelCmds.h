// The text model's commands (interface 0x2FE on the story): each answers a new command (counted) that
// the caller processes (CmdUtils::ProcessCommand), inside whatever sequence it has open, or null for
// arguments that cannot make one. A command whose range does not lie in one thread of the story fails
// with kTextRangeOutsideStoryError or kTextRangeCrossesThreadError and changes nothing. A thread's
// closing character is never deleted: a range that reaches it keeps it.
//
// Inserted text takes the character attributes of the character before it in its thread (at a thread's
// start those of the one after it, less its data tag, so that text put before a tagged run is never in
// the tag) and the paragraph attributes of the paragraph it goes into; replacement text those of the
// first character it replaces. Overrides given to a command are applied over that.
// Paragraphs that an edit joins take the first one's paragraph attributes.
#pragma once

#include "AttributeBossList.h"
#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"
#include "WideString.h"

#include <memory>

class ICommand;

class ITextModelCmds : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODELCMDS;

    // Replaces [start, start + length) with `text`. `updateSelection` is the caller's wish to move a text
    // selection after the change; this host has none to move, so it changes nothing.
    virtual ICommand* ReplaceCmd(TextIndex start, int32 length, const std::shared_ptr<WideString>& text,
                                 const AttributeBossList* overrides = nullptr,
                                 bool16 updateSelection = kTrue) = 0;
    virtual ICommand* InsertCmd(TextIndex position, const std::shared_ptr<WideString>& text,
                                const AttributeBossList* overrides = nullptr) = 0;
    virtual ICommand* DeleteCmd(TextIndex start, int32 length) = 0;
    // Applies the style `style` (a style object of the document; kInvalidUID is the root style) over the
    // range in the strand `strand` (kCharAttrStrandBoss or kParaAttrStrandBoss). `clearOverrides` drops
    // the range's local overrides of that strand; `applyNextStyle` is accepted and has no effect (no
    // style here names a next style), and so is `wholeParagraphs`: a paragraph-strand range always
    // covers the paragraphs it touches, a character-strand range only itself. The strand keeps the
    // style's UID only: what the style itself sets is the style object's, read where the style is
    // defined.
    virtual ICommand* ApplyStyleCmd(TextIndex start, int32 length, UID style, ClassID strand,
                                    bool16 clearOverrides, bool16 applyNextStyle, bool16 wholeParagraphs) = 0;

    // The case modes of ChangeCaseCmd.
    enum CaseMode : int32 { kLowerCase = 0, kUpperCase = 1, kTitleCase = 2, kSentenceCase = 3 };
    // Changes the case of the letters of [start, start + length): every letter lower or upper; title
    // case the first letter of each word upper and the others lower; sentence case the first letter
    // of the range and of each sentence (after ".", "!" or "?") upper and the others lower. The text's
    // length and attributes stay. Null for a mode outside 0 to 3.
    virtual ICommand* ChangeCaseCmd(TextIndex start, int32 length, int32 mode) = 0;
};
