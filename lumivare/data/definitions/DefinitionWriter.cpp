// Writing the record-definitions text: the line writer, value quoting, the multi-line statements and
// the statements of the definition itself.
#include "data/definitions/DefinitionTextPrivate.h"

#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"

#include <cstring>

namespace {
// Counts the items only, not the indentation. The width is tested before an item is added, so one
// item longer than this still goes out whole on a line of its own.
constexpr int32 kFieldNameLineWidth = 80;
// Must stay even: half of it is the number of blob bytes a line takes, two digits to the byte.
constexpr int32 kHexDigitsPerLine = 80;

// While a definition is written to a handle its lines gather here and join the handle in one piece:
// the handle is copied whenever it grows, so growing it line by line would cost the square of the
// text's size.
struct HandleStaging {
    // Set only while WriteRecordDefinition runs with a handle. WriteStatementLine compares its own
    // handle with this one to decide between staging the line and appending it at once.
    Handle handle;
    Ptr bytes;
    int32 used;
    int32 capacity;
};
// There is one staging area for the whole program, so one definition at a time can be written to a
// handle. Between writes it is all zero and owns no memory.
HandleStaging gStaging = {};

// Adds the bytes behind those already staged, moving to a larger block when they do not fit. With
// 65000 bytes used of 65536, a 1000-byte line needs 66000, so the capacity doubles to 131072.
// False means no memory was had; the lines staged before are still there for FlushStaging.
bool Stage(const void* bytes, int32 count) {
    if (gStaging.used + count > gStaging.capacity) {
        int32 capacity = gStaging.capacity ? gStaging.capacity * 2 : 65536;
        // A statement line has at most 2048 bytes, so one doubling is enough for it; the loop
        // serves larger pieces.
        while (capacity < gStaging.used + count)
            capacity *= 2;
        Ptr grown = TLWNewPtr(static_cast<uint32>(capacity));
        if (!grown)
            return false;
        // The old block is freed only after its bytes are copied, and only once the new one
        // exists, so a failed allocation loses nothing.
        if (gStaging.bytes) {
            std::memcpy(grown, gStaging.bytes, static_cast<size_t>(gStaging.used));
            TLWDisposePtr(gStaging.bytes);
        }
        gStaging.bytes = grown;
        gStaging.capacity = capacity;
    }
    std::memcpy(gStaging.bytes + gStaging.used, bytes, static_cast<size_t>(count));
    gStaging.used += count;
    return true;
}

// Runs after a failed write too: the lines finished before the failure still join the handle, and
// the block is freed either way. An earlier error is kept in preference to a failure to grow the
// handle here.
OSErr FlushStaging(OSErr status) {
    if (gStaging.handle && gStaging.used > 0 &&
        TLWAppendBytesToHandle(gStaging.bytes, gStaging.handle, gStaging.used) != noErr && status == noErr)
        status = kDefinitionHandleGrowErr;
    TLWDisposePtr(gStaging.bytes);
    // Forgetting the handle also ends the staging: a later line written to the same handle is
    // appended to it directly.
    gStaging = HandleStaging{};
    return status;
}

// The bytes the reader would otherwise take for quotes, an escape, or a NUL it drops.
bool IsEscaped(uint8 byte) {
    return byte == '"' || byte == '\'' || byte == '\\' || byte == 0;
}

// The reader drops line breaks even when escaped, so a value cannot hold one; they are left out rather
// than break the statement's line.
bool IsLineBreak(uint8 byte) {
    return byte == '\r' || byte == '\n';
}

// The quoted and escaped form of `length` bytes into `destination` (room for `room` bytes); the
// count written, or -1 when it would not fit.
int32 QuoteBytes(uint8* destination, int32 room, uint8 forceQuotes, const uint8* bytes, int32 length) {
    bool quote = forceQuotes != 0;
    int32 size = 0;
    for (int32 i = 0; i < length; ++i) {
        if (IsLineBreak(bytes[i]))
            continue;
        quote = quote || IsDefinitionSeparator(bytes[i]);
        size += IsEscaped(bytes[i]) ? 2 : 1;
    }
    // A bare empty value would vanish.
    quote = quote || size == 0;
    size += quote ? 2 : 0;
    if (size > room)
        return -1;
    int32 at = 0;
    if (quote)
        destination[at++] = '"';
    for (int32 i = 0; i < length; ++i) {
        if (IsLineBreak(bytes[i]))
            continue;
        if (IsEscaped(bytes[i]))
            destination[at++] = '\\';
        // An escaped byte follows its backslash unchanged. A NUL is thus a backslash and a real
        // zero byte, which is why quoted values are carried with a length.
        destination[at++] = bytes[i];
    }
    if (quote)
        destination[at++] = '"';
    return at;
}

// Only a cast: the first byte of the text is taken as the length, so the literal has to bring its
// own length byte.
ConstStringPtr PString(const char* text) {
    return reinterpret_cast<ConstStringPtr>(text);
}
} // namespace

