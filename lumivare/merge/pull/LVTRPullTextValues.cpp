/*
 * Writes the fetched value of a frame's link into that frame and then applies the rule's text
 * actions to the result. FillTextFrame drives it: it turns the frame into a text frame where
 * needed, clears the link attribute, and hands over to ReplaceFrameText or, for a 2-D barcode
 * frame, to FillTwoDBarcodeFrame. These share textStart, textEnd and textTail, and whichever step
 * changes the text must set textEnd again, because the font and rule steps that follow work on
 * that range. A status other than noErr makes the fill steps return it at once.
 */
#include "merge/pull/LVTRPullTextValues.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IFrameContentType.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextEncoding.h"
#include "TextIDs.h"
#include "data/access/MergeState.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/tags/LVTRTextImport.h"
#include "merge/PlaceholderDeletion.h"
#include "merge/pull/LVTRPriceFormat.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "portability/TLWMemory.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRPageItemTests.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
// The size a story's text has where nothing sets one.
constexpr PMReal kStoryDefaultPointSize = 12;

bool IsBreak(UTF16TextChar c) {
    return c == 0x0D || c == 0x0A;
}

// The host's conversion; a refusal leaves the frame as it was and must not abort the merge's sequence.
bool ConvertToTextFrame(const UIDRef& frame) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kConvertToTextFrameCmdBoss));
    if (!command)
        return false;
    // Read before the command runs, so an error that was already pending is put back as it was
    // instead of being cleared to success.
    const ErrorCode before = ErrorUtils::PMGetGlobalErrorCode();
    command->SetItemList(UIDList(frame));
    if (CmdUtils::ProcessCommand(command.get()) == kSuccess)
        return true;
    ErrorUtils::PMSetGlobalErrorCode(before);
    return false;
}

// The story a text frame shows: its first child, the multi-column item, and that item's text.
InterfacePtr<ITextModel> QueryFrameStory(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (!node || node->GetChildCount() < 1)
        return InterfacePtr<ITextModel>();
    InterfacePtr<IMultiColumnTextFrame> text(frame.GetDataBase(), node->GetChildUID(0), UseDefaultIID());
    // QueryTextModel returns a counted reference, which the InterfacePtr takes over and releases;
    // without a multi-column item the result is null, and the caller has to test for it.
    return InterfacePtr<ITextModel>(text ? text->QueryTextModel() : nullptr);
}

// The delete-placeholder answer for a link without data whose option deletes the frame: delete when
// no one is asked.
int16 AskDeleteFrameAnswer(const UIDRef& frame, const ExtractionRecord* extraction) {
    // An answer that is neither delete nor replace goes back unchanged, and both callers then
    // leave the frame as it is.
    Str255 pageName = {0};
    UIDRef item = frame;
    int32 pageIndex = -1;
    GetPageItemPageInfo(&item, &pageIndex, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
    int16 answer = kPlaceholderDelete;
    if (!AskDeletePlaceholder(&answer, extraction, pageName))
        return kPlaceholderDelete;
    return answer;
}

// The text depends on the user interface language, so ReplaceFrameText counts its characters
// afresh rather than relying on a fixed length.
PMString DeletedLinkText() {
    PMString text("0x1B9B00kLVTRLinkDeletedStringKey");
    text.Translate();
    return text;
}

// The merges whose pages keep what the 2-D barcode module renders.
bool RendersIntoPages(int32 pullMode) {
    if (pullMode == kPullModeProcessDocument || pullMode == kPullModeLineTest)
        return true;
    if (pullMode != kPullModeMergePages)
        return false;
    // Page merges alone need this second test: a merge type outside these four gives false even
    // though the mode matches.
    const MergeType type = GetMergeType();
    return type == kMergeBuildDocument || type == kMergeCurrentDocument || type == kMergePreview ||
           type == kMergePrintPreview;
}
} // namespace

// The result is true when an action failed, not when all went well. A failure does not stop the
// loop, so later actions still run; a null list or story counts as no failure, and so does an
// action of another type.
bool ApplyRuleTextActions(const RuleActionList* actions, ITextModel* story, int32 start, int32 end,
                          int32 recordNumber, ConstStringPtr ruleName) {
    if (!actions || !story)
        return false;
    bool failed = false;
    const int16 count = RuleActionCount(*actions);
    for (int16 i = 0; i < count; ++i) {
        const RuleAction& action = actions->actions[i];
        // The rules plug-in fills the text; it is read no further than its room.
        char text[kRuleActionTextSize];
        std::memcpy(text, action.text, sizeof text);
        text[kRuleActionTextSize - 1] = '\0';
        int16 result = 0;
        if (action.type == kRuleActionParagraphStyle)
            result = RulesApplyParaStyle(story, start, end, text, recordNumber, ruleName);
        else if (action.type == kRuleActionCharacterStyle)
            result = RulesApplyCharStyle(story, start, end, text, recordNumber, ruleName);
        else if (action.type == kRuleActionChangeCase)
            result = RulesChangeCase(story, start, end, text, recordNumber, ruleName);
        failed |= result != 0;
    }
    return failed;
}

