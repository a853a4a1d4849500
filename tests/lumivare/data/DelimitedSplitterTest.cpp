// The record splitter of delimited data files: the entries it emits byte for byte, their independence
// from where input blocks end, the limits on fields and file size, and the delimiter set it starts from.
#include "HostFixture.h"
#include "PascalString.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/DelimitedData.h"
#include "portability/TLWPoolAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The loop variable is an unsigned char so that a byte such as 0xFF gives the indexes 15 and 15. A
// signed char would shift to a negative index. Entries hold NUL and other unprintable bytes, so
// the tests compare them in this form.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Converts entry by entry and keeps the vector's shape, so a failed comparison shows which record
// differs and at which byte.
std::vector<std::string> Hex(const std::vector<std::string>& entries) {
    std::vector<std::string> texts;
    for (const std::string& entry : entries)
        texts.push_back(Hex(entry));
    return texts;
}

// A RecordEntry as its documented layout has it.
std::string Entry(uint32 flags, int32 offset, int32 length, int32 number, const std::string& key, int32 width,
                  const std::vector<int32>& fields) {
    std::string entry;
    // Writes the lowest byte first whatever the byte order of the machine running the test, so 39
    // becomes 27 00 00 00.
    auto put = [&entry](uint32 value) {
        for (int i = 0; i < 4; ++i)
            entry += static_cast<char>(value >> (8 * i));
    };
    // The 29 fixed bytes are seven 32-bit numbers less the one key length byte counted on its own:
    // size, flags, offset, length, record number, field count and width take 28, and the key
    // length takes 1. A two-byte key and two fields give 29 + 2 + 8 = 39.
    put(static_cast<uint32>(29 + key.size() + 4 * fields.size()));
    put(flags);
    put(static_cast<uint32>(offset));
    put(static_cast<uint32>(length));
    put(static_cast<uint32>(number));
    // The key's length takes a single byte, which is enough because the splitter cuts keys at 64
    // bytes.
    entry += static_cast<char>(key.size());
    entry += key;
    put(static_cast<uint32>(fields.size()));
    put(static_cast<uint32>(width));
    for (int32 field : fields)
        put(static_cast<uint32>(field));
    return entry;
}

// The defaults describe comma-separated text with CR LF line ends. The key field is numbered from
// 1, so -1 matches no field and leaves the key empty. An empty qualifier turns qualified text off.
struct Layout {
    std::string field = ",";
    std::string qualifier = "\"";
    std::string record = "\r\n";
    int16 keyField = -1;
    uint8 skipBom = 0;
};

// Stores a Pascal string: the length in byte 0, then the text with no terminator. There is no
// bounds check, so the value must fit the array.
void SetText(DelimiterText& text, const std::string& value) {
    text[0] = static_cast<uint8>(value.size());
    std::memcpy(text + 1, value.data(), value.size());
}

// The entries are copies of the raw entry bytes, so they outlive the output block they were
// written to. After a failure they hold the records completed before it.
struct Split {
    OSErr status = noErr;
    std::vector<std::string> entries;
    bool fieldTooLong = false;
};

// Controls how the same file is handed over, which must not change the records. The default block
// size is cut down to what the file still holds, so the whole file arrives as one block.
struct Feed {
    size_t blockSize = SIZE_MAX;
    // Size in bytes of the output block. A small one makes the splitter stop for a flush often.
    int32 capacity = 16384;
    // The end of the file comes as an empty block after the last one, not with it.
    bool lateEnd = false;
    // Preloaded as the first record's offset, so a test can work close to the 2 GiB limit with a
    // file of a few bytes.
    int32 firstOffset = 0;
    // Above 0: split through SplitRecords, up to this many entries a call.
    int32 batch = 0;
};

