/*
 * Works out how a delimited data file is really laid out and compares that with what its
 * definition says. The bytes pass once through a small ring, where overlapping delimiter patterns
 * are matched together and the longest match is counted, inside or outside quotes. From those
 * counts come the record delimiter, the field delimiter and the largest number of fields in a
 * record. The order of calls is fixed: the sniffer is initialised, a custom delimiter is added if
 * the definition uses one, the bytes are run through, and then the results are read, the record
 * and field delimiters before the field count that depends on them. The check on top turns each
 * difference from the definition into a flag, an optional question to the user and a line of the
 * report.
 */
#include "data/delimited/DataFileLayout.h"

#include "data/delimited/DelimitedData.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWEncodingDetector.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPoolAllocator.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// Bytes to scan when the size of the file is unknown or reported as zero.
constexpr int32 kUnknownSizeScanLimit = 10000;
constexpr int16 kFileTypeCustom = 5;
constexpr int16 kOsTypeDetect = 3;

struct FixedPattern {
    const char* text;
    int16 kind;
};
// In pattern index order.
constexpr FixedPattern kFixedPatterns[] = {
    {"\t", kSniffFieldDelimiterKind},    {",", kSniffFieldDelimiterKind},   {" ", kSniffFieldDelimiterKind},
    {";", kSniffFieldDelimiterKind},     {"^", kSniffFieldDelimiterKind},   {"\r", kSniffRecordDelimiterKind},
    {"\r\n", kSniffRecordDelimiterKind}, {"\n", kSniffRecordDelimiterKind}, {"\"", kSniffQuoteKind},
};
// Results depend on this order: indexes 0 to 4 are also the definition's `fileType` values, and
// indexes 5 to 7 less kSniffCR are its `osType` values. A pattern moved or inserted here would
// change what the Sniffed functions return.
static_assert(sizeof(kFixedPatterns) / sizeof(kFixedPatterns[0]) == kSniffCustom,
              "the custom text follows the fixed patterns");

// Which delimiter the file's own settings ask for, values out of range read as their defaults.
int16 ConfiguredRecordDelimiter(int16 osType) {
    return osType >= 1 && osType <= kOsTypeDetect ? osType : 0;
}

int16 ConfiguredFieldDelimiter(int16 fileType) {
    return fileType >= 0 && fileType <= kFileTypeCustom ? fileType : 0;
}

int16 Wrap(int32 position) {
    return static_cast<int16>(position % kSniffRingSize);
}

// The pattern that counts field delimiter candidate `candidate` (0..4 fixed, 5 the custom text), or -1.
int16 PatternOfCandidate(const LayoutSniffer* sniffer, int32 candidate) {
    // The last candidate slot exists only once AddCustomSniffPattern has added a pattern of its
    // own. A custom text equal to a fixed delimiter is counted under that fixed pattern, and the
    // slot stays unused.
    if (candidate < kSniffFieldCandidates - 1)
        return static_cast<int16>(candidate);
    return sniffer->patternCount > kSniffCustom ? kSniffCustom : static_cast<int16>(-1);
}

int32 CandidateOfPattern(int16 pattern) {
    return pattern == kSniffCustom ? kSniffFieldCandidates - 1 : pattern;
}

// A record end outside quotes: how many of each field delimiter lay between it and the one before.
void FoldRecordEnd(LayoutSniffer* sniffer, SniffPattern* recordDelimiter) {
    for (int32 candidate = 0; candidate < kSniffFieldCandidates; ++candidate) {
        const int16 pattern = PatternOfCandidate(sniffer, candidate);
        if (pattern < 0)
            continue;
        // The counts belong to the record delimiter that just ended, so CR, CRLF and LF each keep
        // their own measure and the right one can be picked after the scan. With "a,b,c\rd,e\r"
        // the comma total is 2 at the first CR and 3 at the second, so `between` is 2 and then 1:
        // smallest 1, largest 2.
        SniffFieldCounts& counts = recordDelimiter->fieldCounts[candidate];
        const int32 now = sniffer->patterns[pattern].outsideQuotes;
        const int32 between = now - counts.atPreviousEnd;
        counts.smallest = std::min(counts.smallest, between);
        counts.largest = std::max(counts.largest, between);
        counts.atPreviousEnd = now;
    }
}

