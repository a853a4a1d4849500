/*
 * Builds the paths of the plug-in's folders from two starting points, the preferences root and the
 * application side, and proves by writing a real file that the root tree can be written to. The
 * Index Files and TransTable getters share one helper that makes the missing levels, while the
 * options getters just build paths and the start-up cleanup leaves missing folders unmade. The
 * tree check calls the write test folder by folder and turns a failure into an alert. The rest
 * stands apart: file-name escaping, path splitting, file comparison, text reading, the error log
 * and small string helpers.
 */
#include "foundation/messages/LVTRFolders.h"

#include "CAlert.h"
#include "FileUtils.h"
#include "InterruptedSaves.h"
#include "TextEncoding.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPrefsFile.h"
#include "portability/TLWPrefsRoot.h"
#include "portability/TLWSystemUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <sys/stat.h>

namespace {
constexpr char kProductFolderName[] = "Lumivare";
constexpr char kIndexFilesFolderName[] = "Index Files";
constexpr char kTransTableFolderName[] = "TransTable";
constexpr char kOptionsFolderName[] = "Options";
constexpr char kVDPOptionsFolderName[] = "VDP";
constexpr char kCatalogOptionsFolderName[] = "Catalog";
constexpr char kCustomOptionsFolderName[] = "Custom";

constexpr char kTestFileName[] = "TLWTestFile.txt";
constexpr char kTestFileText[] =
    "This is a test file, used to verify create and write capability for this folder.";
// The sizeof counts the closing NUL, so 1 is taken off here and again where the test writes the
// text. Changing the text stops the build until this number is changed as well.
static_assert(sizeof(kTestFileText) - 1 == 80, "the write test writes 80 bytes");
constexpr uint32 kTestFileCreator = 0x74747874; // 'ttxt'
constexpr uint32 kTestFileType = 0x54455854;    // 'TEXT'

constexpr char kUnableToWriteKey[] = "0x1DB400kLVTRUnableToWriteTestFileToFolderKey";
constexpr char kSupportContactKey[] = "0x1DB400kTLWSupportContactMessageKey";

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

// The text is put together from translated pieces, the folder's path and the numbers, so the
// finished message is marked as not translatable and is not looked up as a key itself. The
// system's reason appears in brackets when there is an error number; with 0 that part is left out.
// The test's own code closes the message.
void ShowUnwritableFolderAlert(const IDFile& folder, int16 code, int16 systemError) {
    PMString message = Translated(kUnableToWriteKey);
    message.Append(FileUtils::IDFileToPMString(folder));
    message.Append(u'"');
    const std::string reason = systemError ? std::strerror(systemError) : "";
    if (!reason.empty())
        message.Append(PMString::FromUTF8(" [" + reason + "]"));
    message.Append(". ");
    message.Append(Translated(kSupportContactKey));
    message.Append(u'[');
    message.AppendNumber(code);
    message.Append(u']');
    message.SetTranslatable(kFalse);
    CAlert::WarningAlert(message);
}

// Folders only: a link could lead back up the tree and never end.
std::vector<IDFile> SubfoldersOf(const IDFile& folder) {
    namespace fs = boost::filesystem;
    // An error on opening or advancing the iterator ends the walk and keeps the subfolders found
    // so far. An entry whose own status cannot be read has a separate error code, so it is skipped
    // without ending the walk.
    std::vector<IDFile> subfolders;
    boost::system::error_code error;
    for (fs::directory_iterator it(folder.GetPath(), error), end; !error && it != end; it.increment(error)) {
        boost::system::error_code statusError;
        if (fs::is_directory(it->symlink_status(statusError)) && !statusError) {
            IDFile subfolder = folder;
            subfolder.Append(it->path().filename().string());
            subfolders.push_back(subfolder);
        }
    }
    // Directory iteration promises no order. Sorting by path makes the tree check visit the
    // folders, and show its alerts, in the same order every time.
    std::sort(subfolders.begin(), subfolders.end(),
              [](const IDFile& a, const IDFile& b) { return a.GetPath() < b.GetPath(); });
    return subfolders;
}

void ShowTestFileError(bool16 showErrors, const char* text) {
    if (showErrors)
        ShowErrorString(PMString(text, PMString::kNoTranslate));
}

// A folder in the product folder of the root, every level made when missing; empty when the root is
// unknown. `created` tells whether the last level was made by this call.
void GetProductSubfolder(const char* name, IDFile& file, bool16* created) {
    // Set before the root is looked up, so that the caller gets a definite answer on the early
    // return too.
    if (created)
        *created = kFalse;
    GetPrefsRootFolder(file);
    if (file.empty())
        return;
    FileUtils::CreateFolderIfNeeded(file);
    file.Append(kProductFolderName);
    FileUtils::CreateFolderIfNeeded(file);
    file.Append(name);
    // Whether the folder exists has to be asked before the create call; afterwards a folder made
    // now could not be told from one that was there already.
    const bool16 existed = file.IsDirectory();
    if (FileUtils::CreateFolderIfNeeded(file) && !existed && created)
        *created = kTrue;
}

// The high four bits give the first digit and the low four the second: byte 0x2F, a slash, becomes
// "%2F".
void AppendEscapedByte(std::string& component, uint8 byte) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    component += '%';
    component += kHexDigits[byte >> 4];
    component += kHexDigits[byte & 0x0F];
}