// Splits `data` as the index build does: input blocks of feed.blockSize bytes, each in a buffer of its
// own so that a read past a block is caught, into an output block that is emptied whenever it is full.
Split RunSplit(const std::string& data, const Layout& layout, const Feed& feed = {}) {
    DelimiterParseState parse{};
    SetText(parse.fieldDelimiter, layout.field);
    SetText(parse.qualifier, layout.qualifier);
    SetText(parse.recordDelimiter, layout.record);
    parse.keyFieldNumber = layout.keyField;

    // The scan state is zeroed here and must live through the whole file: a record can span
    // several calls, input blocks and output flushes, and the output block carries the pointer to
    // it.
    auto scan = std::make_unique<RecordScanState>();
    scan->recordOffset = feed.firstOffset;
    std::vector<uint8> outputBytes(static_cast<size_t>(feed.capacity));
    BufferedFile output{};
    output.buffer = outputBytes.data();
    output.capacity = feed.capacity;
    output.state = reinterpret_cast<Ptr>(scan.get());
    output.stateSize = sizeof(RecordScanState);
    RecordEntryList list{};

    Split split;
    // The list points into the output block, so both have to be emptied together, and each entry
    // is copied out first. Resetting only the count of bytes would let new entries overwrite ones
    // still listed.
    auto flush = [&] {
        for (int32 i = 0; i < list.count; ++i) {
            const uint8* entry = list.entries[i];
            // The reader is told only about the bytes from this entry to the end of the used part,
            // so an entry claiming to reach past what was written is refused. The view supplies
            // the size to copy.
            RecordEntryView view{};
            EXPECT_TRUE(
                ReadRecordEntry(entry, static_cast<int32>(outputBytes.data() + output.count - entry), &view));
            split.entries.emplace_back(reinterpret_cast<const char*>(entry),
                                       static_cast<size_t>(view.entrySize));
        }
        list.count = 0;
        output.count = 0;
        output.full = 0;
    };

    BufferedFile input{};
    std::unique_ptr<uint8[]> block;
    size_t next = 0;
    // Resetting the pointer frees the previous block, so the splitter cannot rely on bytes of an
    // earlier block and must keep what it needs of an unfinished token or key itself.
    auto refill = [&] {
        const size_t count = std::min(feed.blockSize, data.size() - next);
        block.reset(new uint8[count]);
        std::memcpy(block.get(), data.data() + next, count);
        input.buffer = block.get();
        input.count = static_cast<int32>(count);
        input.position = 0;
        // Taken before the advance below, since it is the file offset of the first byte of this
        // block.
        input.filePosition = static_cast<int32>(next);
        next += count;
        // With a late end, 5 bytes in blocks of 3 arrive as counts 3, 2 and 0, and only the last
        // one sets the flag. Without it the block of 2 sets the flag. An empty file sets it on the
        // first refill either way.
        input.noMoreData = next == data.size() && (!feed.lateEnd || count == 0);
    };
    refill();
    for (;;) {
        // The count and position before the call serve the progress check at the end of the loop.
        const int32 listed = list.count;
        const int32 position = input.position;
        split.status = feed.batch > 0
                           ? SplitRecords(&parse, &input, &output, &list, feed.batch, layout.skipBom, noErr)
                           : SplitNextRecord(&parse, &input, &output, &list, layout.skipBom, noErr);
        // A call may return with fewer entries, or none, when it needs input or output space. It
        // may not exceed one entry, or the batch size when batching.
        EXPECT_LE(list.count - listed, std::max(feed.batch, 1));
        // Leaves with entries still listed, which the flush after the loop collects. That is how
        // tests can count the good records before a failing one.
        if (split.status != noErr || SplitFinished(scan.get()))
            break;
        // A full output block is handled before the input is looked at, because unread bytes may
        // remain in the block and a refill would drop them. If both are used up, the next round
        // refills.
        if (output.full) {
            flush();
        } else if (input.position == input.count && !input.noMoreData) {
            // Refilling waits until every byte of the block was consumed. When neither branch
            // applies but something moved, the loop just calls again.
            refill();
        } else if (list.count == listed && input.position == position) {
            // Without this exit a splitter that neither reads nor emits would keep the test
            // running forever.
            ADD_FAILURE() << "the splitter made no progress";
            break;
        }
    }
    flush();
    split.fieldTooLong = scan->fieldTooLong != 0;
    return split;
}

// The splitter's rules at their plainest, on the whole file at once: a token is matched from its first
// byte, the shortest pattern it begins with wins (the qualifier, then the record delimiter, then the
// field delimiter among equal lengths; only the qualifier inside qualified text), and a byte that
// begins none is ordinary.
Split ReferenceSplit(const std::string& data, const Layout& layout) {
    Split split;
    // Comparing against a file shorter than three bytes is unequal, so a partial mark stays data.
    // A mark passed over counts in the first record's offset, which becomes 3, but not in its
    // length.
    size_t at = layout.skipBom && data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int32 offset = static_cast<int32>(at);
    for (int32 number = 0;; ++number) {
        uint32 flags = 0;
        int32 length = 0;
        int32 width = 0;
        // A record starts with one empty field, so even an empty line reports one field of length
        // 0.
        std::vector<int32> fields{0};
        std::string key;
        // These three follow the current field: content tells whether it already holds anything,
        // inside whether qualified text is open, and pairs how many qualifiers in a row have been
        // seen since its last ordinary byte, the opening one of an empty field left out.
        bool content = false;
        bool inside = false;
        int pairs = 0;
        // The number of fields so far is also the 1-based number of the current one. Only what
        // still fits in 64 bytes is added: a key of 63 bytes takes one byte of a two-byte
        // qualifier, a key of 64 takes nothing.
        auto addToKey = [&](const std::string& bytes) {
            if (layout.keyField == static_cast<int16>(fields.size()))
                key += bytes.substr(0, 64 - std::min<size_t>(64, key.size()));
        };
        bool ended = false;
        for (;;) {
            // The end of the file is tested before the field limit, so the limit needs a second
            // test after the loop.
            if (at == data.size()) {
                ended = true;
                break;
            }
            // The record over the limit yields no entry, while the entries before it are kept.
            if (fields.size() > 1500) {
                split.status = kRecordTooManyFieldsErr;
                return split;
            }
            // The order of this array settles ties. Inside qualified text the two delimiters are
            // null, so only the qualifier can match there.
            const std::string* patterns[] = {&layout.qualifier, inside ? nullptr : &layout.record,
                                             inside ? nullptr : &layout.field};
            int winner = -1;
            // The strict comparison keeps the earlier pattern among equal lengths. With LF as
            // field and record delimiter and two LFs as qualifier, the qualifier is found first,
            // the shorter record delimiter replaces it, and the equally long field delimiter does
            // not.
            for (int i = 0; i < 3; ++i) {
                const std::string* pattern = patterns[i];
                if (pattern && !pattern->empty() && data.compare(at, pattern->size(), *pattern) == 0 &&
                    (winner < 0 || pattern->size() < patterns[winner]->size()))
                    winner = i;
            }
            // An ordinary byte ends a run of qualifiers, so two qualifiers with text between them
            // do not count as a doubled one.
            if (winner < 0) {
                addToKey(data.substr(at, 1));
                ++at;
                ++length;
                ++fields.back();
                flags |= 1;
                content = true;
                pairs = 0;
                continue;
            }
            const int32 size = static_cast<int32>(patterns[winner]->size());
            at += static_cast<size_t>(size);
            length += size;
            // Leaving before the content flag is set is what makes an empty line flagless,
            // although its delimiter counts in the record length. A line of two commas does get
            // the flag.
            if (winner == 1)
                break;
            flags |= 1;
            if (winner == 2) {
                // The width is recorded only when a field delimiter is met, so a record of one
                // field keeps 0.
                width = size;
                fields.push_back(0);
                content = false;
                pairs = 0;
                continue;
            }
            // A qualifier counts in the field's length even though it is mostly left out of the
            // key. In a field of four quotes the first opens, the second makes pairs 1, the third
            // makes it 2 and adds one quote to the key, and the fourth makes it 1 again: length 4,
            // key of one quote.
            fields.back() += size;
            if (content)
                ++pairs;
            if (pairs > 1) {
                addToKey(layout.qualifier);
                pairs -= 2;
            }
            // Each qualifier flips the state, also in the middle of a field. A doubled one flips
            // it twice, so the text around it stays qualified.
            inside = !inside;
            content = true;
        }
        // Reached with too many fields when the file ends right after the delimiter that opened
        // field 1501, where the loop stops before its own test.
        if (fields.size() > 1500) {
            split.status = kRecordTooManyFieldsErr;
            return split;
        }
        // The end of the file also emits a record, so a file that ends with a record delimiter
        // gets a last empty one, and an empty file gets exactly one.
        split.entries.push_back(Entry(flags, offset, length, number, key, width, fields));
        if (ended)
            return split;
        offset += length;
    }
}