void CountCompleted(LayoutSniffer* sniffer, int16 index) {
    SniffPattern* pattern = &sniffer->patterns[index];
    ++pattern->total;
    switch (pattern->kind) {
    case kSniffFieldDelimiterKind:
        if (!sniffer->insideQuotes)
            ++pattern->outsideQuotes;
        break;
    case kSniffRecordDelimiterKind:
        if (!sniffer->insideQuotes) {
            ++pattern->outsideQuotes;
            FoldRecordEnd(sniffer, pattern);
        }
        break;
    case kSniffQuoteKind:
        // A doubled quote inside a quoted value toggles twice and so leaves the state as it was.
        sniffer->insideQuotes = !sniffer->insideQuotes;
        break;
    default:
        break;
    }
}

// The token at the ring's start is decided: the longest pattern completed there is counted and passed
// over, or else the one byte; matching starts afresh behind it.
void SettleToken(LayoutSniffer* sniffer) {
    // A byte that completes no pattern is passed over alone, so a partly matched longer pattern
    // cannot hide a delimiter that begins at its second byte.
    int32 advance = 1;
    if (sniffer->lastCompleted > 0) {
        const int16 index = static_cast<int16>(sniffer->lastCompleted - 1);
        CountCompleted(sniffer, index);
        advance = sniffer->patterns[index].text[0];
    }
    sniffer->start = Wrap(sniffer->start + advance);
    // Reading goes back to just behind the token. Bytes read ahead in the hope of a longer match
    // are still in the ring and are matched again as possible starts of the next token.
    sniffer->read = sniffer->start;
    sniffer->matching = 0;
    sniffer->lastCompleted = 0;
}

// True when some pattern took the byte. At the token's first byte only the patterns beginning with it
// take part, and they start matching there.
bool AdvancePatterns(LayoutSniffer* sniffer, uint8 byte, bool first) {
    // Bit i stands for pattern i. For "\r\n" followed by "a", the CR completes pattern 5 and
    // leaves pattern 6 matching; the LF completes pattern 6, which is longer and replaces it. The
    // "a" then matches nothing, which makes the caller settle the token as one CRLF and move on by
    // 2 bytes.
    uint16 candidates = first ? sniffer->startMask[byte] : sniffer->matching;
    uint16 stillMatching = 0;
    bool matched = false;
    for (int16 i = 0; candidates != 0; ++i, candidates >>= 1) {
        if (!(candidates & 1))
            continue;
        SniffPattern& pattern = sniffer->patterns[i];
        // Match positions are left over from earlier tokens, so each pattern that starts here must
        // be reset first.
        if (first)
            pattern.matchPosition = 0;
        if (pattern.text[1 + pattern.matchPosition] != byte)
            continue;
        matched = true;
        if (++pattern.matchPosition < pattern.text[0]) {
            stillMatching = static_cast<uint16>(stillMatching | (1u << i));
            continue;
        }
        // Patterns completing together have the same length; the first of them is kept.
        const int16 last = sniffer->lastCompleted;
        if (last == 0 || sniffer->patterns[last - 1].text[0] < pattern.text[0])
            sniffer->lastCompleted = static_cast<int16>(i + 1);
    }
    sniffer->matching = stillMatching;
    return matched;
}

// Reads up to `limit` bytes from the start of the open file into a new pool block. `wholeFile` tells
// whether nothing lies beyond them.
OSErr ReadScanBytes(Ptr* pool, int16 refNum, int32 limit, Ptr* buffer, int32* count, bool* wholeFile,
                    OSErr status) {
    // The block is handed over through `buffer` even when a later read fails, so the caller has to
    // free it on every path.
    if (status != noErr)
        return status;
    *buffer = TLWPoolNewPtr(std::max<int32>(limit, 1), pool);
    if (!*buffer)
        return kSniffBufferMemoryErr;
    *count = limit;
    if (TLWReadFile(refNum, *buffer, count, nullptr, noErr) != noErr)
        return kSniffReadErr;
    // A full read does not show whether the file ends there, so one more byte is asked for;
    // getting none means the end was reached. After a short read the probe is skipped, and
    // `beyond` keeps its 1 without effect.
    uint8 probe = 0;
    int32 beyond = 1;
    if (*count == limit && TLWReadFile(refNum, &probe, &beyond, nullptr, noErr) != noErr)
        return kSniffReadErr;
    *wholeFile = *count < limit || beyond == 0;
    return noErr;
}

// The custom field delimiter, read no further than its field even when its length byte says more.
void CopyCustomText(const DefinitionFixedPart& fixed, Str31 text) {
    TLWCopyPStringMax(text, fixed.fDelimiter, sizeof(Str31));
}

