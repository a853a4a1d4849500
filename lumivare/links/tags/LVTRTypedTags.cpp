/*
 * Turns link tags typed as plain text in a story into data links, and writes links back as such
 * text. ParseTaggedText copies a range into a one-byte-per-character buffer, TokenizeTags makes a
 * list of nodes from it with story positions, decoded fields and an error number, and the nodes
 * are then handled from the last to the first. A faulty node leads to a question to the user, a
 * valid link node goes to ConvertNode, which edits the story inside a command sequence of its own.
 * InsertLinkAsTextTag goes the other way, with escapes and separators that the tokenizer reads
 * back. The operating mode decides which link field the third tag field stands for, in both
 * directions. Names unknown to the definition are gathered only between the start and stop calls
 * at the end.
 */
#include "links/tags/LVTRTypedTags.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "ISession.h"
#include "ISwatchUtils.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/interfaces/LVTRDocumentActions.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "foundation/text/LVTRTextInsertion.h"
#include "foundation/text/LVTRTextQueries.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWMemory.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32 kOpeningLength = 3;
constexpr int32 kEndTagLength = 4;
// Thirteen separators are accepted, the fourteenth makes the tag an error.
constexpr int32 kMaxSemicolons = 13;
// Raw fields 1 to 7 must be shorter than this.
constexpr int32 kRawFieldLimit = 256;
// One byte more than the longest name, for the length byte in front of a Pascal string.
constexpr int32 kShortFieldCapacity = kTypedTagNameMax + 1;
// The marking of a tag's parts in the story: the host attribute 0x1B03 with 1.0 and the fill colour
// of the swatch below.
constexpr ClassID kTagTextAttributeClass{0x1B03};
constexpr ClassID kFillColorAttributeClass{0x1B01};
constexpr char kTagSwatchName[] = "C=0 M=100 Y=0 K=0";
constexpr char kEndTag[] = "<!!>";

bool IsFieldBlank(uint8 byte) {
    return byte == ' ' || byte == '\t';
}

// The value 0 to 15 of a hexadecimal digit in either case, -1 for any other byte; callers test for
// -1 before they shift and combine two digits.
int32 HexValue(uint8 byte) {
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return -1;
}

// Bytes a field cannot hold as they are: they would end it, open or close a tag, or not survive the
// scan (which makes every byte outside printable ASCII a space).
bool NeedsEscape(uint8 byte) {
    // The range test comes first for a reason: strchr also matches the terminating zero of its
    // string, and a zero byte has already been caught as a control character.
    return byte < 0x20 || byte > 0x7E || std::strchr("%;:<>[]", byte) != nullptr;
}

// The length test stands before the byte tests, so an opening cut off at the end of the buffer is
// not read past it.
bool IsOpeningAt(const uint8* buffer, int32 length, int32 at) {
    return at + kOpeningLength <= length && (buffer[at] == '<' || buffer[at] == '[') &&
           buffer[at + 1] == '!' && buffer[at + 2] == '$';
}

// The brackets must be a pair: "<!!>" and "[!!]" are end tags, "<!!]" is not.
bool IsEndTagAt(const uint8* buffer, int32 length, int32 at) {
    if (at + kEndTagLength > length || buffer[at + 1] != '!' || buffer[at + 2] != '!')
        return false;
    return (buffer[at] == '<' && buffer[at + 3] == '>') || (buffer[at] == '[' && buffer[at + 3] == ']');
}

int32 FindOpening(const uint8* buffer, int32 length, int32 from) {
    for (int32 at = from; at < length; ++at)
        if (IsOpeningAt(buffer, length, at))
            return at;
    return -1;
}

// `to` serves as the buffer length too, so an end tag counts only when all four of its bytes lie
// before it.
int32 FindEndTag(const uint8* buffer, int32 from, int32 to) {
    for (int32 at = from; at < to; ++at)
        if (IsEndTagAt(buffer, to, at))
            return at;
    return -1;
}

int32 SkipBlanks(const uint8* buffer, int32 at, int32 end) {
    while (at < end && IsFieldBlank(buffer[at]))
        ++at;
    return at;
}