Layout WithRecord(const std::string& record, int16 keyField = -1) {
    Layout layout;
    layout.record = record;
    layout.keyField = keyField;
    return layout;
}

TEST(DelimitedSplitterTest, EntryBytesFollowTheLayout) {
    // The expected bytes are written out by hand, not built with Entry, so this test also pins the
    // layout that the helper and the other tests depend on.
    const Split split = RunSplit("ab,\"c\"\r\n", WithRecord("\r\n", 1));
    ASSERT_EQ(split.status, noErr);
    ASSERT_EQ(split.entries.size(), 2u);
    EXPECT_EQ(Hex(split.entries[0]), "27000000"   // size 29 + 2 + 2 x 4
                                     "01000000"   // has content
                                     "00000000"   // offset
                                     "08000000"   // length, CR LF included
                                     "00000000"   // record number
                                     "026162"     // key "ab"
                                     "02000000"   // fields
                                     "01000000"   // delimiter width
                                     "02000000"   // "ab"
                                     "03000000"); // the qualified "c"
    // The empty record after the final CR LF: 29 + 0 + 4 = 33 bytes, offset 8, record number 1, no
    // key, one field of length 0 and no delimiter width.
    EXPECT_EQ(Hex(split.entries[1]), "21000000"
                                     "00000000"
                                     "08000000"
                                     "00000000"
                                     "01000000"
                                     "00"
                                     "01000000"
                                     "00000000"
                                     "00000000");
}

struct EntriesCase {
    const char* name;
    std::string data;
    Layout layout;
    std::vector<std::string> entries;
};

Layout Custom(const std::string& field, const std::string& qualifier, const std::string& record,
              int16 keyField = -1, uint8 skipBom = 0) {
    return Layout{field, qualifier, record, keyField, skipBom};
}