bool IsUtf8(const uint8* bytes, int32 count) {
    TextEncodingDetector settings;
    InitTextEncodingDetector(&settings);
    const int32 encoding = DetectTextEncoding(&settings, bytes, static_cast<uint64>(count));
    return encoding == kTextEncodingUTF8 || encoding == kTextEncodingUTF8BOM;
}
} // namespace

// A sniffer passed in is cleared and used again; otherwise one is allocated from the pool, and the
// caller must free it there. With a null pool or sniffer slot the incoming status comes back and
// nothing is set up.
OSErr InitLayoutSniffer(Ptr* pool, LayoutSniffer** sniffer, const char* path, OSErr status) {
    if (status != noErr || !pool || !sniffer)
        return status;
    if (!*sniffer)
        *sniffer = reinterpret_cast<LayoutSniffer*>(TLWPoolNewPtr(sizeof(LayoutSniffer), pool));
    if (!*sniffer)
        return kLayoutSnifferMemoryErr;
    LayoutSniffer* s = *sniffer;
    std::memset(s, 0, sizeof(LayoutSniffer));
    for (int16 i = 0; i < kSniffCustom; ++i) {
        SniffPattern& pattern = s->patterns[i];
        TLWCStringToPString(pattern.text, kFixedPatterns[i].text);
        pattern.kind = kFixedPatterns[i].kind;
        // Starting at the maximum lets the first measured record set the minimum; `largest` starts
        // from the cleared 0.
        for (SniffFieldCounts& counts : pattern.fieldCounts)
            counts.smallest = INT32_MAX;
        // Several patterns may share a first byte: CR begins patterns 5 and 6, so its mask is 32 +
        // 64 = 96.
        s->startMask[pattern.text[1]] = static_cast<uint16>(s->startMask[pattern.text[1]] | (1u << i));
    }
    s->patternCount = kSniffCustom;
    s->customCandidate = -1;
    const int32 size = path ? TLWGetFileSize(path, nullptr) : 0;
    // The whole file is scanned when its size is known, so the read buffer grows with the file.
    s->scanLimit = size > 0 ? size : kUnknownSizeScanLimit;
    return status;
}

// Must come after InitLayoutSniffer, which clears the patterns, and before the run. An empty or
// overlong text is ignored and leaves `customCandidate` at -1, which later reads as a delimiter
// that does not occur.
void AddCustomSniffPattern(LayoutSniffer* sniffer, ConstStringPtr text) {
    if (!sniffer || !text || text[0] == 0 || text[0] > kSniffPatternMaxLength)
        return;
    // A custom text that repeats one of the five fixed field delimiters becomes an alias for it.
    // As a second pattern of the same length it would never be counted, because the first of two
    // equal matches is kept.
    for (int16 i = 0; i < kSniffCR; ++i)
        if (TLWCompareText(1, sniffer->patterns[i].text + 1, sniffer->patterns[i].text[0], text + 1,
                           text[0]) == 0) {
            sniffer->customCandidate = i;
            return;
        }
    SniffPattern& pattern = sniffer->patterns[kSniffCustom];
    std::memset(&pattern, 0, sizeof(pattern));
    std::memcpy(pattern.text, text, text[0] + 1);
    pattern.kind = kSniffFieldDelimiterKind;
    sniffer->patternCount = kSniffCustom + 1;
    sniffer->customCandidate = kSniffCustom;
    sniffer->startMask[text[1]] = static_cast<uint16>(sniffer->startMask[text[1]] | (1u << kSniffCustom));
}

// Takes all the data in one call: running out of bytes sets `stop`, and a later call counts
// nothing until the sniffer is initialised again. Null bytes are treated as an empty file.
void RunLayoutSniffer(LayoutSniffer* sniffer, const uint8* bytes, int32 count) {
    if (!sniffer)
        return;
    if (!bytes)
        count = 0;
    // Bytes already consumed count against the scan limit, and the result is never negative.
    count = std::max<int32>(0, std::min(count, sniffer->scanLimit - sniffer->consumed));
    LayoutSniffer* s = sniffer;
    int32 next = 0;
    while (!s->stop) {
        // A new byte is fetched only when every byte in the ring has been read. A token is settled
        // by the byte after it, so the ring needs room for the longest pattern and one byte more.
        if (s->read == s->write) {
            if (s->start == s->write) {
                // Between tokens, bytes that begin no pattern cannot change any count.
                while (next < count && !s->startMask[bytes[next]])
                    ++next;
            }
            if (next >= count) {
                if (s->start == s->write) {
                    s->endOfFile = 1;
                    s->stop = 1;
                    break;
                }
                // The data ended inside a token. What has completed so far is counted, and any
                // bytes left behind it are matched again before the loop can end; a CR as the last
                // byte is counted this way.
                SettleToken(s);
                continue;
            }
            s->ring[s->write] = bytes[next++];
            s->write = Wrap(s->write + 1);
        }
        const bool first = s->read == s->start;
        const uint8 byte = s->ring[s->read];
        s->read = Wrap(s->read + 1);
        if (!AdvancePatterns(s, byte, first))
            SettleToken(s);
    }
    s->consumed += next;
}

