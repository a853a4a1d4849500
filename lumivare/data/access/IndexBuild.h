// The index build: a delimited data file turned into its index file by an external sort. Records are
// split and measured in blocks, each block sorted in memory and written as a run, runs merged through
// temporary files beside the index until few enough remain to be merged at once, and that last merge
// cut into the index's sections; the finished file replaces the old one in one exchange. Also: finding
// the data file (asking the user when needed), naming and creating the index file, confirming the data
// file's encoding, and pruning the "Index Files" folder.
//
// Index files are written only inside the "Index Files" folder. An index path that a definition or a
// document names elsewhere is read (its data file path is used) but never deleted, emptied or
// replaced: its rebuild goes into the "Index Files" folder under the definition's index file name,
// and the open source takes that path.
//
// Every routine that takes a status follows the chained convention: a non-zero incoming status is
// returned at once, nothing done.
#pragma once

#include "data/definitions/RecordDefinition.h"
#include "data/delimited/BufferedFile.h"

#include <string>

struct OpenSource;

// Status codes of the build.
constexpr OSErr kIndexTempPathErr = 12;
constexpr OSErr kBufferedFileSeekErr = 13;
constexpr OSErr kBufferedFileMemErr = 14;
constexpr OSErr kRecordRunWriteErr = 15;
// The data file cannot be read, or it is 2 GiB or larger: the index addresses it with 32-bit offsets.
// Also an index whose sections would reach past 2 GiB.
constexpr OSErr kDataFileReadErr = 16;
constexpr OSErr kMergeRunReadErr = 19;
constexpr OSErr kMergeOutputWriteErr = 20;
constexpr OSErr kSortedRecordsReadErr = 22;
constexpr OSErr kEntriesWriteErr = 23;   // section C
constexpr OSErr kKeyGroupsWriteErr = 24; // section B
constexpr OSErr kKeyIndexWriteErr = 25;  // section A
constexpr OSErr kCopyReadErr = 26;
constexpr OSErr kCopyWriteErr = 27;
constexpr OSErr kCopyMemErr = 28;
constexpr OSErr kIndexHeaderWriteErr = 29;
constexpr OSErr kDataPathMemErr = 30;
constexpr OSErr kPresetDataFileMissingErr = 31;
constexpr OSErr kIndexFileCreateErr = 32;
constexpr OSErr kPlaceholderWriteErr = 50;
constexpr OSErr kPlaceholderOpenErr = 51;
constexpr OSErr kIndexExchangeErr = 119;
constexpr OSErr kNumberRunWriteErr = 170;
constexpr OSErr kNumberMergeReadErr = 172;
constexpr OSErr kNumberMergeWriteErr = 173;
constexpr OSErr kNumberSectionLengthErr = 175;
constexpr OSErr kNumberHeaderWriteErr = 176;
constexpr OSErr kNumberSectionReadErr = 177;
constexpr OSErr kNumberSectionWriteErr = 178;
constexpr OSErr kTempFileCreateErr = 202;
constexpr OSErr kTempFileDeleteErr = 203;

// Answers of PrepareIndexBuild and ConfirmDataFileEncoding.
constexpr int16 kIndexNotOpened = -2;      // the index file could not be opened
constexpr int16 kIndexHeaderUnusable = -3; // short header, or its data file has no readable date
constexpr int16 kEncodingUtf16WentOn = 2;
constexpr int16 kEncodingMismatchWentOn = 4;
constexpr int16 kEncodingUtf16Stopped = -5;
constexpr int16 kEncodingMismatchStopped = -7;

// Builds the index file named by the source's index path (replaced when the data file is located
// anew, or when the path lies outside the "Index Files" folder). The answer is negative when the user
// stopped the build.
OSErr BuildDatabaseFile(RecordDefinition* definition, OpenSource* source, uint8 doNotLocate,
                        uint8 askAboutLayout, uint8 confirmEncoding, int16* answer, StringPtr report,
                        OSErr status);