// The percent sign is in the set because it starts an escape. Were it kept as it is, the names
// "a/b" and "a%2Fb" would both give "a%2Fb"; as it stands the second gives "a%252Fb".
bool IsUnsafeFileNameByte(uint8 byte) {
    return byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\' || byte == ':' || byte == '%';
}

// The length of a UTF-8 sequence by its first byte; 0 for a byte that cannot start one.
size_t UTF8SequenceLength(uint8 lead) {
    // The gaps between the ranges are the bytes that cannot lead: 0x80 to 0xBF continue a
    // sequence, 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would pass the
    // last Unicode code point.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The length of the character that starts at `at` when it is well-formed UTF-8, else 0.
size_t WellFormedCharacterLength(const std::string& text, size_t at) {
    const size_t length = UTF8SequenceLength(static_cast<uint8>(text[at]));
    if (length <= 1)
        return length;
    // A sequence cut off by the end of the text is refused before substr, which would otherwise
    // quietly return fewer bytes.
    if (at + length > text.size())
        return 0;
    std::u16string decoded;
    // The first byte fixes just the length. The strict decoder judges the bytes after it, so a
    // wrong continuation byte gives 0 here and the caller escapes the first byte alone.
    return host::UTF8ToUTF16Strict(text.substr(at, length), &decoded) ? length : 0;
}

// The length must lie between 0 and 255, since it is stored in one byte, and the destination needs
// room for one byte more than that. The two areas must not overlap because memcpy does the copy. A
// null destination means that the caller does not want this part.
void CopyIntoPString(StringPtr destination, const uint8* bytes, int32 length) {
    if (!destination)
        return;
    destination[0] = static_cast<uint8>(length);
    if (length > 0)
        std::memcpy(destination + 1, bytes, length);
}
} // namespace

void GetModeOptionsFolder(int16 mode, IDFile& file) {
    IDFile maker;
    GetAppMakerFolder(maker);
    if (mode == 0)
        file = TLWFolderBelow(maker, {kOptionsFolderName, kVDPOptionsFolderName});
    else if (mode == 1)
        file = TLWFolderBelow(maker, {kOptionsFolderName, kCatalogOptionsFolderName});
    else
        file = TLWFolderBelow(maker, {kOptionsFolderName});
}

void GetCustomOptionsFolder(IDFile& file) {
    IDFile maker;
    GetAppMakerFolder(maker);
    file = TLWFolderBelow(maker, {kOptionsFolderName, kCustomOptionsFolderName});
}

void GetIndexFilesFolder(IDFile& file) {
    GetProductSubfolder(kIndexFilesFolderName, file, nullptr);
}

void GetTranslationTablesFolder(IDFile& file, bool16* created) {
    GetProductSubfolder(kTransTableFolderName, file, created);
}

