// Quick setup's detection over the bytes of a data file. The buffer is outside input of any bytes: every
// scan stays within its length, and the names it yields are at most 1500, cleaned and unique.
#include "ui/dialogs/sources/LVTRQuickSetup.h"

#include "foundation/interfaces/LVTRProgress.h"
#include "merge/MergeHelpers.h"
#include "portability/TLWEncodingDetector.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTextConversions.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {
constexpr uint8 kCR = 0x0D;
constexpr uint8 kLF = 0x0A;
constexpr char kDoubleQuote = '"';
constexpr char kSingleQuote = '\'';
constexpr char kEmptyFieldNameKey[] = "0x1B9C00kLVTRQuickSetupEmptyFieldNameKey";
constexpr char kQualifierProgressKey[] = "0x1B9E00kLVTRProgressSearchingForTextQualifiers";

bool IsRecordBreak(uint8 byte, char delimiter) {
    return byte == static_cast<uint8>(delimiter) || byte == kCR || byte == kLF;
}

// Names are compared as the definition will keep them, cut to 31 characters and ASCII case ignored, so
// that two long names that differ only past the cut do not become one field.
std::string NameKey(ConstStringPtr name) {
    std::string key(reinterpret_cast<const char*>(name + 1), name[0] < 31 ? name[0] : 31);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

void SetPString(StringPtr destination, const std::string& text) {
    const size_t length = text.size() < kQuickSetupNameLimit ? text.size() : kQuickSetupNameLimit;
    destination[0] = static_cast<uchar>(length);
    std::memcpy(destination + 1, text.data(), length);
}

// The quote counts of one kind: how many quoted fields it closed over the buffer.
int32 CountClosedFields(const uint8* buffer, int32 length, char delimiter, char quote, int32* progress,
                        int32 progressStep) {
    const uint8 q = static_cast<uint8>(quote);
    int32 closed = 0;
    bool inField = false;
    bool previousWasQuote = false; // a quote of the field's text, not its opening one
    for (int32 i = 0; i < length; ++i) {
        if (progress && progressStep > 0 && i % progressStep == 0 && i > 0) {
            *progress = static_cast<int32>(static_cast<int64_t>(i) * 100 / length);
            UpdateProgressByKey(kQualifierProgressKey, static_cast<int16>(*progress > 0 ? *progress : 1), 1,
                                0, 0, 1);
        }
        const uint8 byte = buffer[i];
        if (!inField) {
            if (byte == q && (i == 0 || IsRecordBreak(buffer[i - 1], delimiter))) {
                inField = true;
                previousWasQuote = false;
            }
            continue;
        }
        if (byte != q) {
            previousWasQuote = false;
            continue;
        }
        const bool last = i + 1 == length;
        if (last || (IsRecordBreak(buffer[i + 1], delimiter) && !previousWasQuote)) {
            ++closed;
            inField = false;
            previousWasQuote = false;
            continue;
        }
        // A doubled quote stands for one quote of the text and keeps the field open.
        previousWasQuote = !previousWasQuote;
    }
    return closed;
}
} // namespace

void InitQuickSetupBlock(QuickSetupBlock* block, const char* dataFilePath) {
    TLWZeroBytes(block, sizeof *block);
    block->fieldDelimiter = '\t';
    block->textQualifier = kDoubleQuote;
    block->recordDelimiter = kQuickSetupCR;
    block->detectRecordDelimiter = 1;
    if (dataFilePath) {
        const std::string path(dataFilePath);
        TLWCopyTextToCString(block->dataFilePath, sizeof block->dataFilePath, path.data(),
                             UTF8CutLength(path, sizeof block->dataFilePath - 1));
    }
}

int32 FindFirstDataByte(const uint8* buffer, int32 length) {
    if (buffer && length >= 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF)
        return 3;
    return 0;
}