// Fields 1 to 7: "%XX" decoded, every byte outside printable ASCII a space. 0, or the field's error.
int32 DecodeEscapedField(const uint8* start, const uint8* end, uint8* out, int32 limit) {
    // Leading blanks do not count towards the raw limit, but escapes count with all three of their
    // bytes: 85 escaped characters are 255 raw bytes and still fit, 86 do not. Trailing blanks
    // stay in the value.
    while (start < end && IsFieldBlank(*start))
        ++start;
    if (end - start >= kRawFieldLimit)
        return kTypedTagFieldTooLong;
    int32 count = 0;
    for (const uint8* at = start; at < end; ++at) {
        uint8 byte = *at;
        if (byte == '%') {
            // The escape needs its two digits inside the field. With "%4" at the end the test on
            // the remaining length fails first, so the separator after it is never taken for a
            // digit.
            if (end - at < 3 || HexValue(at[1]) < 0 || HexValue(at[2]) < 0)
                return kTypedTagBadEscape;
            byte = static_cast<uint8>(HexValue(at[1]) << 4 | HexValue(at[2]));
            at += 2;
        } else if (byte < 0x20 || byte > 0x7E) {
            byte = ' ';
        }
        if (count >= limit)
            return kTypedTagFieldTooLong;
        out[1 + count++] = byte;
    }
    // The length byte is written last. A field refused halfway keeps the zero length the node was
    // cleared to and so reads as empty, whatever bytes were already stored behind it.
    out[0] = static_cast<uint8>(count);
    return 0;
}

// Leading blanks of a raw field are skipped by the decoder, so a blank in front can only come from
// an escape or a replaced byte, as in "%20K".
bool PStringIsEmptyOrBlankFirst(const uint8* text) {
    return text[0] == 0 || text[1] == ' ';
}

bool PStringEquals(const uint8* text, const char* value) {
    const size_t length = std::strlen(value);
    return text[0] == length && std::memcmp(text + 1, value, length) == 0;
}

