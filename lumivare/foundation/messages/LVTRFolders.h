// Where the plug-in's folder tree lies (beside the host application or in the user's roaming
// application data), the paths of its folders, the write test of the tree, and the small path and
// file helpers of the engine.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "portability/TLWPrefsRoot.h"
#include "portability/TLWTypes.h"

#include <string>

// DetectSharedConfigFolder, GetPrefsRootFolder and GetAppMakerFolder (options always come from the
// application side) are the shared ones.
// "Options/VDP" for mode 0, "Options/Catalog" for mode 1, "Options" for any other mode.
void GetModeOptionsFolder(int16 mode, IDFile& file);
void GetCustomOptionsFolder(IDFile& file);
// Root, "Lumivare", "Index Files", and root, "Lumivare", "TransTable": the getters that create their
// folders, each level when missing. `created` (may be null) tells whether "TransTable" was made now.
void GetIndexFilesFolder(IDFile& file);
void GetTranslationTablesFolder(IDFile& file, bool16* created = nullptr);

// At start: the temporary files that saves and index builds killed in an earlier session left in the
// folders the plug-ins write to (the root's "Config", "Lumivare", "Index Files" and "TransTable") are
// removed; nothing else is, and no folder is made.
void RemoveTemporariesOfKilledSaves();

// One file-name component for a name that comes from users or data (UTF-8), so that the name can only
// ever stand for a file directly inside the folder it is appended to: "/", "\\", ":", "%", control
// bytes and bytes that are not well-formed UTF-8 become "%XX" (upper-case hexadecimal), "." and ".."
// become "%2E" and "%2E%2E", the empty name becomes "%"; other text stays as it is. The same name
// always gives the same component and different names give different ones.
std::string MakeSafeFileNameComponent(const std::string& name);

// Checks the root tree with recursion; the result of CheckFolderTreeWritable.
int16 CheckPrefsRootWritable();
// 1 when the folder (and, recursing, every folder below it) passed the write test, else 0. Each
// failing folder shows its own warning alert; a folder that fails is not looked into.
int16 CheckFolderTreeWritable(const IDFile& folder, bool16 recurse);
// Writes and deletes "TLWTestFile.txt" in the folder: 0, -1 when it is not a folder, else the failing
// file call's code. `systemError` (may be null) receives that call's system error number.
int16 TestFolderWritable(const IDFile& folder, bool16 showErrors, int16* systemError = nullptr);

// Pascal strings: the folder part keeps its trailing separator.
void SplitPStringPath(ConstStringPtr path, StringPtr folder, StringPtr name);
// C strings: the folder part drops the separator. `separator` null means the platform's. Nothing
// happens when a buffer is null; each part is cut to its buffer's size.
void SplitCStringPath(const char* path, char* folder, int32 folderSize, char* name, int32 nameSize,
                      const char* separator);
// 1 for a letter, ":" and a backslash, and then `*separator` is the backslash; else 0 (untouched).
int16 IsDriveLetterPath(const char* path, char* separator);
// True only when both dates can be read and a's is earlier.
bool16 IsFileOlderThan(const IDFile& a, const IDFile& b);
bool16 PathsReferToSameFile(const PMString& a, const PMString& b);
// 3 when the flag is set; otherwise 1 for ".indd" and ".gp" (any case), else 0.
int16 ClassifyAssetFile(const char* path, uint8 flag);
// The whole file as platform 8-bit text; empty when it cannot be read.
void ReadTextFileToString(PMString& text, const IDFile& file);
// Appends to the error log (CR LF added unless the bytes end in CR or LF). 0, also while no log path
// is set; -1 when the log could not be opened or written.
int16 AppendToErrorLogFile(const char* bytes, int32 length);
// The current time in milliseconds, in decimal. The buffer holds at least kTimeMillisBufferSize bytes.
constexpr int32 kTimeMillisBufferSize = 21;
void FormatCurrentTimeMillis(char* buffer);
// A new NUL-terminated TLWAllocPtr copy in *heap; null and -108 when no memory is left.
OSErr PStringToHeapCString(ConstStringPtr text, char** heap, OSErr status);