// ---- lines and values ----

OSErr WriteStatementLine(const void* value, int32 valueLength, const char* keyword, int16 indentation,
                         int16 blankLines, int16 fileRef, Handle handle, OSErr status) {
    if (status != noErr)
        return status;
    char line[kDefinitionLineSize];
    const int32 keywordLength = keyword ? static_cast<int32>(std::strlen(keyword)) : 0;
    // Adds up the whole line before any of it is built. One tab, a 5-byte value, a blank, the 8
    // letters of keyField, the semicolon and CR LF make 1 + 5 + 1 + 8 + 1 + 2 = 18.
    const int32 size = indentation + valueLength + (valueLength > 0 && keywordLength > 0 ? 1 : 0) +
                       keywordLength + (keywordLength > 0 ? 1 : 0) + 2 * (1 + blankLines);
    // Keeps the copies below inside the local array. The counts are checked for negatives on their
    // own, since a negative one would make the size look small enough. Nothing has been written
    // yet when this fails.
    if (indentation < 0 || blankLines < 0 || valueLength < 0 || size > kDefinitionLineSize)
        return -1;
    int32 at = 0;
    for (int16 i = 0; i < indentation; ++i)
        line[at++] = '\t';
    // A blank line comes with a null value and length 0, so the copy is skipped for it.
    if (valueLength > 0)
        std::memcpy(line + at, value, static_cast<size_t>(valueLength));
    at += valueLength;
    if (valueLength > 0 && keywordLength > 0)
        line[at++] = ' ';
    if (keywordLength > 0) {
        std::memcpy(line + at, keyword, static_cast<size_t>(keywordLength));
        at += keywordLength;
        line[at++] = ';';
    }
    // Runs once more than the number of blank lines, the first pair being the end of the
    // statement's own line.
    for (int16 i = 0; i <= blankLines; ++i) {
        line[at++] = '\r';
        line[at++] = '\n';
    }
    // The file is served before the handle, so when the handle fails afterwards the file already
    // has the line.
    if (fileRef > 0) {
        int32 count = at;
        int16 error = 0;
        // The count is compared as well as the result, so a short write is an error too.
        if (TLWWriteFile(fileRef, line, &count, &error, noErr) != noErr || count != at)
            return kDefinitionWriteErr;
    }
    if (handle) {
        // The staged handle itself does not grow here; it gets all its lines together in
        // FlushStaging.
        if (handle == gStaging.handle) {
            if (!Stage(line, at))
                return kDefinitionHandleGrowErr;
        } else if (TLWAppendBytesToHandle(line, handle, at) != noErr) {
            return kDefinitionHandleGrowErr;
        }
    }
    return noErr;
}

OSErr WriteBlankLine(const DefinitionOutput& out, OSErr status) {
    return WriteStatementLine(nullptr, 0, nullptr, 0, 0, out.fileRef, out.handle, status);
}

OSErr QuoteDefinitionValue(DefinitionValueBuffer* buffer, uint8 reset, uint8 forceQuotes,
                           ConstStringPtr value, OSErr status) {
    if (status != noErr)
        return status;
    if (reset)
        buffer->length = 0;
    // The first byte of the value is its length. A null value is treated as an empty one and gives
    // a pair of quotes. The length moves on only after success, so a value that does not fit
    // leaves the earlier ones intact.
    const int32 written = QuoteBytes(buffer->bytes + buffer->length, kDefinitionLineSize - buffer->length,
                                     forceQuotes, value ? value + 1 : nullptr, value ? value[0] : 0);
    if (written < 0)
        return kDefinitionValueTooLongErr;
    buffer->length += written;
    return noErr;
}

OSErr QuotePathValue(char* buffer, uint8 reset, uint8 forceQuotes, const char* value, int32 size,
                     OSErr status) {
    if (status != noErr)
        return status;
    if (reset && size > 0)
        buffer[0] = 0;
    // Without a reset the buffer must already hold a terminated string, because the new text goes
    // where its NUL stands.
    const int32 used = static_cast<int32>(std::strlen(buffer));
    // One byte of the room is held back for the terminator.
    const int32 written =
        QuoteBytes(reinterpret_cast<uint8*>(buffer) + used, size - used - 1, forceQuotes,
                   reinterpret_cast<const uint8*>(value), static_cast<int32>(std::strlen(value)));
    if (written < 0)
        return -1;
    buffer[used + written] = 0;
    return noErr;
}