TEST(DelimitedSplitterTest, EntriesOfSmallFiles) {
    const std::string bom = "\xEF\xBB\xBF";
    // Longer than the 64-byte key limit, to show that only the key is cut: the field still reports
    // 100 bytes, or 102 with its two qualifiers.
    const std::string longKey(100, 'k');
    // Each entry reads flags, offset, length, number, key, width, field lengths. For "aaab" with
    // the delimiter "aab", the first byte matches nothing and is data, the match succeeds one byte
    // later, and the record has fields of 1 and 0 bytes, width 3 and length 1 + 3 + 1 = 5.
    const EntriesCase cases[] = {
        {"CRLF endings and a last empty record",
         "a,b\r\ncc,d\r\n",
         WithRecord("\r\n"),
         {Entry(1, 0, 5, 0, "", 1, {1, 1}), Entry(1, 5, 6, 1, "", 1, {2, 1}),
          Entry(0, 11, 0, 2, "", 0, {0})}},
        {"CR endings, no final delimiter",
         "a,b\rc",
         WithRecord("\r"),
         {Entry(1, 0, 4, 0, "", 1, {1, 1}), Entry(1, 4, 1, 1, "", 0, {1})}},
        {"LF endings, an empty line, key field 2",
         "x\n\ny,z\n",
         WithRecord("\n", 2),
         {Entry(1, 0, 2, 0, "", 0, {1}), Entry(0, 2, 1, 1, "", 0, {0}), Entry(1, 3, 4, 2, "z", 1, {1, 1}),
          Entry(0, 7, 0, 3, "", 0, {0})}},
        {"a record of empty fields has content",
         ",,\n",
         WithRecord("\n"),
         {Entry(1, 0, 3, 0, "", 1, {0, 0, 0}), Entry(0, 3, 0, 1, "", 0, {0})}},
        {"doubled qualifiers; the next record starts after all of them",
         "\"a\"\"b\",c\r\nx,y\r\n",
         WithRecord("\r\n", 1),
         {Entry(1, 0, 10, 0, "a\"b", 1, {6, 1}), Entry(1, 10, 5, 1, "x", 1, {1, 1}),
          Entry(0, 15, 0, 2, "", 0, {0})}},
        {"an empty qualified field and a qualified qualifier",
         "\"\",\"\"\"\"\n",
         WithRecord("\n", 2),
         {Entry(1, 0, 8, 0, "\"", 1, {2, 4}), Entry(0, 8, 0, 1, "", 0, {0})}},
        {"a field delimiter inside qualified text",
         "\"a,b\",c\n",
         WithRecord("\n", 1),
         {Entry(1, 0, 8, 0, "a,b", 1, {5, 1}), Entry(0, 8, 0, 1, "", 0, {0})}},
        {"a qualifier inside an unqualified field opens qualified text",
         "ab\"c,d\"e,f\n",
         WithRecord("\n", 1),
         {Entry(1, 0, 11, 0, "abc,de", 1, {8, 1}), Entry(0, 11, 0, 1, "", 0, {0})}},
        {"qualified text left open runs to the end of the file",
         "\"a\nb",
         WithRecord("\n", 1),
         {Entry(1, 0, 4, 0, "a\nb", 0, {4})}},
        {"byte order mark passed over (data type 1)",
         bom + "a,b\n",
         Custom(",", "\"", "\n", 1, 1),
         {Entry(1, 3, 4, 0, "a", 1, {1, 1}), Entry(0, 7, 0, 1, "", 0, {0})}},
        {"byte order mark kept (data type 0)",
         bom + "a,b\n",
         Custom(",", "\"", "\n", 1, 0),
         {Entry(1, 0, 7, 0, bom + "a", 1, {4, 1}), Entry(0, 7, 0, 1, "", 0, {0})}},
        {"a file of only a byte order mark",
         bom,
         Custom(",", "\"", "\n", -1, 1),
         {Entry(0, 3, 0, 0, "", 0, {0})}},
        {"half a byte order mark is data",
         "\xEF\xBBx\n",
         Custom(",", "\"", "\n", 1, 1),
         {Entry(1, 0, 4, 0, "\xEF\xBBx", 0, {3}), Entry(0, 4, 0, 1, "", 0, {0})}},
        {"an empty file", "", WithRecord("\r\n"), {Entry(0, 0, 0, 0, "", 0, {0})}},
        {"CR as record delimiter on a CRLF file",
         "a\r\nb\r\n",
         WithRecord("\r"),
         {Entry(1, 0, 2, 0, "", 0, {1}), Entry(1, 2, 3, 1, "", 0, {2}), Entry(1, 5, 1, 2, "", 0, {1})}},
        {"a lone CR in a CRLF file is data",
         "a\rb\r\n",
         WithRecord("\r\n"),
         {Entry(1, 0, 5, 0, "", 0, {3}), Entry(0, 5, 0, 1, "", 0, {0})}},
        {"a file ending inside the record delimiter",
         "a\r",
         WithRecord("\r\n"),
         {Entry(1, 0, 2, 0, "", 0, {2})}},
        {"NUL bytes and invalid UTF-8 are data",
         std::string("a\0\xFF,\xC3\n", 6),
         WithRecord("\n", 1),
         {Entry(1, 0, 6, 0, std::string("a\0\xFF", 3), 1, {3, 1}), Entry(0, 6, 0, 1, "", 0, {0})}},
        {"keys are cut after 64 bytes",
         longKey + ",v\n",
         WithRecord("\n", 1),
         {Entry(1, 0, 103, 0, longKey.substr(0, 64), 1, {100, 1}), Entry(0, 103, 0, 1, "", 0, {0})}},
        {"a qualified key is cut after 64 bytes",
         "\"" + longKey + "\"\n",
         WithRecord("\n", 1),
         {Entry(1, 0, 103, 0, longKey.substr(0, 64), 0, {102}), Entry(0, 103, 0, 1, "", 0, {0})}},
        {"a two-byte qualifier",
         "~|a,b~|,c\n",
         Custom(",", "~|", "\n", 1),
         {Entry(1, 0, 10, 0, "a,b", 1, {7, 1}), Entry(0, 10, 0, 1, "", 0, {0})}},
        {"a doubled two-byte qualifier, and half of one is data",
         "~|a~|~|b~|,~x\n",
         Custom(",", "~|", "\n", 1),
         {Entry(1, 0, 14, 0, "a~|b", 1, {10, 2}), Entry(0, 14, 0, 1, "", 0, {0})}},
        {"a field delimiter matched after a false start",
         "aaab\n",
         Custom("aab", "", "\n"),
         {Entry(1, 0, 5, 0, "", 3, {1, 0}), Entry(0, 5, 0, 1, "", 0, {0})}},
        {"no qualifier",
         "\"a,b\"\t\n",
         Custom(",", "", "\n", 2),
         {Entry(1, 0, 7, 0, "b\"\t", 1, {2, 3}), Entry(0, 7, 0, 1, "", 0, {0})}},
    };
    for (const EntriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Split split = RunSplit(c.data, c.layout);
        EXPECT_EQ(split.status, noErr);
        EXPECT_EQ(Hex(split.entries), Hex(c.entries));
        // The tests on large and random files take their expected records from the reference, so
        // it is held to the handwritten entries here as well.
        EXPECT_EQ(Hex(ReferenceSplit(c.data, c.layout).entries), Hex(c.entries)) << "the reference agrees";
    }
}

// Puts a comma after each field but the last. Three fields and an LF give "x,x,x" plus the LF, so
// a record takes 2 x count - 1 bytes and its ending.
std::string Fields(int32 count, const std::string& end) {
    std::string record;
    for (int32 i = 0; i < count; ++i)
        record += i + 1 < count ? "x," : "x";
    return record + end;
}