// The paths are built here by hand instead of through the folder getters, because those would
// create the folders. An unknown root ends the cleanup before any folder is looked at, the
// "Config" one included.
void RemoveTemporariesOfKilledSaves() {
    IDFile product;
    GetPrefsRootFolder(product);
    if (product.empty())
        return;
    product.Append(kProductFolderName);
    IDFile indexFiles = product;
    indexFiles.Append(kIndexFilesFolderName);
    IDFile tables = product;
    tables.Append(kTransTableFolderName);
    for (const IDFile& folder : {TLWPrefsFolder(), product, indexFiles, tables})
        host::RemoveTemporariesOfEndedSaves(folder.GetPath());
}

// Walks the name one character at a time, copying well-formed characters whole and escaping other
// bytes singly. "50%:" becomes "50%25%3A", and a name ending in the cut sequence 0xE2 0x82 ends in
// "%E2%82". The three special results cannot clash with escaped names: a percent sign in a name
// turns into "%25", so neither a bare "%" nor "%2E" can come out of the loop.
std::string MakeSafeFileNameComponent(const std::string& name) {
    if (name.empty())
        return "%";
    if (name == ".")
        return "%2E";
    if (name == "..")
        return "%2E%2E";
    std::string component;
    for (size_t at = 0; at < name.size();) {
        const uint8 byte = static_cast<uint8>(name[at]);
        const size_t length = IsUnsafeFileNameByte(byte) ? 0 : WellFormedCharacterLength(name, at);
        // After an escape the walk moves on by a single byte, so a good character right after a
        // bad byte is still recognised and kept.
        if (length == 0) {
            AppendEscapedByte(component, byte);
            ++at;
            continue;
        }
        component.append(name, at, length);
        at += length;
    }
    return component;
}

int16 CheckPrefsRootWritable() {
    IDFile root;
    GetPrefsRootFolder(root);
    return CheckFolderTreeWritable(root, kTrue);
}

// Works depth first: the folder itself is tested before its subfolders are listed. If A fails and
// B passes below a good root, A gets its alert, B is still tested, and the root's result is 0. An
// empty path or something that is not a folder gives 0 without an alert.
int16 CheckFolderTreeWritable(const IDFile& folder, bool16 recurse) {
    if (folder.empty() || !folder.IsDirectory())
        return 0;
    int16 systemError = 0;
    // The test is told to stay silent because the alert below names the folder and carries both
    // codes; otherwise the user would see two messages for one failure.
    const int16 code = TestFolderWritable(folder, kFalse, &systemError);
    if (code != 0) {
        ShowUnwritableFolderAlert(folder, code, systemError);
        return 0;
    }
    if (!recurse)
        return 1;
    // Every subfolder is checked, so that each unwritable one is named, and any of them fails the tree.
    int16 writable = 1;
    for (const IDFile& subfolder : SubfoldersOf(folder))
        if (CheckFolderTreeWritable(subfolder, kTrue) == 0)
            writable = 0;
    return writable;
}

// Goes through create, open, write, close and delete, and the first of these steps to report a
// failure decides the result. The code returned and the system error number belong to the same
// call.
int16 TestFolderWritable(const IDFile& folder, bool16 showErrors, int16* systemError) {
    int16 error = 0;
    if (systemError)
        *systemError = 0;
    if (folder.empty() || !folder.IsDirectory())
        return -1;
    IDFile testFile = folder;
    testFile.Append(kTestFileName);
    const char* path = testFile.GetPath().c_str();

    // Clears a test file left by an earlier run, which could otherwise disturb the create. Its
    // result is ignored, since normally there is nothing to delete.
    TLWDeleteFile(path, &error, noErr);
    OSErr status = TLWCreateFile(path, kTestFileCreator, kTestFileType, &error, noErr);
    if (status != noErr) {
        ShowTestFileError(showErrors, "Error creating test file");
    } else {
        int16 refNum = 0;
        status = TLWOpenFile(path, kTLWPermissionReadWrite, &refNum, &error, noErr);
        if (status != noErr) {
            ShowTestFileError(showErrors, "Error opening file");
        } else {
            int32 count = static_cast<int32>(sizeof(kTestFileText) - 1);
            status = TLWWriteFile(refNum, kTestFileText, &count, &error, noErr);
            // The file is closed before the write's result is looked at, so a failed write does
            // not leave it open.
            TLWCloseFile(refNum);
            if (status != noErr)
                ShowTestFileError(showErrors, "Error writing file");
            // The delete has its own error variable and its result counts only after a good write.
            // A failed write therefore keeps its code and system error instead of having them
            // replaced by the delete's.
            int16 deleteError = 0;
            const OSErr deleted = TLWDeleteFile(path, &deleteError, status);
            if (status == noErr) {
                status = deleted;
                error = deleteError;
            }
        }
    }
    if (status != noErr && systemError)
        *systemError = error;
    return status;
}