void DetectRecordDelimiter(const uint8* buffer, int32 length, int16* value) {
    if (!buffer || !value)
        return;
    for (int32 i = FindFirstDataByte(buffer, length); i < length; ++i) {
        if (buffer[i] == kCR) {
            *value = i + 1 < length && buffer[i + 1] == kLF ? kQuickSetupCRLF : kQuickSetupCR;
            return;
        }
        if (buffer[i] == kLF) {
            *value = kQuickSetupLF;
            return;
        }
    }
}

bool ReadHeaderLine(const uint8* buffer, int32 length, int16 recordDelimiter, int32* start,
                    int32* lineLength) {
    const int32 first = FindFirstDataByte(buffer, length);
    if (!buffer || first >= length)
        return false;
    int32 end = length;
    for (int32 i = first; i < length; ++i) {
        const bool crlf = buffer[i] == kCR && i + 1 < length && buffer[i + 1] == kLF;
        if ((recordDelimiter == kQuickSetupCRLF && crlf) ||
            (recordDelimiter == kQuickSetupCR && buffer[i] == kCR) ||
            (recordDelimiter == kQuickSetupLF && buffer[i] == kLF && (i == first || buffer[i - 1] != kCR))) {
            end = i;
            break;
        }
    }
    *start = first;
    *lineLength = end - first;
    return true;
}

char DetectFieldDelimiter(const uint8* line, int32 length) {
    int32 spaces = 0;
    int32 semicolons = 0;
    int32 carets = 0;
    bool comma = false;
    for (int32 i = 0; i < length; ++i) {
        switch (line[i]) {
        case '\t':
            return '\t';
        case ',':
            comma = true;
            break;
        case ' ':
            ++spaces;
            break;
        case ';':
            ++semicolons;
            break;
        case '^':
            ++carets;
            break;
        default:
            break;
        }
    }
    if (comma)
        return ',';
    if (semicolons > spaces)
        return carets > semicolons ? '^' : ';';
    return carets > spaces ? '^' : '\t';
}

char DetectTextQualifier(const uint8* buffer, int32 length, char delimiter) {
    if (!buffer || length <= 0)
        return 0;
    int32 progress = 0;
    UpdateProgressByKey(kQualifierProgressKey, 0, 1, 0, 0, 1);
    // Each of the two scans reports its half of the bar's movement through the same tenths.
    const int32 step = length >= 10 ? length / 10 : 0;
    const int32 doubles = CountClosedFields(buffer, length, delimiter, kDoubleQuote, &progress, step);
    const int32 singles = CountClosedFields(buffer, length, delimiter, kSingleQuote, nullptr, 0);
    UpdateProgressByKey(kQualifierProgressKey, -1, 1, 0, 0, 1);
    if (singles > doubles)
        return kSingleQuote;
    return doubles > 0 ? kDoubleQuote : 0;
}

namespace {
// The names the rows hold, as they are compared, and for each repeated name the lowest number not yet
// found taken: kept over one header, so that a header of one name repeated costs what it holds rather
// than its square.
struct TakenFieldNames {
    std::unordered_set<std::string> keys;
    std::unordered_map<std::string, int32> nextNumber;
};

// Cleans a header name in place for the row at `position` (1-based) and makes it unique among the rows,
// ASCII case ignored; the name it ends with is taken from then on.
void MakeFieldNameUnique(StringPtr name, char qualifier, int32 position, TakenFieldNames* taken) {
    TLWTrimPString(name);
    for (int32 i = 1; i <= name[0]; ++i)
        if (TLWIsForbiddenNameChar(name[i]))
            name[i] = '_';
    const bool onlyQualifier = qualifier != 0 && name[0] == 1 && name[1] == static_cast<uchar>(qualifier);
    const bool twoQuotes = name[0] == 2 && name[1] == kDoubleQuote && name[2] == kDoubleQuote;
    if (name[0] == 0 || onlyQualifier || twoQuotes) {
        PMString empty(kEmptyFieldNameKey);
        empty.Translate();
        empty.AppendNumber(position);
        SetPString(name, empty.GetUTF8String());
    }
    std::string key = NameKey(name);
    if (taken->keys.count(key) != 0) {
        // A name the header repeats takes the first free number; the base is cut so that both fit a
        // field name of 31 characters. Numbers below the one kept for the base were all found taken,
        // and stay so. The loop ends: fewer than 1500 rows can take the numbers.
        Str255 base;
        TLWCopyPString(base, name);
        int32& number = taken->nextNumber.emplace(key, 1).first->second;
        for (;; ++number) {
            const std::string digits = std::to_string(number);
            const int32 room = 31 - static_cast<int32>(digits.size());
            const int32 baseLength = base[0] < room ? base[0] : room;
            std::string candidate(reinterpret_cast<const char*>(base + 1), static_cast<size_t>(baseLength));
            candidate += digits;
            SetPString(name, candidate);
            key = NameKey(name);
            if (taken->keys.count(key) == 0)
                break;
        }
    }
    taken->keys.insert(std::move(key));
}
} // namespace