int16 SniffedRecordDelimiter(const LayoutSniffer* sniffer, int16 osType, bool wholeFile) {
    int16 found = kNoDelimiterFound;
    int32 most = 0;
    // CRLF is one token, so its bytes add nothing to the CR and LF counts. Three CRLF and one
    // stray LF give counts of 0, 3 and 1, and the result is 6 - 5 = 1, the `osType` of CRLF. On a
    // tie the earlier pattern wins.
    for (int16 i = kSniffCR; i <= kSniffLF; ++i)
        if (sniffer->patterns[i].outsideQuotes > most) {
            most = sniffer->patterns[i].outsideQuotes;
            found = static_cast<int16>(i - kSniffCR);
        }
    if (found != kNoDelimiterFound)
        return found;
    // A file of one record ends in no delimiter: what the definition says then stands.
    const int16 configured = ConfiguredRecordDelimiter(osType);
    // When only part of the file was read, finding no record end does not show that it holds a
    // single record, so the configured value is not assumed.
    return wholeFile && configured != kOsTypeDetect ? configured : kNoDelimiterFound;
}

// The configured delimiter wins if it occurs even once outside quotes, however often others occur.
// A custom delimiter is reported as kind 5 even when its text equals a fixed one.
int16 SniffedFieldDelimiter(const LayoutSniffer* sniffer, int16 fileType, ConstStringPtr customText) {
    const auto occurs = [sniffer](int16 pattern) {
        return pattern >= 0 && sniffer->patterns[pattern].outsideQuotes > 0;
    };
    const int16 configured = ConfiguredFieldDelimiter(fileType);
    if (configured == kFileTypeCustom) {
        if (!customText || customText[0] == 0)
            return kNoDelimiterFound;
        if (occurs(sniffer->customCandidate))
            return kFileTypeCustom;
    } else if (occurs(configured)) {
        return configured;
    }
    // Tried in order of preference, not by count. Space comes last because ordinary text values
    // contain it too.
    for (int16 candidate : {kSniffTab, kSniffComma, kSniffSemicolon, kSniffCaret, kSniffSpace})
        if (occurs(candidate))
            return candidate;
    return kNoDelimiterFound;
}

// Returns one more than the most delimiters seen in a record, or 1 when there is no usable field
// delimiter. With "a,b,c\rd,e\r" the largest count is 2, giving 3 fields. Text behind the last
// record end is not measured, except by the fallback below.
int32 SniffedFieldsPerRecord(const LayoutSniffer* sniffer, int16 recordDelimiter, int16 fieldDelimiter) {
    if (fieldDelimiter < 0 || fieldDelimiter > kFileTypeCustom)
        return 1;
    const int16 pattern = fieldDelimiter == kFileTypeCustom ? sniffer->customCandidate : fieldDelimiter;
    if (pattern < 0)
        return 1;
    int32 largest = 0;
    if (recordDelimiter >= 0 && recordDelimiter <= kSniffLF - kSniffCR)
        largest =
            sniffer->patterns[kSniffCR + recordDelimiter].fieldCounts[CandidateOfPattern(pattern)].largest;
    // No two record ends to measure between: the file is taken as one record.
    if (largest == 0)
        largest = sniffer->patterns[pattern].outsideQuotes;
    // Adding 1 to INT32_MAX would overflow, so the result stays at that value.
    return largest < INT32_MAX ? largest + 1 : INT32_MAX;
}

