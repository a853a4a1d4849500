// The host kit's document file, opened as the application opens it: read whole, checked (references,
// pages, the layout tree) and only then made a document. A document that opens is walked by its dump,
// saved as a copy (which checks it again as a file written now) and that copy must read back to the
// same dump; then it is closed, so that no document outlives its input.
#include "FuzzHost.h"

#include "HostDocumentFiles.h"
#include "IDocument.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > (64u << 10))
        return 0;
    const IDFile input(WriteScratchFile("input.dtpdoc", data, size));
    std::string problem;
    IDocument* document = host::DocumentFile::Open(input, false, &problem);
    if (!document) {
        if (problem.empty()) {
            std::fprintf(stderr, "a document file was refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const std::vector<std::string> opened = host::DocumentFile::Dump(document);
    const IDFile copy(FuzzScratchFolder() + "/copy.dtpdoc");
    if (host::DocumentFile::SaveACopy(document, copy, &problem) != kSuccess) {
        std::fprintf(stderr, "a document that opened could not be saved: %s\n", problem.c_str());
        std::abort();
    }
    host::DocumentFile::Close(document);
    std::vector<std::string> reread;
    if (!host::DocumentFile::DumpFile(copy, &reread, &problem)) {
        std::fprintf(stderr, "the copy saved does not read back: %s\n", problem.c_str());
        std::abort();
    }
    if (reread != opened) {
        for (size_t i = 0; i < opened.size() || i < reread.size(); ++i) {
            const std::string before = i < opened.size() ? opened[i] : "(none)";
            const std::string after = i < reread.size() ? reread[i] : "(none)";
            if (before != after) {
                std::fprintf(stderr, "the copy reads back otherwise: %s / %s\n", before.c_str(),
                             after.c_str());
                break;
            }
        }
        std::abort();
    }
    return 0;
}