void SplitFieldNames(const uint8* line, int32 length, char delimiter, char qualifier, int16 encoding,
                     QuickSetupFields* fields) {
    TakenFieldNames taken;
    for (const QuickSetupRow& row : fields->rows)
        taken.keys.insert(NameKey(row.name));
    std::string name;
    bool quoted = false;
    auto endName = [&]() {
        if (static_cast<int32>(fields->rows.size()) >= kQuickSetupMaxFields) {
            fields->warning = kQuickSetupTooManyFields;
            name.clear();
            return;
        }
        QuickSetupRow row;
        SetPString(row.name, name);
        name.clear();
        if (encoding == kQuickSetupEncodingUTF8)
            TLWComposeDiacriticsInPString(row.name);
        if (row.name[0] > 0 && row.name[1] == '@') {
            row.picture = 1;
            std::memmove(row.name + 1, row.name + 2, row.name[0] - 1);
            --row.name[0];
        }
        MakeFieldNameUnique(row.name, qualifier, static_cast<int32>(fields->rows.size()) + 1, &taken);
        fields->rows.push_back(row);
    };
    for (int32 i = 0; i < length; ++i) {
        const char c = static_cast<char>(line[i]);
        if (qualifier != 0 && c == qualifier) {
            // A doubled qualifier inside a quoted name stands for one qualifier character.
            if (quoted && i + 1 < length && static_cast<char>(line[i + 1]) == qualifier) {
                if (name.size() < kQuickSetupNameLimit)
                    name.push_back(c);
                ++i;
                continue;
            }
            quoted = !quoted;
            continue;
        }
        if (!quoted && c == delimiter) {
            endName();
            continue;
        }
        if (name.size() < kQuickSetupNameLimit)
            name.push_back(c);
    }
    endName();
}

void DetectQuickSetup(const uint8* buffer, int32 length, uint8 initial, QuickSetupBlock* block,
                      QuickSetupFields* fields) {
    fields->rows.clear();
    fields->warning = kQuickSetupNoWarning;
    if (!buffer || length < 0)
        length = 0;
    switch (DetectTextEncoding(nullptr, buffer, static_cast<uint64>(length))) {
    case kTextEncodingUTF8BOM:
    case kTextEncodingUTF8:
        block->encoding = kQuickSetupEncodingUTF8;
        break;
    case kTextEncodingUTF16LEBOM:
    case kTextEncodingUTF16LE:
    case kTextEncodingUTF16BEBOM:
    case kTextEncodingUTF16BE:
        break;
    default:
        block->encoding = kQuickSetupEncodingPlatform;
        break;
    }
    if (initial || block->detectRecordDelimiter)
        DetectRecordDelimiter(buffer, length, &block->recordDelimiter);
    int32 start = 0;
    int32 lineLength = 0;
    if (!ReadHeaderLine(buffer, length, block->recordDelimiter, &start, &lineLength))
        return;
    const uint8* line = buffer + start;
    if (initial) {
        block->fieldDelimiter = DetectFieldDelimiter(line, lineLength);
        block->textQualifier = DetectTextQualifier(buffer + start, length - start, block->fieldDelimiter);
    }
    SplitFieldNames(line, lineLength, block->fieldDelimiter, block->textQualifier, block->encoding, fields);
}
