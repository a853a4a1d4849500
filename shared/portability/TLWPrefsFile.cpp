#include "portability/TLWPrefsFile.h"

#include "FileUtils.h"
#include "IPMStream.h"
#include "InterfacePtr.h"
#include "InterruptedSaves.h"
#include "StreamUtil.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPrefsRoot.h"
#include "portability/TLWReplacingFile.h"

namespace {
constexpr char kConfigFolderName[] = "Config";
constexpr uint32 kPrefsFileType = 0x3F3F3F3F; // '????'
constexpr uint32 kPrefsFileCreator = 0x3F3F3F3F;
} // namespace

IDFile TLWPrefsFolder() {
    IDFile folder;
    GetPrefsRootFolder(folder);
    if (!folder.empty())
        folder.Append(kConfigFolderName);
    return folder;
}

IDFile TLWSettlePrefsFile(const char* fileName) {
    IDFile file;
    GetPrefsRootFolder(file);
    if (file.empty())
        return file;
    FileUtils::CreateFolderIfNeeded(file, kTrue);
    file.Append(kConfigFolderName);
    FileUtils::CreateFolderIfNeeded(file);
    file.Append(fileName);
    return file;
}

TLWPrefsFileRead::TLWPrefsFileRead(const IDFile& file, int32 size) {
    if (file.empty())
        return;
    // What a session killed while it saved left is brought back before the file is taken for missing.
    host::RecoverInterruptedSave(file.GetPath());
    if (!file.Exists())
        return;
    if (file.IsDirectory()) {
        fOutcome = kUnreadable;
        return;
    }
    fBuffer = TLWNewPtr(static_cast<uint32>(size));
    if (!fBuffer) {
        fOutcome = kNoBuffer;
        return;
    }
    // A constructor that throws runs no destructor: the block would outlive a read that ran out of memory.
    try {
        ReadInto(file, size);
    } catch (...) {
        TLWDisposePtr(fBuffer);
        fBuffer = nullptr;
        throw;
    }
}

void TLWPrefsFileRead::ReadInto(const IDFile& file, int32 size) {
    InterfacePtr<IPMStream> stream(
        StreamUtil::CreateFileStreamRead(file, StreamUtil::kOpenIn, kPrefsFileType, kPrefsFileCreator));
    if (!stream) {
        fOutcome = kUnreadable;
        return;
    }
    fLength = stream->XferByte(reinterpret_cast<uchar*>(fBuffer), size);
    const bool failed = stream->GetStreamState() == IPMStream::kStreamFailed;
    stream->Close();
    if (failed || fLength < 0) {
        fLength = 0;
        fOutcome = kUnreadable;
        return;
    }
    fOutcome = kRead;
}

TLWPrefsFileRead::~TLWPrefsFileRead() {
    if (fBuffer)
        TLWDisposePtr(fBuffer);
}

TLWPrefsRecordRead TLWReadPrefsRecord(const IDFile& file, void* record, int32 size,
                                      bool (*isCurrent)(const uint8* bytes)) {
    const TLWPrefsFileRead read(file, size);
    if (read.MustBeKept())
        return TLWPrefsRecordRead::kUnreadable;
    if (read.outcome() != TLWPrefsFileRead::kRead || read.length() <= 0)
        return TLWPrefsRecordRead::kMissing;
    // A short file is damaged: what it lacks is never taken as settings.
    if (read.length() != size || !isCurrent(read.bytes()))
        return TLWPrefsRecordRead::kForeign;
    TLWCopyBytes(record, read.bytes(), size);
    return TLWPrefsRecordRead::kTaken;
}

void TLWWritePrefsFile(const IDFile& file, const void* bytes, int32 size) {
    if (file.empty())
        return;
    TLWReplacingFile replacing;
    replacing.WriteWhole(file.GetPath(), bytes, size > 0 ? static_cast<size_t>(size) : 0);
}