OSErr AppendWordToValue(DefinitionValueBuffer* buffer, uint8 reset, const char* word, OSErr status) {
    if (status != noErr)
        return status;
    if (reset)
        buffer->length = 0;
    const int32 length = static_cast<int32>(std::strlen(word));
    // Checked before copying, so a word that does not fit leaves the buffer as it was. No
    // terminator is stored.
    if (buffer->length + length > kDefinitionLineSize)
        return kDefinitionValueTooLongErr;
    std::memcpy(buffer->bytes + buffer->length, word, static_cast<size_t>(length));
    buffer->length += length;
    return noErr;
}

void StatementLine::Separate() {
    // No blank goes before the first value. An empty text still counts as a value, since its
    // quotes give it a length of 2.
    if (fValue.length > 0)
        *fStatus = AppendWordToValue(&fValue, 0, " ", *fStatus);
}

StatementLine& StatementLine::Word(const char* word) {
    Separate();
    *fStatus = AppendWordToValue(&fValue, 0, word, *fStatus);
    return *this;
}

StatementLine& StatementLine::Number(int32 number) {
    // The number passes through a Pascal string on its way to a C string. The longest,
    // -2147483648, has 11 characters and fits the 16 bytes with its NUL.
    Str255 digits;
    TLWNumToString(number, digits);
    char text[16];
    TLWPStringToCString(text, digits);
    return Word(text);
}

StatementLine& StatementLine::Text(ConstStringPtr text, bool forceQuotes) {
    Separate();
    *fStatus = QuoteDefinitionValue(&fValue, 0, forceQuotes ? 1 : 0, text, *fStatus);
    return *this;
}

// With no value added, the line is the keyword alone, as for pictureSearch. The value is not
// cleared afterwards, so each statement needs its own StatementLine.
void StatementLine::Write(const char* keyword, int16 indentation, int16 blankLines) {
    *fStatus = WriteStatementLine(fValue.bytes, fValue.length, keyword, indentation, blankLines, fOut.fileRef,
                                  fOut.handle, *fStatus);
}

OSErr WritePathStatement(const DefinitionOutput& out, const char* path, bool forceQuotes, const char* keyword,
                         int16 indentation, OSErr status) {
    char value[kDefinitionLineSize];
    status = QuotePathValue(value, 1, forceQuotes ? 1 : 0, path, kDefinitionLineSize, status);
    return WriteStatementLine(value, static_cast<int32>(std::strlen(value)), keyword, indentation, 0,
                              out.fileRef, out.handle, status);
}

// ---- multi-line statements ----

OSErr WriteFieldNames(const RecordDefinition* definition, DefinitionValueBuffer* buffer, int16 indentation,
                      int16 fileRef, Handle handle, OSErr status) {
    if (status != noErr)
        return status;
    const FieldNameEntry* table = definition->fixed.fieldName;
    int32 count = 0;
    // The first empty name ends the table; entries behind a gap are not written.
    while (count < kMaxFieldNames && table[count].name[0] != 0)
        ++count;
    buffer->length = 0;
    for (int32 i = 0; i < count && status == noErr; ++i) {
        // Each item is built apart so that its length is known before a line is chosen for it.
        // Number 12 with the name Author gives 12:"Author" and, unless it is the last, a comma and
        // a blank: 13 bytes.
        DefinitionValueBuffer item;
        item.length = 0;
        Str255 number;
        TLWNumToString(table[i].number, number);
        TLWAppendCStringToPString(number, ":");
        char digits[16];
        TLWPStringToCString(digits, number);
        status = AppendWordToValue(&item, 1, digits, status);
        status = QuoteDefinitionValue(&item, 0, 1, table[i].name, status);
        if (i + 1 < count)
            status = AppendWordToValue(&item, 0, ", ", status);
        if (status != noErr)
            break;
        // With 72 bytes gathered, a 13-byte item would make 85, so the 72 go out first as a
        // continuation line without keyword or semicolon.
        if (buffer->length > 0 && buffer->length + item.length > kFieldNameLineWidth) {
            status = WriteStatementLine(buffer->bytes, buffer->length, nullptr, indentation, 0, fileRef,
                                        handle, status);
            buffer->length = 0;
        }
        // Always fits: either the buffer is empty and takes one item of the same capacity, or the
        // two together are within 80 bytes.
        std::memcpy(buffer->bytes + buffer->length, item.bytes, static_cast<size_t>(item.length));
        buffer->length += item.length;
    }
    // The last line is still in the buffer here and carries the keyword, whose semicolon ends the
    // statement for all the lines before it.
    return WriteStatementLine(buffer->bytes, buffer->length, "fieldName", indentation, 0, fileRef, handle,
                              status);
}