// Fills `layout` only when every step succeeds; on an error or a null argument it is left
// untouched. The steps pass the status along, so after a failure the later ones are skipped and
// control still reaches the clean-up at the end.
OSErr SniffDataFileLayout(Ptr* pool, const RecordDefinition* definition, const char* path,
                          SniffedLayout* layout, OSErr status) {
    if (status != noErr || !pool || !definition || !path || !layout)
        return status;
    const DefinitionFixedPart& fixed = definition->fixed;
    LayoutSniffer* sniffer = nullptr;
    Ptr buffer = nullptr;
    int16 refNum = 0;
    int32 count = 0;
    bool wholeFile = false;
    Str31 custom;
    CopyCustomText(fixed, custom);
    status = InitLayoutSniffer(pool, &sniffer, path, status);
    // The delimiter text counts only when the definition selects the custom type; text left in the
    // field under another type is ignored.
    if (status == noErr && ConfiguredFieldDelimiter(fixed.fileType) == kFileTypeCustom)
        AddCustomSniffPattern(sniffer, custom);
    status = TLWOpenFile(path, kTLWPermissionRead, &refNum, nullptr, status);
    if (status == noErr)
        status = ReadScanBytes(pool, refNum, sniffer->scanLimit, &buffer, &count, &wholeFile, status);
    if (status == noErr) {
        const uint8* bytes = reinterpret_cast<const uint8*>(buffer);
        // The mark says how the text is encoded; it is no part of the first record.
        const int32 skip = HasUtf8Bom(bytes, bytes + count) ? 3 : 0;
        // The limit is measured from the start of the file, so the skipped mark has to be counted
        // as consumed.
        sniffer->consumed = skip;
        RunLayoutSniffer(sniffer, bytes + skip, count - skip);
        layout->recordDelimiter = SniffedRecordDelimiter(sniffer, fixed.osType, wholeFile);
        layout->fieldDelimiter = SniffedFieldDelimiter(sniffer, fixed.fileType, custom);
        layout->fieldsPerRecord =
            SniffedFieldsPerRecord(sniffer, layout->recordDelimiter, layout->fieldDelimiter);
        // The encoding is judged with the mark included, since the detector has a separate result
        // for marked UTF-8. The values are those of the definition's `dataType`.
        layout->dataType = IsUtf8(bytes, count) ? 1 : 0;
    }
    if (refNum > 0)
        TLWCloseFile(refNum);
    TLWPoolDisposePtr(buffer, pool);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(sniffer), pool);
    return status;
}

namespace {
// The report line of each flag, in flag order.
constexpr int16 kFlagReports[] = {lvmsg::kRecordDelimiterReport, lvmsg::kFieldDelimiterReport,
                                  lvmsg::kTooManyFieldsReport, lvmsg::kFieldTableReport};

PMString NumberText(int32 value) {
    Str255 text;
    TLWNumToString(value, text);
    PMString host;
    TLWPlatformPStringToPMString(host, text, 0);
    return host;
}

PMString RecordDelimiterName(int16 delimiter) {
    constexpr int16 kNameOfDelimiter[] = {lvmsg::kRecordDelimiterCR, lvmsg::kRecordDelimiterCRLF,
                                          lvmsg::kRecordDelimiterLF};
    return GetMessageString(delimiter >= 0 && delimiter <= 2 ? kNameOfDelimiter[delimiter]
                                                             : lvmsg::kNoRecordDelimiter);
}

PMString FieldDelimiterName(int16 kind, ConstStringPtr customText) {
    // The caret's and the semicolon's names stand in the other order than their kinds.
    constexpr int16 kNameOfKind[] = {lvmsg::kFieldDelimiterTab, lvmsg::kFieldDelimiterComma,
                                     lvmsg::kFieldDelimiterSpace, lvmsg::kFieldDelimiterSemicolon,
                                     lvmsg::kFieldDelimiterCaret};
    if (kind == kFileTypeCustom) {
        PMString text;
        TLWPlatformPStringToPMString(text, customText, 0);
        return text;
    }
    return GetMessageString(kind >= 0 && kind < kFileTypeCustom ? kNameOfKind[kind]
                                                                : lvmsg::kNoFieldDelimiter);
}

// The highest field number of the definition's field table.
int32 HighestFieldNumber(const RecordDefinition* definition) {
    // The table is kept in name order, so the highest number can stand anywhere and every used
    // entry is looked at. The first empty name ends the table.
    int32 highest = 0;
    const FieldNameEntry* table = definition->fixed.fieldName;
    for (int32 i = 0; i < kMaxFieldNames && table[i].name[0] != 0; ++i)
        highest = std::max<int32>(highest, table[i].number);
    return highest;
}

// Asks one question of the check while the user still lets it ask.
class LayoutQuestions {
public:
    // Answers are written straight through `goOn`, so the caller's flag has to outlive this
    // object.
    LayoutQuestions(uint8 ask, uint8* goOn) : fAsk(ask != 0), fGoOn(goOn) {}