// Scans for the last separator and cuts behind it. With "/" as the separator, "ab/cd" has its last
// separator at index 2, so the folder gets 3 bytes, "ab/", and the name gets 5 - 2 - 1 = 2 bytes,
// "cd". A null path leaves both outputs as they were, and either output may be null.
void SplitPStringPath(ConstStringPtr path, StringPtr folder, StringPtr name) {
    if (!path)
        return;
    const uint8* text = path + 1;
    const int32 length = path[0];
    const char separator = TLWGetDirectorySeparator();
    int32 last = -1;
    for (int32 i = 0; i < length; ++i)
        if (text[i] == static_cast<uint8>(separator))
            last = i;
    // Covers no separator at all (-1) and one that is just the first character (0). In both cases
    // the whole text becomes the name and the folder is empty, so "/ab" stays together.
    if (last <= 0) {
        CopyIntoPString(folder, text, 0);
        CopyIntoPString(name, text, length);
        return;
    }
    CopyIntoPString(folder, text, last + 1);
    CopyIntoPString(name, text + last + 1, length - last - 1);
}

void SplitCStringPath(const char* path, char* folder, int32 folderSize, char* name, int32 nameSize,
                      const char* separator) {
    if (!path || !folder || !name)
        return;
    // An empty separator string counts like a null one; of a longer string the first character
    // alone is used.
    const char splitAt = separator && *separator ? *separator : TLWGetDirectorySeparator();
    const char* last = std::strrchr(path, splitAt);
    // As in the Pascal version, a path whose sole separator comes first is not split. Otherwise
    // "ab/cd" gives the folder "ab", 2 bytes without the separator, and the name "cd".
    if (!last || last == path) {
        TLWCopyTextToCString(folder, folderSize, "", 0);
        TLWCopyTextToCString(name, nameSize, path, std::strlen(path));
        return;
    }
    TLWCopyTextToCString(folder, folderSize, path, static_cast<size_t>(last - path));
    TLWCopyTextToCString(name, nameSize, last + 1, std::strlen(last + 1));
}

int16 IsDriveLetterPath(const char* path, char* separator) {
    if (!path)
        return 0;
    // The order of these tests keeps the reads inside short strings: the second character is read
    // after the first proved to be a letter, and the third after the second proved to be a colon,
    // so the closing NUL stops the checks in time.
    const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    if (!letter || path[1] != ':' || path[2] != '\\')
        return 0;
    if (separator)
        *separator = '\\';
    return 1;
}

// Equal dates give false whichever way round the files are passed, so false does not mean that b
// is the older one.
bool16 IsFileOlderThan(const IDFile& a, const IDFile& b) {
    uint32 dateA = 0, dateB = 0;
    return a.GetModificationDate(&dateA) && b.GetModificationDate(&dateB) && dateA < dateB ? kTrue : kFalse;
}

// Equal text settles the matter without asking the file layer. Different text is compared as
// files, so two spellings of one path can still match.
bool16 PathsReferToSameFile(const PMString& a, const PMString& b) {
    if (a == b)
        return kTrue;
    return FileUtils::PMStringToIDFile(a).IsSameFile(FileUtils::PMStringToIDFile(b));
}

// A set flag decides before the path is looked at.
int16 ClassifyAssetFile(const char* path, uint8 flag) {
    if (flag)
        return 3;
    // Longer extensions are cut but stay longer than either of these.
    char extension[8];
    TLWGetFileExtension(path, extension, sizeof(extension));
    return strcasecmp(extension, ".indd") == 0 || strcasecmp(extension, ".gp") == 0 ? 1 : 0;
}