// A surrogate pair counts once and a lone surrogate counts as one character: "A" followed by
// U+1F600 has three UTF-16 units and gives 2.
int32 CountCodePoints(const PMString& text) {
    const std::u16string& units = text.GetUTF16();
    int32 count = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const bool pair = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() &&
                          units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        i += pair ? 1 : 0;
        ++count;
    }
    return count;
}

OSErr LVTRPullFrameCallback::FillTextFrame(OSErr status) {
    if (status != noErr)
        return status;
    if (!WritesDocument())
        return noErr;
    // Reset before the first early return below, so a frame that can't be converted or has no
    // story is left with an empty range, not that of an earlier frame.
    textStart = 0;
    textEnd = 0;
    textTail = 0;
    if (FrameContentTypeOf(frame) != IFrameContentType::kTextContent && !ConvertToTextFrame(frame))
        return noErr;
    InterfacePtr<ITextModel> story = QueryFrameStory(frame);
    if (!story)
        return noErr;
    // Leaves out the paragraph return that closes every story: "Price" has a total length of 6 and
    // gives textEnd 5.
    textEnd = story->TotalLength() - 1;
    int32 start = 0;
    // The range test matters for a value such as 65536, which cut to 16 bits would be 0 and pass
    // for noErr; it becomes 1 instead.
    const int32 cleared = ClearLinkAttribute(story.get(), &start, textEnd, GetLinkAttributeClassID());
    // A host error beyond the engine's 16 bits must not read as success.
    status = cleared == 0                                   ? noErr
             : cleared >= INT16_MIN && cleared <= INT16_MAX ? static_cast<OSErr>(cleared)
                                                            : 1;
    if (Is2DBarcodeFrame(frame, 0, nullptr))
        status = FillTwoDBarcodeFrame(story.get(), status);
    else
        status = ReplaceFrameText(story.get(), status);
    // The delete-placeholder answer may have removed the frame, and its story must not be touched
    // after that.
    if (!PageItemExists(frame))
        return status;
    if (barcodeResult != 0 && textEnd - textTail - 1 > 0)
        ApplyDefaultFontToRange(story.get(), 1, textEnd - textTail - 1);
    // A failed action sets the cancel bit but leaves the status at noErr, since the value itself
    // is already in place.
    if (status == noErr &&
        ApplyRuleTextActions(linkRules, story.get(), textStart, textEnd, recordNumber, linkRecord.ruleName))
        SetCancelBit();
    return status;
}