// Fields of one tag, [begin, colon) split at the semicolons, into the node. The last error found, or 0.
int32 DecodeFields(const uint8* buffer, int32 begin, int32 colon, TypedTagNode* node) {
    // The split happens before any decoding, so an escaped semicolon ("%3B") stays part of its
    // field. "K; R; S; P; " before the colon gives five fields, the last of them blank.
    std::vector<std::pair<int32, int32>> fields;
    int32 fieldStart = begin;
    for (int32 at = begin; at < colon; ++at)
        if (buffer[at] == ';') {
            fields.emplace_back(fieldStart, at);
            fieldStart = at + 1;
        }
    fields.emplace_back(fieldStart, colon);

    int32 error = 0;
    // Decoding goes on after an error, and a later error replaces an earlier one.
    const auto note = [&error](int32 found) {
        if (found)
            error = found;
    };
    if (gOperatingMode != 0 && gOperatingMode != 1)
        note(kTypedTagFieldTooLong);
    dbLinkRec& link = node->link;
    // TypedTagOpening makes the same choice by mode; the two must stay alike or a written tag
    // would read back into the other field.
    uint8* third = gOperatingMode == 1 ? link.searchCriteria : link.ruleName;
    struct Target {
        uint8* text;
        int32 limit;
    };
    // The order of this table is the order of the fields in the tag, and each limit is the number
    // of characters after the length byte.
    const Target escaped[] = {{link.key, kLinkKeyMaxLength},
                              {link.extractionRecord, kLinkNameMaxLength},
                              {third, kLinkNameMaxLength},
                              {link.styleRecord, kLinkNameMaxLength},
                              {link.match1, 255},
                              {link.match2, 255},
                              {link.match3, 255}};
    uint8 shortField[kShortFieldCapacity];
    for (size_t n = 0; n < fields.size(); ++n) {
        const uint8* start = buffer + fields[n].first;
        const uint8* end = buffer + fields[n].second;
        if (n < 7) {
            note(DecodeEscapedField(start, end, escaped[n].text, escaped[n].limit));
        } else if (n == 7 || n == 9) {
            // The eighth field is the variant and the tenth the kind. Any other text than the ones
            // compared here leaves the cleared variant 0 or the link kind set by TokenizeTags; "1
            // " with a trailing blank is such a text, since CopyShortField keeps it.
            if (CopyShortField(start, end, shortField, kShortFieldCapacity) < 0) {
                note(kTypedTagFieldTooLong);
            } else if (n == 7) {
                if (PStringEquals(shortField, "1"))
                    link.variant = 1;
                else if (PStringEquals(shortField, "2"))
                    link.variant = 2;
            } else if (PStringEquals(shortField, "1")) {
                node->kind = kTypedTagKindOther;
            }
        } else if (n == 8) {
            // The block decoded here belongs to the node and is released by DisposeTypedTags.
            const int32 count = DecodeHexField(start, end, &node->data, &node->dataLength);
            if (count == -2)
                note(kTypedTagBadHex);
            else if (count == -1)
                note(kTypedTagNoDataMemory);
        } else if (n - 10 < std::size(node->names)) {
            // Thirteen semicolons make a fourteenth field, which has no place in the node: it is passed
            // over.
            if (CopyShortField(start, end, node->names[n - 10], kShortFieldCapacity) < 0)
                note(kTypedTagFieldTooLong);
        }
    }

    const bool noKey = link.key[0] == 0;
    const bool noRecord = link.extractionRecord[0] == 0;
    const bool noData = node->dataLength == 0;
    // Variant 0 needs a key and a record, variant 1 only data, variant 2 all three. A tag of the
    // other kind needs all its names as well.
    bool missing = (link.variant == 0 && (noKey || noRecord)) || (link.variant == 1 && noData) ||
                   (link.variant == 2 && (noKey || noRecord || noData));
    if (node->kind == kTypedTagKindOther)
        for (const auto& name : node->names)
            missing = missing || name[0] == 0;
    // A field that could not be read is the error to report, not the value it left empty.
    if (missing && error == 0)
        note(kTypedTagMissingValue);
    return error;
}

// One tag from its opening at `at` into the node; the characters it consumes.
int32 TokenizeOne(const uint8* buffer, int32 length, int32 at, int32 base, TypedTagNode* node) {
    // Positions in the node are story positions (base plus buffer index), while the rest of this
    // method works with buffer indexes.
    node->tagPosition = base + at;
    const int32 begin = at + kOpeningLength;
    // The next opening bounds the search, so a tag that lacks its close cannot take the close or
    // the end tag of the one after it.
    const int32 next = FindOpening(buffer, length, begin);
    const int32 spanEnd = next < 0 ? length : next;
    int32 close = -1;
    for (int32 i = begin; i < spanEnd && close < 0; ++i)
        if (buffer[i] == '>' || buffer[i] == ']')
            close = i;
    const int32 endTag = FindEndTag(buffer, begin, spanEnd);
    // The first close found may be the last byte of an end tag. In "<!$K;R:<!!>" the close is
    // found at 10 but the end tag begins at 7, so the tag itself was never closed.
    if (close < 0 || (endTag >= 0 && endTag < close)) {
        node->error = kTypedTagUnclosed;
        // Only the opening is consumed, so the scan resumes right behind it.
        return kOpeningLength;
    }
    const int32 throughClose = close + 1 - at;

    int32 semicolons = 0;
    int32 lastSemicolon = -1;
    // Counting stops at the fourteenth semicolon, which is enough to refuse the tag.
    for (int32 i = begin; i < close && semicolons <= kMaxSemicolons; ++i)
        if (buffer[i] == ';') {
            ++semicolons;
            lastSemicolon = i;
        }
    if (semicolons == 0 || semicolons > kMaxSemicolons) {
        node->error = kTypedTagBadSemicolons;
        return throughClose;
    }
    // Only colons after the last semicolon count; one in an earlier field is part of that field's
    // text.
    int32 colons = 0;
    int32 colon = -1;
    for (int32 i = lastSemicolon + 1; i < close; ++i)
        if (buffer[i] == ':') {
            ++colons;
            if (colon < 0)
                colon = i;
        }
    if (colons == 0) {
        node->error = semicolons > 10 ? kTypedTagBadSemicolons : kTypedTagNoColon;
        return throughClose;
    }
    if (colons > 1) {
        node->error = kTypedTagTwoColons;
        return throughClose;
    }

    int32 consumed = throughClose;
    // Link text may stand inside the tag: in "<!$K;R: Lamp>" it starts at 8, is 4 long, and 13
    // characters are consumed.
    const int32 textStart = SkipBlanks(buffer, colon + 1, close);
    if (textStart < close) {
        node->textPosition = base + textStart;
        node->textLength = close - textStart;
    } else {
        if (endTag < 0) {
            node->error = kTypedTagNoLinkText;
            return throughClose;
        }
        // With nothing but blanks after the colon, the text is what lies between the close and the
        // end tag. In "<!$K;R:>Lamp<!!>" the close is at 7, the text at 8 to 11, the end tag at
        // 12, and 16 characters are consumed.
        const int32 enclosed = SkipBlanks(buffer, close + 1, endTag);
        node->textPosition = base + enclosed;
        node->textLength = endTag - enclosed;
        consumed = endTag + kEndTagLength - at;
    }
    node->error = DecodeFields(buffer, begin, colon, node);
    return consumed;
}

