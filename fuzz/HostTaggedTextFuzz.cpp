// The host kit's Tagged Text reader, its import provider: whether it takes the bytes, and the story it
// imports them into, in a document of its own for each input (closed after it), so that nothing
// grows from one input to the next.
#include "FuzzHost.h"

#include "CreateObject.h"
#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IImportProvider.h"
#include "IPMStream.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "StreamUtil.h"
#include "TextIDs.h"
#include "UIScript.h"
#include "WideString.h"

#include <cstdlib>
#include <vector>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

InterfacePtr<IPMStream> Stream(const uint8_t* data, size_t size) {
    return InterfacePtr<IPMStream>(StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(data, data + size)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    const int32 liveBefore = host::MemoryServiceControl::LiveBlocks();
    {
        InterfacePtr<IImportProvider> provider(CreateObject2<IImportProvider>(kTaggedTextImportProviderBoss));
        if (!provider)
            std::abort();
        InterfacePtr<IPMStream> probe = Stream(data, size);
        provider->CanImportThisStream(probe.get());

        host::NewDocumentSettings settings;
        settings.window = false;
        settings.masterName = PMString("", PMString::kNoTranslate);
        IDocument* document = host::NewDocument(settings);
        if (!document)
            std::abort();
        IDataBase* database = ::GetDataBase(document);
        InterfacePtr<IPMStream> stream = Stream(data, size);
        const UIDRef story = provider->ImportToNewStory(stream.get(), database, 0);
        if (story.GetDataBase()) {
            InterfacePtr<ITextModel> text(
                static_cast<ITextModel*>(database->Instantiate(story.GetUID(), IID_ITEXTMODEL)));
            if (!text || text->TotalLength() < 1)
                std::abort();
            WideString copy;
            text->CopyText(0, text->TotalLength(), &copy);
        }
        if (host::CloseDocument(document) != kSuccess)
            std::abort();
    }
    host::UIScript::Reset();
    if (host::MemoryServiceControl::LiveBlocks() != liveBefore)
        std::abort();
    return 0;
}