    // Once the user has aborted, the remaining questions are skipped. An answer of kPromptNoPrompt
    // also ends the asking but leaves `goOn` set, so the work continues.
    void Ask(int16 message, const PMString& first, const PMString& second) {
        if (!fAsk || !*fGoOn)
            return;
        const PMString none("", PMString::kNoTranslate);
        const int16 answer = ShowContinueAbortPrompt(GetMessageKey(message), &first, &second, &none);
        // A prompt closed without a button is no permission to build.
        if (answer == kPromptAbort || answer == kPromptNoAnswer)
            *fGoOn = 0;
        else if (answer == kPromptNoPrompt)
            fAsk = false;
    }

private:
    bool fAsk;
    uint8* fGoOn;
};
} // namespace

// `goOn` is set to 1 before anything is checked, so it stays 1 when the preference is off or the
// sniff fails; callers must look at the status as well. `answer` is written only when a difference
// was found, so callers should set it beforehand.
OSErr CheckDataFileLayout(Ptr* pool, const RecordDefinition* definition, uint8 ask, const char* path,
                          uint8* goOn, int16* answer, StringPtr report, OSErr status) {
    if (status != noErr || !pool || !definition || !path || !goOn || !answer)
        return status;
    *goOn = 1;
    if (!gMergePrefs.checkDataFileLayout)
        return status;
    // The sniff must not touch the definition in use.
    auto* scratch = reinterpret_cast<RecordDefinition*>(TLWPoolNewPtr(sizeof(RecordDefinition), pool));
    if (!scratch)
        return kLayoutCheckCopyMemoryErr;
    // This is a shallow copy: its references still point at the original's records, so only the
    // block itself may be freed.
    std::memcpy(scratch, definition, sizeof(RecordDefinition));
    SniffedLayout layout{};
    status = SniffDataFileLayout(pool, scratch, path, &layout, status);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(scratch), pool);
    if (status != noErr)
        return status;

    const DefinitionFixedPart& fixed = definition->fixed;
    LayoutQuestions questions(ask, goOn);
    int32 flags = 0;
    const int16 osType = ConfiguredRecordDelimiter(fixed.osType);
    // A definition that leaves the record delimiter to detection has nothing to contradict, so it
    // raises no flag.
    if (osType != kOsTypeDetect && layout.recordDelimiter != osType) {
        flags |= kLayoutRecordDelimiterFlag;
        questions.Ask(lvmsg::kRecordDelimiterPrompt, RecordDelimiterName(osType),
                      RecordDelimiterName(layout.recordDelimiter));
    }
    const int16 fileType = ConfiguredFieldDelimiter(fixed.fileType);
    // A file in which no field delimiter was found differs from every configured type and is
    // flagged as well.
    if (layout.fieldDelimiter != fileType) {
        flags |= kLayoutFieldDelimiterFlag;
        Str31 custom;
        CopyCustomText(fixed, custom);
        questions.Ask(lvmsg::kFieldDelimiterPrompt, FieldDelimiterName(fileType, custom),
                      FieldDelimiterName(layout.fieldDelimiter, custom));
    }
    if (layout.fieldsPerRecord > kMaxFieldsPerRecord) {
        flags |= kLayoutTooManyFieldsFlag;
        questions.Ask(lvmsg::kTooManyFieldsPrompt, NumberText(kMaxFieldsPerRecord),
                      NumberText(layout.fieldsPerRecord));
    }
    const int32 highest = HighestFieldNumber(definition);
    // A field table that names field 12 cannot be served by records of at most 8 fields. Fields in
    // the file that the table does not name are accepted.
    if (highest > layout.fieldsPerRecord) {
        flags |= kLayoutFieldTableFlag;
        questions.Ask(lvmsg::kFieldTablePrompt, NumberText(highest), NumberText(layout.fieldsPerRecord));
    }
    if (flags == 0)
        return status;
    *answer = *goOn ? kLayoutCheckWentOn : kLayoutCheckStopped;
    // Flags are collected whether or not questions were asked, so the report also covers
    // differences the user was never shown. Lines are appended, so `report` must already hold a
    // valid Pascal string.
    if (report) {
        // Bit n selects entry n of kFlagReports, so the flag constants and that table have to keep
        // the same order.
        for (int32 bit = 0; bit < 4; ++bit) {
            if (!(flags & (1 << bit)))
                continue;
            Str255 text;
            GetMessageText(text, kFlagReports[bit]);
            TLWAppendPString(report, text);
        }
    }
    return status;
}