// The message of a node the user is asked about; null for a valid node.
const char* QuestionForNode(const TypedTagNode* node) {
    const dbLinkRec& link = node->link;
    const bool hasData = node->dataLength > 0;
    // Each path of this branch returns a message, so a node with a missing value never counts as
    // valid here.
    if (node->error == kTypedTagMissingValue) {
        if (link.variant != 0 && link.variant != 2)
            return "0x1B9E00kLVTRErrorInvalidTagBmediaNotAllowed";
        if (PStringIsEmptyOrBlankFirst(link.key))
            return "0x1B9E00kLVTRErrorInvalidTagNoSearchKey";
        if (PStringIsEmptyOrBlankFirst(link.extractionRecord))
            return "0x1B9E00kLVTRErrorInvalidTagNoExtractionRecord";
        if (hasData)
            return "0x1B9E00kLVTRErrorInvalidTagMissingField";
        if (link.variant == 2)
            return "0x1B9E00kLVTRErrorInvalidTagNoBmediaData";
        return "0x1B9E00kLVTRErrorInvalidTagMissingField";
    }
    if (link.variant == 1)
        return hasData ? nullptr : "0x1B9E00kLVTRErrorInvalidTagNoBmediaData";
    // These checks also run for nodes decoded without an error: a key such as "%20K" is not empty,
    // so DecodeFields accepts it, but it begins with a blank and is asked about here.
    if (PStringIsEmptyOrBlankFirst(link.key))
        return "0x1B9E00kLVTRErrorInvalidTagNoSearchKey";
    if (PStringIsEmptyOrBlankFirst(link.extractionRecord))
        return "0x1B9E00kLVTRErrorInvalidTagNoExtractionRecord";
    if (link.variant == 2 && !hasData)
        return "0x1B9E00kLVTRErrorInvalidTagNoBmediaData";
    return nullptr;
}

// True when the user answers yes, which lets the caller go on to the next tag. A node without an
// error may be passed only when QuestionForNode has a message for it, because that message is
// shown unchecked.
bool AskAboutNode(const TypedTagNode* node) {
    if (node->error != 0 && node->error != kTypedTagMissingValue) {
        PMString question("0x1B9E00kLVTRErrorInvalidTagError", PMString::kTranslatable);
        question.Translate();
        PMString code("", PMString::kNoTranslate);
        code.AppendNumber(node->error);
        ReplacePlaceholders(question, &code);
        return AskYesNoString(question, 1, CAlert::kWarningIcon) != kFalse;
    }
    return AskYesNo(QuestionForNode(node), 1, CAlert::kWarningIcon) != kFalse;
}