TEST(DelimitedSplitterTest, RecordsHoldAtMost1500Fields) {
    const Layout layout = WithRecord("\n");
    // The limit is met once by a record closed by its delimiter and once by one closed by the end
    // of the file.
    const Split most = RunSplit(Fields(1500, "\n") + Fields(1500, ""), layout);
    ASSERT_EQ(most.status, noErr);
    ASSERT_EQ(most.entries.size(), 2u);
    RecordEntryView view{};
    ASSERT_TRUE(ReadRecordEntry(reinterpret_cast<const uint8*>(most.entries[1].data()),
                                static_cast<int32>(most.entries[1].size()), &view));
    ASSERT_EQ(view.fieldCount, 1500);
    EXPECT_EQ(view.entrySize, 29 + 4 * 1500);
    // The first record takes 1500 field bytes, 1499 commas and one LF, which is 3000. The field
    // index in the next check counts from 0.
    EXPECT_EQ(view.recordOffset, 3000);
    EXPECT_EQ(RecordEntryFieldLength(view, 1499), 1);

    const struct {
        const char* name;
        std::string data;
        size_t entriesBefore;
    } tooMany[] = {
        {"1501 fields", Fields(1501, "\n"), 0},
        {"1501 fields after a good record", Fields(2, "\n") + Fields(1501, "\n"), 1},
        {"an empty 1501st field before the record delimiter", Fields(1500, ",\n"), 0},
        {"an empty 1501st field at the end of the file", Fields(1500, ","), 0},
    };
    for (const auto& c : tooMany) {
        SCOPED_TRACE(c.name);
        // The field count must carry over block ends: with blocks of one byte, the 1501 fields are
        // spread over thousands of calls.
        for (size_t blockSize : {size_t(1), size_t(4096), SIZE_MAX}) {
            Feed feed;
            feed.blockSize = blockSize;
            const Split split = RunSplit(c.data, layout, feed);
            EXPECT_EQ(split.status, kRecordTooManyFieldsErr);
            EXPECT_EQ(split.entries.size(), c.entriesBefore);
        }
    }
}

// A field holds at most 1 MiB, qualifiers included: a file read as one field (no record delimiter, a
// qualifier never closed) stops at that point, and the scan state says why.
TEST(DelimitedSplitterTest, FieldsHoldAtMostOneMebibyte) {
    const std::string full(static_cast<size_t>(kMaxFieldLength), 'x');
    // Two bytes short, which leaves room for the opening and closing qualifier in a field of
    // exactly the limit.
    const std::string less(static_cast<size_t>(kMaxFieldLength) - 2, 'x');
    const struct {
        const char* name;
        std::string data;
        OSErr status;
        size_t entries;
    } cases[] = {
        {"a field of 1 MiB", "a," + full + ",b\n", noErr, 2},
        {"a qualified field of 1 MiB", "a,\"" + less + "\"\n", noErr, 2},
        {"one byte more", "a\n" + full + "x,b\n", kDataFileTooLargeErr, 1},
        {"one byte more, a closing qualifier", "a,\"" + less + "x\"\n", kDataFileTooLargeErr, 0},
        {"one byte more, an opening qualifier", "a," + full + "\"\n", kDataFileTooLargeErr, 0},
        {"a last field with no record delimiter", full + full, kDataFileTooLargeErr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t blockSize : {size_t(4096), SIZE_MAX}) {
            Feed feed;
            feed.blockSize = blockSize;
            const Split split = RunSplit(c.data, Custom(",", "\"", "\n"), feed);
            EXPECT_EQ(split.status, c.status);
            // The limit on file offsets is reported with this same status, so the flag is what
            // separates a field that is too long from a file that is too large.
            EXPECT_EQ(split.fieldTooLong, c.status != noErr);
            EXPECT_EQ(split.entries.size(), c.entries);
        }
    }
}

TEST(DelimitedSplitterTest, OffsetsPast2GiBAreRefused) {
    const struct {
        const char* name;
        std::string data;
        OSErr status;
        size_t entries;
    } cases[] = {
        {"the last byte at 2^31 - 1", "abc\n", noErr, 2},
        {"one byte more, in a field", "abcde\n", kDataFileTooLargeErr, 0},
        {"one byte more, in the record delimiter", "abc,\n", kDataFileTooLargeErr, 0},
        {"one byte more, in a qualifier", "abc\"\"", kDataFileTooLargeErr, 0},
        {"a long record of short fields", Fields(40, "\n"), kDataFileTooLargeErr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Feed feed;
        // Leaves room for four bytes. "abc" and its LF end exactly at INT32_MAX, where the last
        // empty record begins; a fifth byte of whatever kind would push the offset out of range.
        feed.firstOffset = INT32_MAX - 4;
        const Split split = RunSplit(c.data, WithRecord("\n"), feed);
        EXPECT_EQ(split.status, c.status);
        // Stops the case on a wrong count, since the check below reads the second entry.
        ASSERT_EQ(split.entries.size(), c.entries);
        if (c.entries == 2) {
            EXPECT_EQ(Hex(split.entries[1]), Hex(Entry(0, INT32_MAX, 0, 1, "", 0, {0})));
        }
    }
}

// Files whose delimiters, qualifiers and byte order mark fall across every kind of block end.
std::vector<std::pair<std::string, Layout>> BlockEndFiles() {
    // The text length changes from record to record, so the delimiters land at shifting distances
    // from the block ends. Every ninth round adds a record made of a lone CR before its CR LF,
    // which looks like the start of a delimiter but is data.
    std::string quoted;
    for (int i = 0; i < 120; ++i)
        quoted += "\"id" + std::to_string(i) + "\",\"a \"\"q\"\" b, " +
                  std::string(static_cast<size_t>(i % 70), 'x') + "\",\r\n" + (i % 9 == 0 ? "\r\r\n" : "");
    // Multi-byte delimiters with false starts: runs of up to 66 "<" that each begin the field
    // delimiter without completing it, and on every fifth record a single "~", half a qualifier.
    // The middle field holds both a field delimiter and a doubled qualifier.
    std::string custom;
    for (int i = 0; i < 80; ++i)
        custom += "k" + std::to_string(i) + "<|>~~x<|>y~~~~z~~<|>" +
                  std::string(static_cast<size_t>(i % 67), '<') + (i % 5 == 0 ? "~" : "") + "\r\n";
    // Many tiny records fill the output and the entry list instead of the input. The 700 entries
    // take 33 or 34 bytes each, about 23,500 in all, so an output block of 16384 bytes has to be
    // flushed along the way while one of 65536 can hold them.
    std::string many;
    for (int i = 0; i < 700; ++i)
        many += i % 3 == 0 ? "\n" : "a\n";
    // The second file adds a byte order mark and ends in a lone CR, so the input stops inside a
    // possible record delimiter.
    return {
        {quoted, WithRecord("\r\n", 1)},
        {"\xEF\xBB\xBF" + quoted + "\r", Custom(",", "\"", "\r\n", 2, 1)},
        {custom, Custom("<|>", "~~", "\r\n", 1)},
        {many, WithRecord("\n", 1)},
    };
}

TEST(DelimitedSplitterTest, BlockEndsDoNotChangeTheRecords) {
    int file = 0;
    for (const auto& [data, layout] : BlockEndFiles()) {
        SCOPED_TRACE("file " + std::to_string(file++));
        const Split reference = RunSplit(data, layout);
        ASSERT_EQ(reference.status, noErr);
        // The single-block result is checked against the plain rules before it serves as the
        // yardstick for the other feeds.
        ASSERT_EQ(Hex(reference.entries), Hex(ReferenceSplit(data, layout).entries));
        // Blocks of one byte put a block end between every two bytes, and so inside each
        // delimiter, qualifier and byte order mark.
        for (size_t blockSize : {1, 2, 3, 7, 64, 65, 66, 130, 4096}) {
            // The largest entry in these files has a 64-byte key and three fields, 29 + 64 + 12 =
            // 105 bytes, so even the output block of 200 has room for it.
            for (int32 capacity : {16384, 200, 65536}) {
                for (bool lateEnd : {false, true}) {
                    // Zero goes through SplitNextRecord and the other two through SplitRecords,
                    // which must give the same entries.
                    for (int32 batch : {0, 3, kBlockEntrySlots}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "blocks of " << blockSize << ", output " << capacity
                                     << (lateEnd ? ", end in an empty block" : "") << ", batch " << batch);
                        Feed feed;
                        feed.blockSize = blockSize;
                        feed.capacity = capacity;
                        feed.lateEnd = lateEnd;
                        feed.batch = batch;
                        const Split split = RunSplit(data, layout, feed);
                        EXPECT_EQ(split.status, noErr);
                        EXPECT_EQ(Hex(split.entries), Hex(reference.entries));
                    }
                }
            }
        }
    }
}

