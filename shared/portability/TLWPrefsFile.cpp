#include "portability/TLWPrefsFile.h"

#include "FileUtils.h"
#include "IPMStream.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "portability/TLWPrefsRoot.h"

namespace {
constexpr char kConfigFolderName[] = "Config";
constexpr uint32 kPrefsFileType = 0x3F3F3F3F;
constexpr uint32 kPrefsFileCreator = 0x3F3F3F3F;
} // namespace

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

bool TLWWritePrefsFile(const IDFile& file, const void* record, int32 size) {
    if (file.empty())
        return false;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(
        file, StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename, kPrefsFileType, kPrefsFileCreator));
    if (!stream)
        return false;
    stream->XferByte(static_cast<uchar*>(const_cast<void*>(record)), size);
    return stream->Close() == kTrue;
}

bool TLWReadPrefsFile(const IDFile& file, void* buffer, int32 size, int32* length) {
    *length = 0;
    InterfacePtr<IPMStream> stream(
        StreamUtil::CreateFileStreamRead(file, StreamUtil::kOpenIn, kPrefsFileType, kPrefsFileCreator));
    if (!stream)
        return false;
    *length = stream->XferByte(static_cast<uchar*>(buffer), size);
    const bool failed = stream->GetStreamState() == IPMStream::kStreamFailed;
    stream->Close();
    return !failed;
}