// The part of a converted tag after its link text: 1 for a close, 4 for an end tag, else 0; read from
// the story, never past its end.
int32 ClosingPartLength(ITextModel* model, int32 at) {
    uint8 after[kEndTagLength];
    int32 count = 0;
    for (; count < kEndTagLength && at + count < model->TotalLength(); ++count) {
        const UTF16TextChar c = model->GetChar(at + count);
        // Characters outside ASCII become a blank instead of being cut to a byte: U+013E would
        // otherwise turn into 0x3E, a ">", and be deleted as a close.
        after[count] = c < 0x80 ? static_cast<uint8>(c) : ' ';
    }
    if (count >= 1 && (after[0] == '>' || after[0] == ']'))
        return 1;
    return count == kEndTagLength && IsEndTagAt(after, count, 0) ? kEndTagLength : 0;
}

// A failed conversion is reported by the caller and ends its run; a stop ends it without a
// message.
enum class NodeOutcome { kConverted, kFailed, kStop };

// The closing part deleted, the link laid over the text and the opening deleted, all in one sequence
// that is taken back whole when a step fails.
bool gCollectingUnknownNames = false;
// Filled by NoteConvertedLinkName and emptied by the start and stop calls; the names are kept
// without their length byte.
std::vector<std::string> gUnknownLinkNames;

// Notes a link name that is not among the extraction records of the current definition, once
// however many tags use it. Nothing is noted outside a collection or without a definition.
void NoteConvertedLinkName(ConstStringPtr name) {
    if (!gCollectingUnknownNames || !name || name[0] == 0)
        return;
    RecordDefinition* definition = nullptr;
    FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
    if (!definition || IsExtractionRecordName(definition, name))
        return;
    // A definition with no variable link but the default one every new definition gets is not set up
    // yet: every name would be listed.
    Str255 defaultName;
    GetMessageText(defaultName, lvmsg::kDefaultVariableLinkName);
    bool linksMade = false;
    ExtractionRecord* record = nullptr;
    // One record with a name other than the default is enough, so the search ends at the first.
    for (int32 index = 0;
         !linksMade && GetExtractionRecordByIndex(definition, index, &record, noErr) == noErr && record;
         ++index)
        linksMade = PStringsDiffer(record->name, defaultName) != 0;
    if (!linksMade)
        return;
    std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (std::find(gUnknownLinkNames.begin(), gUnknownLinkNames.end(), text) == gUnknownLinkNames.end())
        gUnknownLinkNames.push_back(std::move(text));
}

NodeOutcome ConvertNode(ITextModel* model, ILVTRDataTagManager* manager, const TypedTagNode* node) {
    Ptr blob = nullptr;
    if (EncodeLinkTag(&node->link, &blob, 0) != 0 || !blob)
        return NodeOutcome::kStop;
    tagDataRec identity;
    InitTagDataRec(&identity, gOperatingMode);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        // The encoded link is released here only on the paths where ReplaceDataTag is not called;
        // after that call this method does not touch it again.
        TLWDisposePtr(blob);
        return NodeOutcome::kFailed;
    }
    // The edits run from back to front so that the positions in the node stay right. For
    // "<!$K;R:>Lamp<!!>" at 10 the end tag at 22 goes first, the link is laid over 18 to 21, and
    // the 8 characters from 10 go last. Deleting the opening first would move the text away from
    // textPosition.
    const int32 textEnd = node->textPosition + node->textLength;
    const int32 closing = ClosingPartLength(model, textEnd);
    int32 at = textEnd;
    int32 result = closing > 0 ? DeleteTextRange(model, &at, closing) : 0;
    if (result == 0)
        result = manager->ReplaceDataTag(model, &identity, blob, node->textPosition, node->textLength);
    else
        TLWDisposePtr(blob);
    if (result == 0) {
        at = node->tagPosition;
        result = DeleteTextRange(model, &at, node->textPosition - node->tagPosition);
    }
    // The global error is looked at too, so a step that returned 0 but left an error behind also
    // takes the sequence back.
    if (result != 0 || ErrorUtils::PMGetGlobalErrorCode() != kSuccess) {
        CmdUtils::AbortCommandSequence(sequence);
        // Taken back: the tags converted before stay converted in the caller's sequence.
        TLWClearAnsweredCommandError();
        return NodeOutcome::kFailed;
    }
    CmdUtils::EndCommandSequence(sequence);
    // Noted only once the sequence has ended, so a tag that was taken back adds no name.
    NoteConvertedLinkName(node->link.extractionRecord);
    return NodeOutcome::kConverted;
}

