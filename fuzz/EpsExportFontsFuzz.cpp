// The font files EPS export reads to embed them: the input's first byte picks the data format (bit 0:
// hexadecimal text, else binary) and its second the largest font to embed in KB; the rest becomes the
// file of the face the page's text is set in (the composer keeps measuring with the face it read
// first). The export must succeed and name the font once, as a resource holding exactly the file when
// it is no larger than the preferences allow and as a font it needs otherwise; the name, whatever the
// file says it is, must be one PostScript name that ends neither a comment nor a token.
#include "FuzzHost.h"
#include "FuzzTextFrame.h"

#include "CmdUtils.h"
#include "ComposerFonts.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IEPSExportCmdData.h"
#include "IEPSExportPrefs.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "OutputIDs.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = boost::filesystem;

namespace {
constexpr size_t kLargestInput = 128 * 1024;
constexpr char kFaceFile[] = "LiberationSerif-Regular.ttf";

void Check(bool holds) {
    if (!holds)
        std::abort();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += kDigits[static_cast<uint8>(bytes[i]) >> 4];
        out += kDigits[static_cast<uint8>(bytes[i]) & 15];
        if (i % 32 == 31 || i + 1 == bytes.size())
            out += '\n';
    }
    return out;
}

// The host's only font folder, holding the face the text is set in; made before the host starts.
const std::string& FontFolder() {
    static std::string folder;
    if (folder.empty()) {
        folder = (fs::temp_directory_path() / fs::unique_path("lumivare-fuzz-fonts-%%%%-%%%%")).string();
        fs::create_directories(folder);
        fs::copy_file(fs::path("/usr/share/fonts/truetype/liberation2") / kFaceFile,
                      fs::path(folder) / kFaceFile);
        setenv("DTPHOST_SYSTEM_FONTS_DIR", folder.c_str(), 1);
        std::atexit([] {
            boost::system::error_code ignored;
            fs::remove_all(folder, ignored);
        });
    }
    return folder;
}

IDocument* TheDocument() {
    static IDocument* document = nullptr;
    if (document)
        return document;
    // The composer reads the face now, while its file is the real one.
    Check(host::FontFace::Default() != nullptr);
    host::NewDocumentSettings settings;
    settings.name = PMString("Fonts", PMString::kNoTranslate);
    settings.window = false;
    document = host::DocumentFile::New(settings);
    Check(document != nullptr);
    // Closed before the host's own state goes at exit, which was made after the host started.
    std::atexit([] { host::DocumentFile::Close(document); });
    AddFuzzTextFrame(document, 0, PMRect{36, 36, 236, 100}, "Jonas Weber");
    return document;
}

bool IsPostScriptName(const std::string& name) {
    if (name.empty())
        return false;
    for (const char c : name)
        if (c <= ' ' || c >= 0x7F || std::strchr("()<>[]{}/%", c))
            return false;
    return true;
}

// The name after `prefix` up to the end of its line, or empty without one.
std::string NameAfter(const std::string& eps, const std::string& prefix) {
    const size_t at = eps.find(prefix);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + prefix.size();
    return eps.substr(from, eps.find('\n', from) - from);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = FontFolder();
    StartFuzzHost();
    if (size < 2 || size > kLargestInput)
        return 0;
    IDocument* document = TheDocument();
    const bool hex = data[0] & 1;
    const int32 largest = data[1];
    const std::string font(reinterpret_cast<const char*>(data + 2), size - 2);
    // A new file in place of the old, never the old one rewritten: the composer's face still reads it.
    {
        std::ofstream out(folder + "/next", std::ios::binary | std::ios::trunc);
        out.write(font.data(), static_cast<std::streamsize>(font.size()));
    }
    Check(std::rename((folder + "/next").c_str(), (folder + "/" + kFaceFile).c_str()) == 0);

    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IEPSExportPrefs> prefs(workspace.get(), UseDefaultIID());
    Check(prefs && prefs->SetPreference(IEPSExportPrefs::kFontEmbedding, IEPSExportPrefs::kEmbedComplete));
    prefs->SetPreference(IEPSExportPrefs::kDataFormat,
                         hex ? IEPSExportPrefs::kASCIIData : IEPSExportPrefs::kBinaryData);
    prefs->SetLargestEmbeddedFont(largest);

    const std::string path = FuzzScratchFolder() + "/page.eps";
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kEPSExportCmdBoss));
    InterfacePtr<IEPSExportCmdData> request(command.get(), UseDefaultIID());
    request->Set(::GetUIDRef(document), IDFile(path), PMString("+1", PMString::kNoTranslate), kFalse);
    Check(CmdUtils::ProcessCommand(command.get()) == kSuccess);

    const std::string eps = ReadFile(path);
    // The comments before the setup, which the font's own bytes cannot reach.
    const std::string header = eps.substr(0, eps.find("%%EndComments\n"));
    const std::string supplied = NameAfter(header, "%%DocumentSuppliedResources: font ");
    const std::string needed = NameAfter(header, "%%DocumentNeededResources: font ");
    const bool embedded = font.size() <= static_cast<size_t>(largest) * 1024;
    Check(embedded ? needed.empty() && !supplied.empty() : supplied.empty() && !needed.empty());
    const std::string& name = embedded ? supplied : needed;
    Check(IsPostScriptName(name));
    if (embedded)
        Check(eps.find("%%BeginResource: font " + name + "\n" + (hex ? Hex(font) : font + "\n") +
                       "%%EndResource\n") != std::string::npos);
    fs::remove(path);
    return 0;
}