void ReadTextFileToString(PMString& text, const IDFile& file) {
    // The result is emptied first, so a failure further down leaves an empty text and not the
    // caller's old one.
    text = PMString("", PMString::kNoTranslate);
    int16 refNum = 0;
    int32 length = 0;
    // The status is handed from call to call and tested once after the close. The buffer takes the
    // file's length only when that length was obtained, and stays empty otherwise.
    OSErr status = TLWOpenFile(file.GetPath().c_str(), kTLWPermissionRead, &refNum, nullptr, noErr);
    status = TLWGetEOF(refNum, &length, nullptr, status);
    std::string bytes(status == noErr ? static_cast<size_t>(length) : 0, '\0');
    int32 count = length;
    status = TLWReadFile(refNum, &bytes[0], &count, nullptr, status);
    TLWCloseFile(refNum);
    if (status != noErr)
        return;
    // The read reports in count how many bytes it delivered; cutting the buffer to that keeps
    // unused zero bytes out of the text.
    bytes.resize(static_cast<size_t>(count));
    text = PMString(host::PlatformToUTF16(bytes), PMString::kNoTranslate);
}

int16 AppendToErrorLogFile(const char* bytes, int32 length) {
    // A log that is not set up counts as success and is checked before the arguments, so in that
    // state even a bad length gives 0.
    if (!gErrorLogPath || !*gErrorLogPath)
        return 0;
    if (length < 0 || (length > 0 && !bytes))
        return -1;
    // The create's result is not looked at, because the open that follows fails if there is still
    // no file.
    if (!TLWFileExists(gErrorLogPath))
        TLWCreateFile(gErrorLogPath, 0, 0, nullptr, noErr);
    int16 refNum = 0;
    if (TLWOpenFile(gErrorLogPath, kTLWPermissionWrite, &refNum, nullptr, noErr) != noErr)
        return -1;
    OSErr status = TLWSetFPos(refNum, kTLWFromEnd, 0, nullptr, noErr);
    int32 count = length;
    status = TLWWriteFile(refNum, bytes, &count, nullptr, status);
    // "abc" is followed by CR LF, while "abc" with a line feed at its end is left alone. With
    // length 0 the last byte counts as 0, so an empty entry still writes a line end.
    const char last = length > 0 ? bytes[length - 1] : 0;
    if (last != '\r' && last != '\n') {
        count = 2;
        status = TLWWriteFile(refNum, "\r\n", &count, nullptr, status);
    }
    status = TLWFlushFile(refNum, 0, nullptr, status);
    TLWCloseFile(refNum);
    return status == noErr ? 0 : -1;
}

// Seconds are widened to 64 bits before the multiplication, which would overflow 32 bits.
// 1700000000 seconds and 123456 microseconds give 1700000000000 + 123 = 1700000000123; the
// microseconds left over are dropped. The buffer size allows for the 20 digits of the largest
// 64-bit number and the NUL.
void FormatCurrentTimeMillis(char* buffer) {
    if (!buffer)
        return;
    TimeOfDay now{};
    TLWGetTimeOfDay(&now);
    const unsigned long long milliseconds =
        static_cast<unsigned long long>(static_cast<uint32>(now.seconds)) * 1000ULL +
        static_cast<unsigned long long>(now.microseconds) / 1000ULL;
    std::snprintf(buffer, kTimeMillisBufferSize, "%llu", milliseconds);
}

// An earlier error is passed straight through and leaves *heap as it was, so the caller must not
// read *heap without checking the status. A null text gives an empty string in a block of one
// byte. The new block belongs to the caller.
OSErr PStringToHeapCString(ConstStringPtr text, char** heap, OSErr status) {
    if (status != noErr || !heap)
        return status;
    const uint32 length = text ? text[0] : 0;
    *heap = TLWAllocPtr(length + 1);
    if (!*heap)
        return memFullErr;
    if (length)
        std::memcpy(*heap, text + 1, length);
    (*heap)[length] = 0;
    return noErr;
}