// The counterpart of DecodeEscapedField: "A;B" is written as "A%3BB". The percent sign is escaped
// as well ("%25"), or a literal one would be read as the start of an escape.
void AppendEscapedField(std::string& out, ConstStringPtr field) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int32 i = 1; i <= field[0]; ++i) {
        const uint8 byte = field[i];
        // A leading blank would be skipped by the reader.
        if (NeedsEscape(byte) || (i == 1 && IsFieldBlank(byte))) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += static_cast<char>(byte);
        }
    }
}

// The marks of a tag's opening and closing part.
int32 MarkTagText(ITextModel* model, int32 start, int32 length) {
    InterfacePtr<ITextAttrRealNumber> size(CreateObject2<ITextAttrRealNumber>(kTagTextAttributeClass));
    if (!size)
        return 1;
    size->SetRealNumber(1.0);
    int32 result = ApplyTextAttribute(model, start, length, size.get());
    if (result != 0)
        return result;
    InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
    IDataBase* database = model->GetStoryDataBase();
    if (!swatches || !database)
        return 0;
    const PMString name(kTagSwatchName, PMString::kNoTranslate);
    // The swatch is looked up by name first, so later tags in the document share the one made for
    // an earlier tag.
    UID swatch = swatches->GetSwatchUID(database, name);
    if (!swatch.IsValid())
        swatch = swatches->CreateProcessSwatch(database, name, 0, 100, 0, 0);
    // A host without the fill colour attribute shows the tag unmarked; the tag still reads back.
    InterfacePtr<ITextAttrUID> fill(CreateObject2<ITextAttrUID>(kFillColorAttributeClass));
    if (!fill || !swatch.IsValid())
        return 0;
    fill->SetUIDData(swatch);
    return ApplyTextAttribute(model, start, length, fill.get());
}
} // namespace