// Random bytes over each layout's own delimiters give the records of the plain rules, however the
// blocks cut them.
TEST(DelimitedSplitterTest, RandomFilesGiveTheRecordsOfThePlainRules) {
    // Several of these overlap on purpose. With CR as field delimiter and CR LF as record
    // delimiter, the shorter CR wins at each CR LF, the LF becomes data, and the file stays one
    // record.
    const Layout layouts[] = {
        Custom(",", "\"", "\r\n", 1),  Custom("\t", "", "\r", 2), Custom("||", "''", "\r\n", 1),
        Custom("\r", "\"", "\r\n", 2), // the field delimiter begins the record delimiter
        Custom("ab", "a", "b\n", 1),   // the qualifier begins the field delimiter
        Custom("aab", "~|", "\n", 1),  // a field delimiter that can start again inside itself
        Custom(",", "\"", "\n", 1, 1), // with a byte order mark
        Custom("\n", "\n\n", "\n", 1), // one byte, three meanings
    };
    // A fixed seed gives the same files on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (const Layout& layout : layouts) {
        // Drawing mostly from the delimiter bytes makes complete, partial and overlapping matches
        // frequent. The NUL is added as a string of length 1, because a literal would end at it
        // and add nothing.
        std::string alphabet = layout.field + layout.qualifier + layout.record + "x" + std::string(1, '\0');
        if (layout.skipBom)
            alphabet += "\xEF\xBB\xBF";
        for (int round = 0; round < 150; ++round) {
            std::string data;
            if (layout.skipBom && round % 2 == 0)
                data = "\xEF\xBB\xBF";
            // At most 159 bytes, which keeps these files far below the limits on fields and sizes.
            // When a byte order mark is already longer than the drawn length, the file is just the
            // mark.
            const size_t length = random() % 160;
            while (data.size() < length)
                data += alphabet[random() % alphabet.size()];
            const Split expected = ReferenceSplit(data, layout);
            for (size_t blockSize : {size_t(1), size_t(3), size_t(64), SIZE_MAX}) {
                Feed feed;
                feed.blockSize = blockSize;
                // The remainders by 3 and by 2 together give each of the four combinations of
                // early or late end and single or batched calls within six rounds.
                feed.lateEnd = round % 3 == 0;
                feed.batch = round % 2 == 0 ? 0 : kBlockEntrySlots;
                const Split split = RunSplit(data, layout, feed);
                ASSERT_EQ(split.status, expected.status) << Hex(data);
                ASSERT_EQ(Hex(split.entries), Hex(expected.entries))
                    << Hex(data) << " in blocks of " << blockSize;
            }
        }
    }
}

TEST(DelimitedSplitterTest, NothingIsReadWithoutAStateBlockOrAfterAFailure) {
    DelimiterParseState parse{};
    RecordScanState scan{};
    uint8 data[] = {'a', '\n'};
    uint8 out[256] = {};
    BufferedFile input{};
    input.buffer = data;
    input.count = sizeof data;
    input.noMoreData = 1;
    BufferedFile output{};
    output.buffer = out;
    output.capacity = sizeof out;
    output.state = reinterpret_cast<Ptr>(&scan);
    // One byte too small for the scan state, so the splitter has to treat the block as absent: it
    // returns without an error and reads nothing.
    output.stateSize = sizeof scan - 1;
    RecordEntryList list{};
    EXPECT_EQ(SplitNextRecord(&parse, &input, &output, &list, 0, noErr), noErr);
    output.stateSize = sizeof scan;
    // Now the state fits, but the call arrives with an earlier error, which must come back
    // unchanged with no work done.
    EXPECT_EQ(SplitNextRecord(&parse, &input, &output, &list, 0, 12), 12);
    // Covers both calls: neither may have consumed input or listed an entry.
    EXPECT_EQ(input.position, 0);
    EXPECT_EQ(list.count, 0);
}

