/*
 * Compares the start of a delimited data file with the definition that reads it, and raises an
 * alert for each mismatch found. The warning routine reads one block from the file, closes it, and
 * hands the bytes to the check, which works on memory alone and returns its findings as bit flags.
 * For the header test, the check splits the first line with the definition's own delimiter and
 * qualifier and compares the pieces with its field names. No state is kept between calls.
 */
#include "data/delimited/DataFileStartCheck.h"

#include "PMString.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWFileLayer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr char kCrLfWarningKey[] = "0x1B9E00kLVTRDataFileCrLfWarningKey";
constexpr char kHeaderWarningKey[] = "0x1B9E00kLVTRDataFileHeaderWarningKey";

constexpr int16 kOsTypeLF = 2;
constexpr int16 kDelimitedFile = 0;

std::string PText(const uint8* text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string FieldDelimiter(const DefinitionFixedPart& fixed) {
    switch (static_cast<int16>(fixed.fileType)) {
    case 0:
        return "\t";
    case 1:
        return ",";
    case 2:
        return " ";
    case 3:
        return ";";
    case 4:
        return "^";
    default:
        return PText(fixed.fDelimiter);
    }
}

// The line's fields, each without blanks around it and without the qualifier that encloses it.
std::vector<std::string> SplitHeader(const std::string& line, const std::string& delimiter, char qualifier) {
    std::vector<std::string> fields;
    // An empty delimiter would be found at every start without moving it forward, so the loop
    // below would never end; the whole line counts as one field instead.
    if (delimiter.empty())
        return {line};
    size_t start = 0;
    while (true) {
        const size_t at = line.find(delimiter, start);
        std::string field = line.substr(start, at == std::string::npos ? std::string::npos : at - start);
        const size_t first = field.find_first_not_of(" \t");
        const size_t last = field.find_last_not_of(" \t");
        // Blanks go before the qualifier is looked for, so with a comma and a double quote the
        // line ' "Name" , Zip' gives Name and Zip, while blanks inside the qualifiers stay. A
        // field of blanks alone becomes empty.
        field = first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
        // The size test keeps a lone qualifier, which is both first and last character, from being
        // taken for a pair.
        if (qualifier && field.size() >= 2 && field.front() == qualifier && field.back() == qualifier)
            field = field.substr(1, field.size() - 2);
        fields.push_back(field);
        if (at == std::string::npos)
            return fields;
        start = at + delimiter.size();
    }
}
} // namespace

int32 CheckDataFileStart(const RecordDefinition* definition, const uint8* bytes, int32 count,
                         bool headerLine) {
    if (!definition || !bytes || count <= 0)
        return 0;
    const DefinitionFixedPart& fixed = definition->fixed;
    int32 findings = 0;
    int32 lineFeeds = 0;
    bool everyCrLf = true;
    for (int32 i = 0; i < count; ++i)
        if (bytes[i] == '\n') {
            ++lineFeeds;
            // One bare line feed settles it for the whole block: "a\r\nb\n" ends with two line
            // feeds and false. A line feed at the very first byte counts as bare.
            everyCrLf = everyCrLf && i > 0 && bytes[i - 1] == '\r';
        }
    if (lineFeeds == 0)
        return 0;
    if (static_cast<int16>(fixed.osType) == kOsTypeLF && everyCrLf)
        findings |= kDataStartCrLfUnderLf;

    bool anyName = false;
    // A definition without any field name could never match a header, so the header test is
    // skipped for it.
    for (const FieldNameEntry& entry : fixed.fieldName)
        anyName = anyName || entry.name[0] > 0;
    if (headerLine && anyName) {
        // The search cannot come back null, because at least one line feed was counted above.
        const uint8* end = static_cast<const uint8*>(std::memchr(bytes, '\n', static_cast<size_t>(count)));
        std::string line(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A UTF-8 byte order mark left in place would become part of the first field and keep it
        // from matching its name.
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        const char qualifier = fixed.textQualifier.on && fixed.textQualifier.text[0] > 0
                                   ? static_cast<char>(fixed.textQualifier.text[1])
                                   : '\0';
        bool matched = false;
        // One exact, case-sensitive match anywhere in the line is enough, whatever the column
        // order. Empty name entries are passed over, so an empty header field matches nothing.
        for (const std::string& field : SplitHeader(line, FieldDelimiter(fixed), qualifier))
            for (const FieldNameEntry& entry : fixed.fieldName)
                matched = matched || (entry.name[0] > 0 && field == PText(entry.name));
        if (!matched)
            findings |= kDataStartHeaderUnmatched;
    }
    return findings;
}

int32 WarnAboutDataFileStart(const RecordDefinition* definition, bool headerLine) {
    if (!definition || static_cast<int16>(definition->fixed.dataAccessMode) != kDelimitedFile)
        return 0;
    const DefinitionFixedPart& fixed = definition->fixed;
    // The length is bounded by the field's size, so a path that fills it without a terminating
    // null is still read within bounds.
    const std::string path(fixed.databaseFullPath, strnlen(fixed.databaseFullPath, kDefinitionPathSize));
    int16 refNum = 0;
    if (path.empty() || TLWOpenFile(path.c_str(), kTLWPermissionRead, &refNum, nullptr, noErr) != noErr)
        return 0;
    std::vector<uint8> bytes(kDataStartCheckSize);
    int32 count = kDataStartCheckSize;
    const OSErr read = TLWReadFile(refNum, bytes.data(), &count, nullptr, noErr);
    TLWCloseFile(refNum);
    // A file shorter than the buffer reports its end; what was read is still checked.
    if (read != noErr && count <= 0)
        return 0;
    const int32 findings = CheckDataFileStart(definition, bytes.data(), count, headerLine);
    const PMString file(path.c_str(), PMString::kNoTranslate);
    if (findings & kDataStartCrLfUnderLf)
        ShowErrorByKeyWithArgs(kCrLfWarningKey, &file, nullptr, nullptr);
    if (findings & kDataStartHeaderUnmatched)
        ShowErrorByKeyWithArgs(kHeaderWarningKey, &file, nullptr, nullptr);
    return findings;
}