// Returns the byte count, 0 for a blank field, -1 without memory and -2 for malformed digits; the
// caller owns the block in *out, which is set only for a positive count. "0A1F" gives the two
// bytes 10 and 31. Trailing blanks are not skipped and make the field malformed.
int32 DecodeHexField(const uint8* start, const uint8* end, Ptr* out, int32* length) {
    *out = nullptr;
    *length = 0;
    while (start < end && IsFieldBlank(*start))
        ++start;
    const int32 digits = static_cast<int32>(end - start);
    if (digits == 0)
        return 0;
    if (digits % 2 != 0)
        return -2;
    // All digits are checked before the block is allocated, so a bad one leaves nothing to
    // release.
    for (const uint8* at = start; at < end; ++at)
        if (HexValue(*at) < 0)
            return -2;
    const int32 count = digits / 2;
    Ptr block = TLWNewPtr(static_cast<uint32>(count));
    if (!block)
        return -1;
    auto* bytes = reinterpret_cast<uint8*>(block);
    for (int32 i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8>(HexValue(start[2 * i]) << 4 | HexValue(start[2 * i + 1]));
    *out = block;
    *length = count;
    return count;
}

// Copies a field without decoding escapes. The capacity includes the length byte, and a length
// above 255 would not fit that byte. A refused field (-1) leaves `out` as it was.
int32 CopyShortField(const uint8* start, const uint8* end, uint8* out, int32 capacity) {
    while (start < end && IsFieldBlank(*start))
        ++start;
    const int32 count = static_cast<int32>(end - start);
    if (count > capacity - 1 || count > 255)
        return -1;
    out[0] = static_cast<uint8>(count);
    std::memcpy(out + 1, start, static_cast<size_t>(count));
    return count;
}

// Returns the tags in buffer order, faulty ones included, with their error in the node. The caller
// disposes of the list even when *error is set, because it then holds the tags found before memory
// ran out.
TypedTagNode* TokenizeTags(int32 length, const uint8* buffer, int32* error, int32 base) {
    if (error)
        *error = 0;
    TypedTagNode* first = nullptr;
    // Points at the link to fill next, which makes the first node no special case.
    TypedTagNode** last = &first;
    int32 at = 0;
    while (buffer && at < length) {
        const int32 opening = FindOpening(buffer, length, at);
        if (opening < 0)
            break;
        auto* node = reinterpret_cast<TypedTagNode*>(TLWNewPtr(sizeof(TypedTagNode)));
        if (!node) {
            if (error)
                *error = kTypedTagNoMemory;
            break;
        }
        // The zeroes matter: they make the Pascal strings empty, end the list and leave no data
        // block, and the decoding and disposal rely on all three.
        std::memset(node, 0, sizeof *node);
        node->kind = kTypedTagKindLink;
        *last = node;
        last = &node->next;
        node->consumed = TokenizeOne(buffer, length, opening, base, node);
        // At least the three characters of the opening are consumed each time, so the loop always
        // moves on.
        at = opening + node->consumed;
    }
    return first;
}

void DisposeTypedTags(TypedTagNode* first) {
    while (first) {
        // The successor is read before the node that holds it is released.
        TypedTagNode* next = first->next;
        if (first->data)
            TLWDisposePtr(first->data);
        TLWDisposePtr(reinterpret_cast<Ptr>(first));
        first = next;
    }
}

// Returns -1 when the buffer cannot be had and kTypedTagNoMemory when a node cannot; otherwise 0,
// even if the user or a failed conversion ended the run early.
int16 ParseTaggedText(ITextModel* model, int32 start, int32 length) {
    if (!model || length <= 0)
        return 0;
    if (start < 0 || start >= model->TotalLength())
        return 0;
    // Cut by subtraction, since start + length could overflow for a very large length.
    length = std::min(length, model->TotalLength() - start);
    auto* buffer = reinterpret_cast<uint8*>(TLWAllocPtr(static_cast<uint32>(length) + 4));
    if (!buffer)
        return -1;
    WideString text;
    model->CopyText(start, length, &text);
    const std::u16string& units = text.GetUTF16();
    // One byte is stored for each index, because the tokenizer reports index i as story position
    // start + i; dropping or expanding a character would shift the tags behind it. An accented
    // letter becomes a blank, so a field has to carry such a byte as an escape.
    for (int32 i = 0; i < length; ++i) {
        const char16_t c = i < static_cast<int32>(units.size()) ? units[static_cast<size_t>(i)] : u' ';
        buffer[i] = c < 0x20 || c > 0x7E ? ' ' : static_cast<uint8>(c);
    }
    int32 error = 0;
    TypedTagNode* first = TokenizeTags(length, buffer, &error, start);
    // The nodes hold positions and decoded copies, not pointers into the buffer, so it can go
    // before they are used.
    TLWDisposePtr(reinterpret_cast<Ptr>(buffer));
    // An incomplete list is given up before the story has been changed.
    if (error == kTypedTagNoMemory) {
        DisposeTypedTags(first);
        return kTypedTagNoMemory;
    }

    // The list links only forwards, but the conversion needs it backwards.
    std::vector<const TypedTagNode*> nodes;
    for (const TypedTagNode* node = first; node; node = node->next)
        nodes.push_back(node);
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    // Each conversion shortens the story, so the last tag goes first: with tags at 10 and 40,
    // converting the one at 40 leaves 10 valid, while the other order would move the second tag.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        if ((*node)->error != 0 || QuestionForNode(*node)) {
            if (!AskAboutNode(*node))
                break;
            // After a yes the faulty tag stays in the story as typed and the tag before it is
            // next. After a no the run ends, and the tags already converted stay links.
            continue;
        }
        // Tags of the other kind are checked like the rest but remain text.
        if ((*node)->kind == kTypedTagKindOther)
            continue;
        if (!manager)
            break;
        const NodeOutcome outcome = ConvertNode(model, manager.get(), *node);
        if (outcome == NodeOutcome::kStop)
            break;
        if (outcome == NodeOutcome::kFailed) {
            ShowErrorByKey("0x1B9B00kLVTRErrorApplySequenceFailed");
            break;
        }
    }
    DisposeTypedTags(first);
    return 0;
}