// The data file the definition names, when that file exists; else empty. A definition whose index was
// never built (or was removed) is opened from it, and the user is asked only when it is not there.
std::string ExistingDataFileOf(const RecordDefinition* definition);
// The data file to index (a pool string in *dataFilePath, or null when there is nothing to build): the
// one the index header names; else `knownPath` (see ExistingDataFileOf) when not null; else one the
// user locates. A file taken without the header writes a new index path.
OSErr PrepareIndexBuild(Ptr* pool, ConstStringPtr definitionName, char* indexPath, uint8 doNotLocate,
                        uint8 confirmEncoding, char** dataFilePath, int16* answer, OSErr status,
                        const char* knownPath = nullptr);
// What BuildDatabaseFile does once the data file is known: the layout check, the passes and the
// exchange into `indexPath` (inside "Index Files", else 32 and nothing done), every temporary file gone
// afterwards. The progress display is left at 100 for the caller to close.
OSErr BuildIndexFromDataFile(Ptr* pool, const RecordDefinition* definition, const char* indexPath,
                             const char* dataFilePath, uint8 askAboutLayout, int16* answer, StringPtr report,
                             OSErr status);
// Chooses the data file and creates a placeholder index for it; `indexPath` is a 1024-byte buffer.
OSErr LocateDataFile(Ptr* pool, ConstStringPtr definitionName, char* indexPath, char** dataFilePath,
                     uint8 queueOldIndex, uint8* cancelled, int16* answer, const char* candidatePath,
                     OSErr status);
OSErr ConfirmDataFileEncoding(ConstStringPtr definitionName, const char* dataFilePath, uint8* goOn,
                              int16* answer, OSErr status);
OSErr OpenBufferedFile(Ptr* pool, const char* path, int16 permission, int16 seekMode, int32 bufferSize,
                       int32 stateSize, BufferedFile** file, OSErr status);
void CloseBufferedFile(Ptr* pool, BufferedFile** file);
void DeleteTempFile(Ptr* pool, char** path);
// Keeps the newest index files of the "Index Files" folder, as many as the preference allows.
void PruneIndexFilesFolder();

// The index file path of a definition (1024 bytes, UTF-8): in the "Index Files" folder, named after the
// definition (one safe file-name component, so "../x" stays inside), or uniquely (machine address and
// time) for the default definition and while documents use the default definition. 32 when the folder
// cannot be had or the path does not fit.
OSErr MakeIndexFilePath(ConstStringPtr definitionName, char* indexPath, OSErr status);
// The file lies directly inside the "Index Files" folder.
bool16 IsInIndexFilesFolder(const char* path);
// 16 when the data file is 2 GiB or larger; the status otherwise (a missing file is left to its reader).
OSErr CheckDataFileSize(const char* dataFilePath, OSErr status);

// ---- for tests and benchmarks ----

// Limits that let a small data file take the paths a large one takes. A field of 0 keeps the default.
struct IndexBuildLimits {
    int32 recordsPerBlock;       // records sorted together in the first pass
    int32 mergeFanIn;            // runs merged at once, at least 2
    int32 recordNumbersPerBlock; // record-number entries sorted together
};
// Null restores the defaults.
void SetIndexBuildLimits(const IndexBuildLimits* limits);

// What the last build did.
struct IndexBuildReport {
    int32 firstPassRuns;           // runs after the first pass
    int32 mergePasses;             // merge passes through "idxout.tmp" before the last merge
    int32 recordNumberRuns;        // runs of record-number entries written to "idx4.tmp"
    int32 recordNumberMergePasses; // merge passes through "sidxout.tmp"
    int32 records;
    int32 recordsKeptInMemory; // of the first pass's last block, never written to "idx2.tmp"
    int32 keyGroups;
};
IndexBuildReport LastIndexBuildReport();