OSErr LVTRPullFrameCallback::ReplaceFrameText(ITextModel* story, OSErr status) {
    if (status != noErr)
        return status;
    if (!WritesDocument() || !story)
        return noErr;
    // Replaces everything before the kept tail: the range's first character takes the text, so the text
    // keeps that character's look.
    const auto replaceWith = [&](const PMString& text, int32 written) {
        // With nine old characters, no tail and the value "12.99", eight are deleted from index 1,
        // the one left is replaced, and textEnd becomes 5.
        const int32 kept = textEnd - textTail;
        if (kept > 1) {
            int32 at = 1;
            DeleteTextRange(story, &at, kept - 1);
        }
        int32 at = 0;
        ReplaceTextRange(story, &at, 1, text, 1, valueFlag);
        textEnd = written + textTail;
    };
    if (deleteFrame) {
        const int16 answer = AskDeleteFrameAnswer(frame, extractionRecord);
        if (answer == kPlaceholderDelete) {
            DeletePageItem(frame);
        } else if (answer == kPlaceholderReplace) {
            const PMString deleted = DeletedLinkText();
            replaceWith(deleted, deleted.CharCount());
        }
        return noErr;
    }

    const int32 length = textEnd - textTail - textStart;
    // Gives the old text the size, shift and kerning of its first character and resets position
    // mode and underline. This has to come before the replacement: the new text takes over that
    // character's look, so an underline there would spread to the whole value.
    if (styleRecord && length > 0) {
        priceAttributes.pointSize =
            GetTextRealAttribute(story, textStart, kTextAttrPointSizeBoss, kStoryDefaultPointSize);
        priceAttributes.baselineShift = GetTextRealAttribute(story, textStart, kTextAttrBaselineShiftBoss, 0);
        priceAttributes.kerning = GetTextRealAttribute(story, textStart, kTextAttrKerningBoss, 0);
        ApplyRealAttribute(story, textStart, length, kTextAttrPointSizeBoss, priceAttributes.pointSize);
        ApplyRealAttribute(story, textStart, length, kTextAttrBaselineShiftBoss,
                           priceAttributes.baselineShift);
        ApplyRealAttribute(story, textStart, length, kTextAttrKerningBoss, priceAttributes.kerning);
        ApplyInt16Attribute(story, textStart, length, kTextAttrPositionModeBoss, 0);
        ApplyInt16Attribute(story, textStart, length, kTextAttrUnderlineBoss, 0);
    }

    // Chosen once and used again for the plain replacement below, where it also decides how the
    // written characters are counted.
    const bool decodeUTF8 = valueEncoding == 1 && barcodeFlag == 0;
    const PMString text = ValueBytesToText(value, valueLength, decodeUTF8);
    const int16 filter = extractionRecord ? extractionRecord->importFilter : 0;
    if (filter != 0) {
        int32 start = textStart;
        int16 done = 0;
        int32 insertedLength = 0;
        int32 importedKind = 0;
        // Taken before the import, since the length of the new text is worked out from how much
        // the story grew.
        const int32 before = story->TotalLength();
        const int32 result =
            InsertTextWithAttributes(story, &start, length > 0 ? length : 0, text, valueEncoding, 0, &done,
                                     &insertedLength, filter, &importedKind);
        if (result != 0) {
            // Global error code 2 sets the cancel bit and carries on; any other failure ends the
            // fill with kPullImportErr.
            if (ErrorUtils::PMGetGlobalErrorCode() == 2)
                SetCancelBit();
            else
                return kPullImportErr;
        }
        if (done) {
            // Old length plus growth: four old characters and a story going from 5 to 12 give 4 +
            // 12 - 5 = 11. If the last of these is the extra return, it is deleted and 10 remain.
            int32 inserted = (length > 0 ? length : 0) + story->TotalLength() - before;
            // The import closes its text with a paragraph return the value did not have.
            if ((filter == kTextKindTaggedText || (filter == kTextKindAnyFormat && importedKind == 1)) &&
                inserted > 0 && IsBreak(story->GetChar(textStart + inserted - 1))) {
                int32 last = textStart + inserted - 1;
                DeleteTextRange(story, &last, 1);
                --inserted;
            }
            textEnd = inserted + textTail;
            return noErr;
        }
    }
    // Reached without an import filter, or when the import reported nothing done; the value then
    // goes in as plain text.
    replaceWith(text, decodeUTF8 ? CountCodePoints(text) : text.CharCount());
    return noErr;
}

OSErr LVTRPullFrameCallback::FillTwoDBarcodeFrame(ITextModel* story, OSErr status) {
    if (status != noErr)
        return status;
    if (!WritesDocument())
        return noErr;
    if (deleteFrame) {
        const int16 answer = AskDeleteFrameAnswer(frame, extractionRecord);
        if (answer == kPlaceholderDelete) {
            DeletePageItem(frame);
        } else if (answer == kPlaceholderReplace) {
            ClearStoryLinkAttributes(frame);
            TwoDBarcodeRenderText(frame, DeletedLinkText());
        }
        return noErr;
    }
    // An empty value keeps the pointer null and the length 0, and the barcode is still rendered
    // with them.
    Ptr bytes = nullptr;
    int32 length = value && valueLength > 0 ? valueLength : 0;
    if (length > 0) {
        // The conversion works on a copy because it is given the addresses of both pointer and
        // length and may change them; the fetched value stays as it was.
        bytes = TLWNewPtr(static_cast<uint32>(length));
        if (!bytes)
            return noErr;
        std::memcpy(bytes, value, static_cast<size_t>(length));
        if (valueEncoding != 1)
            ConvertBufferToUTF8(&bytes, &length);
    }
    ClearStoryLinkAttributes(frame);
    int16 cancelled = 0;
    // The local word stands in when the frame has no cancel flag, so the renderer always gets a
    // valid address.
    TwoDBarcodeRender(frame, reinterpret_cast<const uint8*>(bytes), length, 1,
                      RendersIntoPages(pullMode) ? 1 : 0, 1, cancelFlag ? cancelFlag : &cancelled);
    if (bytes)
        TLWDisposePtr(bytes);
    // Rendering may have changed the story's length or removed the frame, so the end is measured
    // again for the rule actions.
    if (story && PageItemExists(frame))
        textEnd = story->TotalLength() - 1;
    return noErr;
}