// Key "K1" and record "Price" with the other two fields empty give "<!$K1; Price; ; ; : >". The
// reader skips the blank after each semicolon, and the blank before the ">" counts as no link
// text, which makes it look for the text between this opening and an end tag.
PMString TypedTagOpening(const dbLinkRec* link) {
    std::string opening = "<!$";
    AppendEscapedField(opening, link->key);
    opening += "; ";
    AppendEscapedField(opening, link->extractionRecord);
    opening += "; ";
    AppendEscapedField(opening, gOperatingMode == 1 ? link->searchCriteria : link->ruleName);
    opening += "; ";
    AppendEscapedField(opening, link->styleRecord);
    opening += "; : >";
    return PMString(opening.c_str(), PMString::kNoTranslate);
}

// Puts a tag round the `length` characters at `position`. When a step fails, the outputs tell
// which parts had been inserted by then.
int32 InsertLinkAsTextTag(ITextModel* model, int32 position, int32 length, const dbLinkRec* link,
                          int32* openingLength, int32* closingLength) {
    if (openingLength)
        *openingLength = 0;
    if (closingLength)
        *closingLength = 0;
    if (!model || !link)
        return 1;
    const PMString opening = TypedTagOpening(link);
    // Kept apart because InsertTextAt moves `at` past the inserted text, and the difference is the
    // opening's length.
    const int32 openingStart = position;
    int32 at = position;
    int32 result = InsertTextAt(model, &at, opening);
    if (result != 0)
        return result;
    const int32 openingCount = at - openingStart;
    if (openingLength)
        *openingLength = openingCount;
    result = MarkTagText(model, openingStart, openingCount);
    if (result != 0)
        return result;
    // The opening has pushed the text back: with position 10, length 4 and an opening of 16
    // characters, `at` is 26 and the end tag goes in at 30.
    int32 closingStart = at + length;
    at = closingStart;
    result = InsertTextAt(model, &at, PMString(kEndTag, PMString::kNoTranslate));
    if (result != 0)
        return result;
    if (closingLength)
        *closingLength = at - closingStart;
    return MarkTagText(model, closingStart, at - closingStart);
}

void ParseTaggedTextInFrame(IHierarchy* item) {
    if (!item)
        return;
    InterfacePtr<ITextModel> story = QueryTextFrameStory(::GetUIDRef(item));
    // The story's last character, its closing return, is left out, so a story of length 1 has
    // nothing to parse.
    if (story && story->TotalLength() > 1)
        ParseTaggedText(story.get(), 0, story->TotalLength() - 1);
}

void ChangeKeysInTextFrame(IHierarchy* item, ConstStringPtr key) {
    if (!item)
        return;
    InterfacePtr<ITextModel> story = QueryTextFrameStory(::GetUIDRef(item));
    // The story only serves to tell that the item is a text frame; the change itself is made on
    // the item.
    if (story)
        GetDocumentActions().changeKeysInPageItem(item, key, 1);
}

// Drops names left from an earlier collection; call it before the conversions whose names are
// wanted.
void StartCollectingUnknownLinkNames() {
    gUnknownLinkNames.clear();
    gCollectingUnknownNames = true;
}

std::vector<std::string> StopCollectingUnknownLinkNames() {
    gCollectingUnknownNames = false;
    std::vector<std::string> names;
    // The swap has already emptied the shared list, so a second stop returns no names.
    names.swap(gUnknownLinkNames);
    // The tags are converted from the end of each story: the list reads in name order instead.
    std::sort(names.begin(), names.end());
    return names;
}