TEST(DelimitedSplitterTest, BrokenEntriesAreNotRead) {
    const std::string good = Entry(1, 0, 3, 0, "k", 1, {1, 1});
    // Changes one byte of a valid 38-byte entry. Byte 0 is the low byte of the size, byte 20 the
    // key length and, after the one-byte key, byte 22 the low byte of the field count.
    auto withByte = [&good](size_t at, char value) {
        std::string entry = good;
        entry[at] = value;
        return entry;
    };
    // The available length is given apart from the bytes, so an entry can be refused for what it
    // says as well as for being cut off. The altered size of 40 comes with 40 available bytes,
    // leaving the mismatch with the 38 its key and fields need.
    const struct {
        const char* name;
        std::string bytes;
        int32 available;
    } cases[] = {
        {"cut short", good, static_cast<int32>(good.size()) - 1},
        {"shorter than a head", good.substr(0, 20), 20},
        {"size disagrees with the fields", withByte(0, 40), 40},
        {"key longer than 64 bytes", withByte(20, 65), 200},
        {"no fields", withByte(22, 0), static_cast<int32>(good.size())},
    };
    RecordEntryView view{};
    ASSERT_TRUE(
        ReadRecordEntry(reinterpret_cast<const uint8*>(good.data()), static_cast<int32>(good.size()), &view));
    EXPECT_EQ(FromPString(view.key), "k");
    EXPECT_EQ(RecordEntryFieldLength(view, 1), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer = c.bytes;
        // Pads with zeros up to the stated length, so the reader is not told of more bytes than
        // the buffer has.
        buffer.resize(std::max<size_t>(buffer.size(), static_cast<size_t>(c.available)));
        EXPECT_FALSE(ReadRecordEntry(reinterpret_cast<const uint8*>(buffer.data()), c.available, &view));
    }
    // The size, 29 + 4 x 1501 = 6033, agrees with the contents, so the field count is the only
    // reason to refuse this entry.
    std::string tooManyFields = Entry(1, 0, 1, 0, "", 1, std::vector<int32>(1501, 0));
    EXPECT_FALSE(ReadRecordEntry(reinterpret_cast<const uint8*>(tooManyFields.data()),
                                 static_cast<int32>(tooManyFields.size()), &view));
}

TEST(DelimitedSplitterTest, ByteOrderMarkNeedsThreeBytes) {
    // The second argument points one past the last byte. The third check offers only two bytes of
    // the mark; the fourth offers three bytes that do not start with 0xEF.
    const uint8 bytes[] = {0xEF, 0xBB, 0xBF, 'a'};
    EXPECT_TRUE(HasUtf8Bom(bytes, bytes + 3));
    EXPECT_TRUE(HasUtf8Bom(bytes, bytes + 4));
    EXPECT_FALSE(HasUtf8Bom(bytes, bytes + 2));
    EXPECT_FALSE(HasUtf8Bom(bytes + 1, bytes + 4));
}

std::unique_ptr<RecordDefinition> NewDefinition() {
    return std::make_unique<RecordDefinition>();
}

TEST(DelimitedSplitterTest, DelimiterSetFollowsTheDefinition) {
    // Types 0 to 4 have fixed delimiters and 5 takes the custom text. Values outside that range
    // fall back to a tab, even when a custom text is present, as the row with -1 shows.
    const struct {
        int16 fileType;
        std::string custom;
        std::string qualifier;
        OSErr status;
        std::string field;
    } cases[] = {
        {0, "", "\"", noErr, "\t"},
        {1, "", "\"", noErr, ","},
        {2, "", "", noErr, " "},
        {3, "", "'", noErr, ";"},
        {4, "", "\"", noErr, "^"},
        {5, "<|>", "~~", noErr, "<|>"},
        {6, "", "\"", noErr, "\t"},
        {-1, ";", "", noErr, "\t"},
        {5, "", "\"", kCustomFieldDelimiterEmptyErr, "?"},
        {5, "", "", kCustomFieldDelimiterEmptyErr, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.fileType << " \"" << c.custom << "\"");
        auto definition = NewDefinition();
        definition->fixed.fileType = c.fileType;
        CopyPStringToField(definition->fixed.fDelimiter, PStr(c.custom), sizeof(Str31));
        CopyPStringToField(definition->fixed.textQualifier.text, PStr(c.qualifier), sizeof(Str31));
        // Starts as the one-character string "?", so the failing rows can show that the field
        // delimiter is left untouched. The qualifier starts empty and is expected to be filled in
        // even then.
        DelimiterText field = {1, '?'};
        DelimiterText qualifier = {};
        EXPECT_EQ(BuildDelimiterSet(definition.get(), field, qualifier, noErr), c.status);
        EXPECT_EQ(FromPString(field), c.field);
        EXPECT_EQ(FromPString(qualifier), c.qualifier);
        EXPECT_EQ(BuildDelimiterSet(definition.get(), field, qualifier, 12), 12)
            << "a failed chain stays failed";
    }

    auto definition = NewDefinition();
    definition->fixed.fileType = 5;
    // Fills all 32 bytes, then overwrites the length byte. The result has to stop at the 31
    // characters the field can hold instead of following the claimed 200.
    std::memset(definition->fixed.fDelimiter, '|', sizeof(Str31));
    definition->fixed.fDelimiter[0] = 200; // longer than its field
    DelimiterText field = {};
    DelimiterText qualifier = {};
    EXPECT_EQ(BuildDelimiterSet(definition.get(), field, qualifier, noErr), noErr);
    EXPECT_EQ(FromPString(field), std::string(31, '|'));
}

