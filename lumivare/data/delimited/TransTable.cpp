#include "data/delimited/TransTable.h"

#include "IDFile.h"
#include "PMString.h"
#include "TextEncoding.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWReplacingFile.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWTextConversions.h"

#include <cstring>
#include <string>

// A table file is 8-bit text, read without any encoding conversion:
// - lines end at CR, at LF or at the pair CR LF; the last line needs no line end;
// - an empty line is skipped, and so is a line whose first byte is ";" (a comment, of any length);
// - any other line holds at most 255 bytes; trimmed of blanks (TLWIsBlankByte) it is "from",
//   "from<tab>" or "from<tab>to", split at the last tab;
// - a value is 1 to 3 decimal digits up to 255, "$" and two hexadecimal digits, or "<", one byte, ">"
//   (whatever follows the ">" is ignored);
// - "from<tab>to" replaces byte from by byte to, "from" alone deletes it; later lines win.
namespace {
constexpr char kErrorReadingTransTableKey[] = "0x1B9E00kLVTRErrorReadingTransTable";
constexpr char kTemplateFileName[] = "Standard Template.txt";
constexpr uint8 kTab = 9;
constexpr uint8 kLF = 10;
constexpr uint8 kCR = 13;

// The header of "Standard Template.txt"; 256 lines "i<tab>i" follow it.
constexpr char kTemplateHeader[] = "; Standard Template\r\n"
                                   ";\r\n"
                                   "; A character translation table that maps all 256 byte values\r\n"
                                   "; one to one. Copy this file to start a new table, give the\r\n"
                                   "; copy the table's name, and change the lines of the bytes to\r\n"
                                   "; convert. Leave this file itself as it is.\r\n"
                                   ";\r\n"
                                   "; On each line the incoming value is on the left and the\r\n"
                                   "; converted value on the right, with a tab between them.\r\n"
                                   "; Write a value in decimal or as \"$\" and two hexadecimal\r\n"
                                   "; digits: 65 or $41 is the letter A.\r\n"
                                   "; A line with the incoming value alone deletes that byte.\r\n"
                                   "; A line beginning with \";\" is a comment.\r\n"
                                   ";\r\n"
                                   "; Tables are kept in the folder \"TransTable\" in the folder\r\n"
                                   "; \"Lumivare\" of the \"Talvern\" folder of your settings.\r\n"
                                   "; A record definition names its import table, applied to\r\n"
                                   "; the data read, and its export table.\r\n"
                                   ";\r\n"
                                   "; Incoming value, tab, converted value:\r\n"
                                   ";\r\n"
                                   ";\r\n"
                                   ";\r\n"
                                   ";\r\n";
// With the 2084 bytes of the 256 mapping lines the template is 2930 bytes.
static_assert(sizeof(kTemplateHeader) - 1 == 846, "the template's header is 24 lines of 846 bytes");

struct LoadedTransTable {
    uint8 map[256];  // the replacement of each byte value
    uint8 keep[256]; // 0: the byte is deleted
    Str255 name;     // empty: no table, translation does nothing
    uint32 fileDate; // the file's modification date when loaded; 0 when it was missing
};

LoadedTransTable ResetState() {
    LoadedTransTable table{};
    for (int32 i = 0; i < 256; ++i) {
        table.map[i] = static_cast<uint8>(i);
        table.keep[i] = 1;
    }
    return table;
}

LoadedTransTable gImportTable = ResetState();
LoadedTransTable gExportTable = ResetState();

bool SamePString(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void CopyNameOrEmpty(StringPtr destination, ConstStringPtr name) {
    destination[0] = 0;
    if (name)
        TLWCopyPString(destination, name);
}

int32 HexDigitValue(uint8 byte) {
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    return -1;
}

// One value of a line, in any of its three forms.
bool ParseTableValue(const uint8* text, int32 length, uint8* value) {
    if (length >= 3 && text[0] == '<' && text[2] == '>') {
        *value = text[1];
        return true;
    }
    if (length > 0 && text[0] == '$') {
        Str255 hex;
        hex[0] = static_cast<uint8>(length > 255 ? 255 : length);
        std::memcpy(hex + 1, text, hex[0]);
        return ParseHexByte(hex, value) == 0;
    }
    if (length < 1 || length > 3)
        return false;
    int32 decimal = 0;
    for (int32 i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        decimal = decimal * 10 + (text[i] - '0');
    }
    if (decimal > 255)
        return false;
    *value = static_cast<uint8>(decimal);
    return true;
}

// Lines of a table file, read in pieces. A line longer than a Pascal string is reported as such
// rather than cut, so that it can be refused instead of read as some other line.
class TableLineReader {
public:
    explicit TableLineReader(int16 refNum) : fRefNum(refNum) {}

    // 0 with `*gotLine` false at the end of the file; a read failure's code.
    OSErr NextLine(StringPtr line, bool* overlong, bool* gotLine) {
        line[0] = 0;
        *overlong = false;
        *gotLine = false;
        bool anyByte = false;
        for (;;) {
            if (fAt == fCount) {
                const OSErr status = Refill();
                if (status != noErr)
                    return status;
                if (fCount == 0) {
                    *gotLine = anyByte;
                    return noErr;
                }
            }
            const uint8 byte = fBuffer[fAt++];
            // An LF right after a CR ends no second line, even across two pieces.
            const bool afterCR = fAfterCR;
            fAfterCR = false;
            if (byte == kLF && afterCR)
                continue;
            if (byte == kCR || byte == kLF) {
                fAfterCR = byte == kCR;
                *gotLine = true;
                return noErr;
            }
            anyByte = true;
            if (line[0] == 255)
                *overlong = true;
            else
                line[++line[0]] = byte;
        }
    }

private:
    OSErr Refill() {
        fAt = 0;
        fCount = sizeof(fBuffer);
        return TLWReadFile(fRefNum, fBuffer, &fCount, nullptr, noErr);
    }

    int16 fRefNum;
    uint8 fBuffer[4096];
    int32 fCount = 0;
    int32 fAt = 0;
    bool fAfterCR = false;
};

// Parses the file into `table`. kTransTableFailed when it cannot be opened or read; otherwise 0, with
// `*errorLine` the number of the first line that does not parse (0 when none).
int16 ParseTableFile(const char* path, LoadedTransTable* table, int32* errorLine) {
    *errorLine = 0;
    int16 refNum = 0;
    if (TLWOpenFile(path, kTLWPermissionRead, &refNum, nullptr, noErr) != noErr)
        return kTransTableFailed;
    TableLineReader reader(refNum);
    Str255 line;
    int32 lineNumber = 0;
    int16 result = 0;
    for (;;) {
        bool overlong = false, gotLine = false;
        if (reader.NextLine(line, &overlong, &gotLine) != noErr) {
            result = kTransTableFailed;
            break;
        }
        if (!gotLine)
            break;
        ++lineNumber;
        if (line[0] == 0 || line[1] == ';')
            continue;
        uint8 from = 0, to = 0, hasTo = 0;
        if (overlong || ParseTransTableLine(line, &from, &to, &hasTo) != 0) {
            *errorLine = lineNumber;
            break;
        }
        table->map[from] = to;
        table->keep[from] = hasTo;
    }
    TLWCloseFile(refNum);
    return result;
}

void ShowTableSyntaxError(ConstStringPtr name, int32 lineNumber) {
    PMString tableName;
    TLWPlatformPStringToPMString(tableName, name, 0);
    PMString line("", PMString::kNoTranslate);
    line.AppendNumber(lineNumber);
    ShowErrorByKeyWithArgs(kErrorReadingTransTableKey, &tableName, &line, nullptr);
}

// A table that cannot be read, or reads with a syntax error, leaves the table in use before as it
// was, under its own name: a later load of the broken table reads its file again.
int16 LoadTable(LoadedTransTable& table, ConstStringPtr name) {
    Str255 wanted;
    CopyNameOrEmpty(wanted, name);
    char path[kTransTablePathSize] = "";
    int16 result = kTransTableFound;
    uint32 date = 0;
    if (wanted[0]) {
        result = GetTransTableFolder(wanted, path, nullptr);
        if (result == kTransTableFound && TLWGetModificationDate(path, &date) != 0)
            date = 0;
    }
    if (SamePString(wanted, table.name) && date == table.fileDate)
        return result;
    if (!wanted[0] || result != kTransTableFound) {
        table = ResetState();
        TLWCopyPString(table.name, wanted);
        return result;
    }

    LoadedTransTable parsed = ResetState();
    int32 errorLine = 0;
    if (ParseTableFile(path, &parsed, &errorLine) != 0)
        return kTransTableFailed;
    if (errorLine) {
        ShowTableSyntaxError(wanted, errorLine);
        return 0;
    }
    TLWCopyPString(parsed.name, wanted);
    parsed.fileDate = date;
    table = parsed;
    return 0;
}

void ApplyTable(const LoadedTransTable& table, uint8* bytes, int32* length) {
    if (!table.name[0] || !bytes || !length || *length <= 0)
        return;
    int32 written = 0;
    for (int32 i = 0; i < *length; ++i) {
        const uint8 byte = bytes[i];
        if (table.keep[byte])
            bytes[written++] = table.map[byte];
    }
    *length = written;
}

// The template text as the host's string table gives it (a localised version when one is there).
std::string StandardTemplateText() {
    std::string text = kTemplateHeader;
    for (int32 i = 0; i < 256; ++i)
        text += std::to_string(i) + "\t" + std::to_string(i) + "\r\n";
    PMString translated(text.c_str());
    translated.Translate();
    return translated.GetPlatformString();
}

} // namespace

int16 GetTransTableFolder(ConstStringPtr name, char* path, uint8* created) {
    IDFile folder;
    bool16 folderCreated = kFalse;
    GetTranslationTablesFolder(folder, &folderCreated);
    if (created)
        *created = folderCreated ? 1 : 0;
    if (path)
        path[0] = 0;
    if (folder.empty())
        return kTransTableMissing;
    const bool named = name && name[0];
    std::string file = folder.GetPath();
    if (named) {
        const std::string platformName(reinterpret_cast<const char*>(name + 1), name[0]);
        const std::string utf8Name = host::UTF16ToUTF8(host::PlatformToUTF16(platformName));
        IDFile table = folder;
        table.Append(MakeSafeFileNameComponent(utf8Name));
        file = table.GetPath();
    }
    // A path cut to the buffer would name some other file.
    if (file.size() >= static_cast<size_t>(kTransTablePathSize))
        return kTransTableMissing;
    if (path)
        TLWCopyTextToCString(path, kTransTablePathSize, file.data(), file.size());
    const bool exists = named ? TLWFileExists(file.c_str()) : folder.IsDirectory();
    return exists ? kTransTableFound : kTransTableMissing;
}

OSErr WriteStandardTransTableTemplate(OSErr status) {
    // With a failure pending the folder is not even made, so that a later start still finds it new
    // and writes the template.
    if (status != noErr)
        return status;
    char folder[kTransTablePathSize];
    uint8 created = 0;
    GetTransTableFolder(nullptr, folder, &created);
    if (!created || !folder[0])
        return status;
    std::string folderPath = folder;
    if (folderPath.back() != TLWGetDirectorySeparator())
        folderPath += TLWGetDirectorySeparator();
    // The folder is new: a template found there was put by someone else, and stays.
    const std::string text = StandardTemplateText();
    TLWReplacingFile file;
    return file.WriteWhole(folderPath + kTemplateFileName, text.data(), text.size(),
                           TLWReplacingFile::kNewFileOnly);
}

int16 LoadTransTable(ConstStringPtr name) {
    return LoadTable(gImportTable, name);
}

int16 LoadExportTransTable(ConstStringPtr name) {
    return LoadTable(gExportTable, name);
}

void ApplyTransTable(uint8* bytes, int32* length) {
    ApplyTable(gImportTable, bytes, length);
}

void ApplyExportTransTable(uint8* bytes, int32* length) {
    ApplyTable(gExportTable, bytes, length);
}

void ResetTransTable() {
    gImportTable = ResetState();
}

void ResetExportTransTable() {
    gExportTable = ResetState();
}

int16 ParseTransTableLine(ConstStringPtr line, uint8* from, uint8* to, uint8* hasTo) {
    uint8 ignored = 0;
    from = from ? from : &ignored;
    to = to ? to : &ignored;
    hasTo = hasTo ? hasTo : &ignored;
    *from = *to = *hasTo = 0;
    if (!line)
        return -1;
    Str255 trimmed;
    TLWCopyPString(trimmed, line);
    TLWTrimPString(trimmed);
    const uint8* text = trimmed + 1;
    const int32 length = trimmed[0];
    if (length == 0)
        return -1;
    int32 tab = -1;
    for (int32 i = 0; i < length; ++i)
        if (text[i] == kTab)
            tab = i;
    if (tab < 0)
        return ParseTableValue(text, length, from) ? 0 : -1;
    if (tab == 0 || !ParseTableValue(text, tab, from))
        return -1;
    const int32 toLength = length - tab - 1;
    if (toLength == 0)
        return 0;
    *hasTo = 1;
    return ParseTableValue(text + tab + 1, toLength, to) ? 0 : -1;
}

int16 ParseHexByte(ConstStringPtr text, uint8* value) {
    if (!text || text[0] != 3 || text[1] != '$')
        return -1;
    const int32 high = HexDigitValue(text[2]);
    const int32 low = HexDigitValue(text[3]);
    if (high < 0 || low < 0)
        return -1;
    if (value)
        *value = static_cast<uint8>(high * 16 + low);
    return 0;
}

OSErr GetTransTablePathString(ConstStringPtr name, char** path, OSErr status) {
    if (status != noErr || !path)
        return status;
    *path = nullptr;
    char found[kTransTablePathSize];
    std::string platformPath;
    if (name && name[0] && GetTransTableFolder(name, found, nullptr) == kTransTableFound)
        platformPath = PMString::FromUTF8(found, PMString::kNoTranslate).GetPlatformString();
    return TLWAssignCString(path, platformPath.c_str()) == 0 ? noErr : memFullErr;
}