OSErr WriteHexBlobStatement(Ptr blob, DefinitionValueBuffer* buffer, int16 indentation, int16 fileRef,
                            Handle handle, const char* keyword, OSErr status) {
    static const char kDigits[] = "0123456789ABCDEF";
    // The quote opened here stays open over all the digit lines until the last line closes it. The
    // tabs that indent those lines therefore lie inside the quotes.
    status = WriteStatementLine("\"", 1, nullptr, indentation, 0, fileRef, handle, status);
    const int32 size = RuleSetBlobSize(blob);
    // Read as unsigned bytes, so that the shift below cannot yield a negative index into the
    // digits.
    const auto bytes = reinterpret_cast<const uint8*>(blob);
    // Takes 40 bytes a line: a blob of 100 bytes gives lines of 80, 80 and 40 digits. A size of 0
    // leaves just the two quote lines.
    for (int32 start = 0; start < size && status == noErr; start += kHexDigitsPerLine / 2) {
        const int32 end = start + kHexDigitsPerLine / 2 < size ? start + kHexDigitsPerLine / 2 : size;
        buffer->length = 0;
        for (int32 i = start; i < end; ++i) {
            // High half first: the byte 0x3F becomes 3F.
            buffer->bytes[buffer->length++] = static_cast<uint8>(kDigits[bytes[i] >> 4]);
            buffer->bytes[buffer->length++] = static_cast<uint8>(kDigits[bytes[i] & 0x0F]);
        }
        status = WriteStatementLine(buffer->bytes, buffer->length, nullptr, indentation, 0, fileRef, handle,
                                    status);
    }
    return WriteStatementLine("\"", 1, keyword, indentation, 0, fileRef, handle, status);
}

// ---- the definition ----