TEST(DelimitedSplitterTest, ParseStateTakesTheConfiguredLayout) {
    // The system types 0, 1 and 2 select CR, CR LF and LF, and other values here give CR. Data
    // type 1 is reported as 1; the 0 and the 5 are both reported as 0.
    const struct {
        int16 osType;
        int16 dataType;
        std::string record;
        int16 type;
    } cases[] = {
        {0, 0, "\r", 0}, {1, 1, "\r\n", 1}, {2, 0, "\n", 0}, {7, 1, "\r", 1}, {-1, 5, "\r", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "osType " << c.osType << ", dataType " << c.dataType);
        auto definition = NewDefinition();
        definition->fixed.fileType = 1;
        definition->fixed.osType = c.osType;
        definition->fixed.dataType = c.dataType;
        CopyPStringToField(definition->fixed.textQualifier.text, PStr("\""), sizeof(Str31));
        DelimiterParseState state;
        // Fills the state with a nonzero pattern so that a member the setup forgets to write does
        // not pass as a proper zero.
        std::memset(&state, 0x5A, sizeof state);
        int16 type = -9;
        // Nothing is sniffed, so neither a pool nor a file is needed.
        ASSERT_EQ(SetUpParseState(nullptr, definition.get(), nullptr, &state, &type, noErr), noErr);
        EXPECT_EQ(FromPString(state.recordDelimiter), c.record);
        EXPECT_EQ(FromPString(state.fieldDelimiter), ",");
        EXPECT_EQ(FromPString(state.qualifier), "\"");
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(state.keyFieldNumber, -1);
        // A position or count still holding the fill pattern would make this sum differ from 0.
        EXPECT_EQ(state.tokenStart + state.readPosition + state.writePosition + state.qualifierPairs, 0);
    }

    auto definition = NewDefinition();
    // The numbers 1 and 4 leave a gap, so the lookup has to return the number stored with the name
    // and not its place in the list.
    ASSERT_TRUE(InsertFieldNameEntry(definition.get(), 1, PStr("Name")));
    ASSERT_TRUE(InsertFieldNameEntry(definition.get(), 4, PStr("Id")));
    DelimiterParseState state{};
    int16 type = 0;
    // Names match without regard to case. The state is reused from one key to the next, so the
    // unknown name after "NAME" also shows that the earlier 1 is replaced by -1.
    for (const auto& [key, number] :
         {std::pair<std::string, int16>{"id", 4}, {"NAME", 1}, {"Other", -1}, {"", -1}}) {
        CopyPStringToField(definition->fixed.keyField, PStr(key), sizeof(Str31));
        ASSERT_EQ(SetUpParseState(nullptr, definition.get(), nullptr, &state, &type, noErr), noErr);
        EXPECT_EQ(state.keyFieldNumber, number) << key;
    }

    // Type 5 needs a custom delimiter and none was given, so the error of the delimiter set must
    // come out of the whole setup.
    definition->fixed.fileType = 5;
    EXPECT_EQ(SetUpParseState(nullptr, definition.get(), nullptr, &state, &type, noErr),
              kCustomFieldDelimiterEmptyErr);
}

// Detection has to read the file, so these tests run with a started host, a pool and a temporary
// folder, which the tests of fixed layouts do without.
class SniffedParseStateTest : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
    void TearDown() override {
        // The pool is released first, while the host started in SetUp has not yet been torn down.
        TLWPoolDisposeAll(&pool);
        HostFixture::TearDown();
    }
    // Starts null and is passed by address to the setup call. The cases of the test share it, and
    // it is released once at the end.
    Ptr pool = nullptr;
    TempFolder folder{"lumivare-split"};
};

TEST_F(SniffedParseStateTest, DetectedLayoutComesFromTheFile) {
    // System type 3 asks for the record delimiter to be detected and data type 2 for the encoding.
    // The bytes C3 A9 form valid UTF-8 and give type 1; E9 followed by "t" does not and gives 0. A
    // file without any line end falls back to CR.
    const struct {
        const char* name;
        std::string data;
        int16 osType;
        int16 dataType;
        std::string record;
        int16 type;
    } cases[] = {
        {"CRLF file", "a,b\r\nc,d\r\n", 3, 0, "\r\n", 0},
        {"LF file", "a,b\nc,d\n", 3, 1, "\n", 1},
        {"no record delimiter in the file", "a,b", 3, 0, "\r", 0},
        {"UTF-8 detected", "n,\xC3\xA9t\xC3\xA9\r\n", 1, 2, "\r\n", 1},
        {"platform text detected", "n,\xE9t\xE9\r\n", 1, 2, "\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so each writes its data before the setup reads the file.
        const std::string path = folder.Path() + "/data.txt";
        WriteWholeFile(path, c.data);
        auto definition = NewDefinition();
        definition->fixed.fileType = 1;
        definition->fixed.osType = c.osType;
        definition->fixed.dataType = c.dataType;
        DelimiterParseState state{};
        // A value the setup does not return, so a type left unset fails the check below.
        int16 type = -9;
        ASSERT_EQ(SetUpParseState(&pool, definition.get(), path.c_str(), &state, &type, noErr), noErr);
        EXPECT_EQ(FromPString(state.recordDelimiter), c.record);
        EXPECT_EQ(type, c.type);
    }
}

} // namespace