namespace {
// The status is this function's own copy, shared by reference with the helpers below and every
// StatementLine, so after the first failure the remaining statements run through without writing.
OSErr WriteDefinitionStatements(const RecordDefinition* definition, const DefinitionOutput& out,
                                DefinitionPasswords passwords, OSErr status) {
    const DefinitionFixedPart& fixed = definition->fixed;
    const int16 indent = 1;
    const auto text = [&](ConstStringPtr value, const char* keyword, bool forceQuotes = true) {
        StatementLine(out, &status).Text(value, forceQuotes).Write(keyword, indent);
    };
    // Leaves the whole statement out for an empty text, so it suits only fields that need no
    // statement to come back empty.
    const auto textWhenSet = [&](ConstStringPtr value, const char* keyword) {
        if (value[0] != 0)
            text(value, keyword);
    };
    const auto number = [&](int32 value, const char* keyword) {
        StatementLine(out, &status).Number(value).Write(keyword, indent);
    };
    // The flag is written before the text; the reader pops values from a stack and so meets the
    // text first, as ReadFlaggedText expects.
    const auto flagged = [&](const FlaggedStr255& value, const char* keyword) {
        StatementLine(out, &status).FlaggedText(value.on, value.text).Write(keyword, indent);
    };
    const auto flagged31 = [&](const FlaggedStr31& value, const char* keyword) {
        StatementLine(out, &status).FlaggedText(value.on, value.text).Write(keyword, indent);
    };
    const auto path = [&](const char* value, const char* keyword) {
        if (value[0] != 0)
            status = WritePathStatement(out, value, false, keyword, indent, status);
    };

    // Has to come first, because it opens the definition that the statements after it apply to.
    StatementLine(out, &status).Text(fixed.name).Write("recordDefinition", 0, 1);
    // Kept right behind the opening statement: a read fails with 108 unless a signature statement
    // ends within the first 8192 bytes. The pointer may be null, unlike the texts stored in the
    // fixed part.
    text(fixed.signature ? fixed.signature : PString(""), "signature", false);
    path(fixed.databasePath, "databasePath");
    path(fixed.databaseFullPath, "databaseFullPath");
    // Leaving passwords out drops the two password statements entirely; the user ids are written
    // regardless.
    const bool withPasswords = passwords == kWritePasswords;
    textWhenSet(fixed.odbcDataSourceName, "odbcDataSourceName");
    textWhenSet(fixed.odbcUserId, "odbcUserId");
    if (withPasswords)
        textWhenSet(fixed.odbcPassword, "odbcPassword");
    // A new definition has a default source name and field delimiter, so an empty one is written to
    // come back empty.
    text(fixed.httpDataSourceName, "httpDataSourceName");
    textWhenSet(fixed.httpUserId, "httpUserId");
    if (withPasswords)
        textWhenSet(fixed.httpPassword, "httpPassword");
    number(fixed.lastUpdate, "lastUpdate");
    // The same test that ends the count in WriteFieldNames, so that function has at least one name
    // to write here.
    if (fixed.fieldName[0].name[0] != 0) {
        DefinitionValueBuffer buffer;
        status = WriteFieldNames(definition, &buffer, indent, out.fileRef, out.handle, status);
    }
    textWhenSet(fixed.keyField, "keyField");
    StatementLine(out, &status).Flag(fixed.useKeyfieldCase).Write("useKeyfieldCase", indent);
    flagged(fixed.sqlPrologue, "sqlPrologue");
    flagged(fixed.sqlEpilogue, "sqlEpilogue");
    flagged(fixed.sqlRowCount, "sqlRowCount");
    flagged(fixed.reqPrologue, "reqPrologue");
    flagged(fixed.reqEpilogue, "reqEpilogue");
    flagged(fixed.reqRowCount, "reqRowCount");
    number(fixed.dataAccessMode, "dataAccessMode");
    number(fixed.dataType, "dataType");
    number(fixed.fileType, "fileType");
    text(fixed.fDelimiter, "fDelimiter");
    flagged31(fixed.textQualifier, "textQualifier");
    flagged31(fixed.vtTranslation, "vtTranslation");
    // Four values in one statement. Popped in reverse, they reach the reader as import text,
    // import flag, export text, export flag, so swapping the pairs would exchange the two tables.
    StatementLine(out, &status)
        .FlaggedText(fixed.transTableExport.on, fixed.transTableExport.text)
        .FlaggedText(fixed.transTableImport.on, fixed.transTableImport.text)
        .Write("transTable", indent);
    // The second set is written before the first, so the reader, popping from the end, gets the
    // first set's text and flag before the second's.
    StatementLine(out, &status)
        .FlaggedText(fixed.bsrSetSecond.on, fixed.bsrSetSecond.text)
        .FlaggedText(fixed.bsrSetFirst.on, fixed.bsrSetFirst.text)
        .Write("bsrSet", indent);
    flagged31(fixed.ruleSet, "ruleSet");
    DefinitionValueBuffer buffer;
    if (definition->ruleSetData)
        status = WriteHexBlobStatement(definition->ruleSetData, &buffer, indent, out.fileRef, out.handle,
                                       "ruleSetData", status);
    // Written for every definition, whereas ruleSetData appears only when there is data. Both can
    // share the buffer because it is emptied for each digit line.
    status = WriteHexBlobStatement(fixed.ruleSetData2, &buffer, indent, out.fileRef, out.handle,
                                   "ruleSetData2", status);
    number(fixed.osType, "osType");
    // Turns the reader to the picture search, whose own statements follow one tab deeper; the
    // definition's plain statements therefore all stand before it.
    StatementLine(out, &status).Write("pictureSearch", indent);
    StatementLine(out, &status).Flag(fixed.pictureSearch.enable).Write("enable", indent + 1);
    if (fixed.pictureSearch.searchPath[0] != 0)
        status =
            WritePathStatement(out, fixed.pictureSearch.searchPath, true, "searchPath", indent + 1, status);
    StatementLine(out, &status).Flag(fixed.pictureSearch.subDirs).Write("subDirs", indent + 1);
    return WriteBlankLine(out, status);
}
} // namespace

OSErr WriteRecordDefinition(const RecordDefinition* definition, int16 fileRef, Handle handle,
                            DefinitionPasswords passwords, OSErr status) {
    if (status != noErr)
        return status;
    if (handle) {
        // Nothing is lost by overwriting the staging area, since FlushStaging freed its block at
        // the end of the previous write.
        gStaging = HandleStaging{};
        gStaging.handle = handle;
    }
    const DefinitionOutput out{fileRef, handle};
    status = WriteDefinitionStatements(definition, out, passwords, status);
    // The sub-records get the same handle, so their lines are staged behind the definition's and
    // keep their order.
    status = WriteDefinitionSubRecords(definition, out, status);
    status = WriteBlankLine(out, status);
    // Reached after a failure as well, which the staging depends on to be freed. Until this point
    // the caller's handle has not changed.
    return handle ? FlushStaging(status) : status;
}
