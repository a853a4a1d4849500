// EPS export of a page: the text composed in the page's frames, each face that shows some of it once
// as a font resource ("%%BeginResource: font NAME", the face's file, "%%EndResource"), written as the
// session workspace's EPS preferences say. The file is written under a temporary name and swapped in.
// Around exports the session's output setting and font download cache are kept by IOutputSession.
#include "CPMUnknown.h"
#include "Command.h"
#include "ComposerFonts.h"
#include "Composition.h"
#include "HostRegistration.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IEPSExportCmdData.h"
#include "IEPSExportPrefs.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IOutputSession.h"
#include "IPMStream.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "OutputIDs.h"
#include "OutputSessionControl.h"
#include "PersistentFields.h"
#include "StreamUtil.h"
#include "UtilsBoss.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace host {
namespace {
std::vector<std::string> gOutputSessionCalls;

class EPSExportPrefsImpl : public CPMUnknown<IEPSExportPrefs> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetPreference(Preference which) const override {
        return which >= kFontEmbedding && which <= kPreview ? fValues[which] : -1;
    }
    bool16 SetPreference(Preference which, int32 value) override {
        if (!Takes(which, value))
            return kFalse;
        fValues[which] = value;
        return kTrue;
    }
    int32 GetLargestEmbeddedFont() const override { return fLargestFont; }
    void SetLargestEmbeddedFont(int32 kibibytes) override { fLargestFont = kibibytes < 0 ? 0 : kibibytes; }

private:
    static bool Takes(Preference which, int32 value) {
        switch (which) {
        case kFontEmbedding:
            return value == kEmbedNone || value == kEmbedComplete;
        case kDataFormat:
            return value == kASCIIData || value == kBinaryData;
        case kPostScriptLevel:
            return value == kLevel2 || value == kLevel3;
        case kPreview:
            return value == kNoPreview;
        }
        return false;
    }

    int32 fValues[4] = {kEmbedNone, kBinaryData, kLevel2, kNoPreview};
    int32 fLargestFont = 256;
};

class OutputSessionImpl : public CPMUnknown<IOutputSession> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetQuietOutput() const override { return fQuiet; }
    void SetQuietOutput(int32 quiet) override {
        fQuiet = quiet;
        gOutputSessionCalls.push_back("quiet " + std::to_string(quiet));
    }
    void SetFontDownloadCache(int32 on, int32 keepAcrossDocuments) override {
        fCacheOn = on != 0;
        gOutputSessionCalls.push_back("font cache " + std::to_string(on) +
                                      (on ? " " + std::to_string(keepAcrossDocuments) : std::string()));
    }
    bool16 IsFontDownloadCacheOn() const override { return fCacheOn ? kTrue : kFalse; }

private:
    int32 fQuiet = 0;
    bool fCacheOn = false;
};

class EPSExportCmdDataImpl : public CPMUnknown<IEPSExportCmdData> {
public:
    using CPMUnknown::CPMUnknown;

    void Set(const UIDRef& document, const IDFile& file, const PMString& pages, bool16 showUI) override {
        fDocument = document;
        fFile = file;
        fPages = pages;
        fShowUI = showUI;
    }
    UIDRef GetDocument() const override { return fDocument; }
    IDFile GetFile() const override { return fFile; }
    PMString GetPages() const override { return fPages; }
    bool16 GetShowUI() const override { return fShowUI; }

private:
    UIDRef fDocument;
    IDFile fFile;
    PMString fPages;
    bool16 fShowUI = kTrue;
};

// A face that shows text on the page, with its file and PostScript name.
struct PageFont {
    const FontFace* face;
    std::string path;
    std::string name;
};

// "+N": the 1-based absolute page number; 0 for anything else.
int32 AbsolutePageNumber(const std::string& range) {
    if (range.size() < 2 || range[0] != '+' || range.size() > 10)
        return 0;
    int32 number = 0;
    for (size_t i = 1; i < range.size(); ++i) {
        if (range[i] < '0' || range[i] > '9')
            return 0;
        number = number * 10 + (range[i] - '0');
    }
    return number;
}

// The name the composer's face gives, whatever its file has become since it was read: the file is read
// again only to be embedded. Only the bytes a PostScript name may hold are kept, so that no name ends
// a comment line or a token of the page's drawing.
std::string PostScriptName(const FontFace& face) {
    std::string given = face.PostScriptName();
    if (given.empty())
        given = face.Family() + "-" + face.Style();
    std::string name;
    for (const char c : given)
        if (c > ' ' && c < 0x7F && !std::strchr("()<>[]{}/%", c))
            name += c;
    return name;
}

std::string EscapedText(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return out;
}

// Collects the faces of the text composed in the frames on the page, in the order they first show, and
// draws the text's lines into `page`.
class PageWriter {
public:
    PageWriter(IDataBase* database, UID page, const PMRect& bounds)
        : fDatabase(database), fPage(page), fBounds(bounds) {}

    void Walk(UID item, int32 depth, bool onPage) {
        InterfacePtr<IHierarchy> node(fDatabase, item, UseDefaultIID());
        if (!node || depth > 100)
            return;
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        if (!onPage) {
            InterfacePtr<IPMUnknown> asItem(fDatabase->Instantiate(item, IID_IHIERARCHY));
            if (!layout || !asItem || layout->GetOwnerPageUID(asItem.get()) != fPage)
                return;
        }
        if (InterfacePtr<IGeometry> geometry = InterfacePtr<IGeometry>(fDatabase, item, UseDefaultIID()))
            AddText(item, geometry->GetInnerToSpreadMatrix());
        for (int32 i = 0; i < node->GetChildCount(); ++i)
            Walk(node->GetChildUID(i), depth + 1, true);
    }

    const std::vector<PageFont>& Fonts() const { return fFonts; }
    std::string Drawing() const { return fDrawing.str(); }

private:
    void AddText(UID frame, const PMMatrix& toSpread) {
        std::vector<const ComposedLine*> lines;
        const ComposedStory* story = GetFrameLines(fDatabase, frame, &lines);
        for (const ComposedLine* line : lines)
            AddLine(*story, *line, toSpread);
    }

    void AddLine(const ComposedStory& story, const ComposedLine& line, const PMMatrix& toSpread) {
        const PMPoint origin = toSpread.Transform({line.x / 1000.0, line.y / 1000.0});
        fDrawing << std::lround(origin.x - fBounds.left) << " " << std::lround(fBounds.bottom - origin.y)
                 << " moveto\n";
        const ComposerStyle* current = nullptr;
        std::u16string run;
        const auto flush = [&]() {
            if (current && !run.empty())
                fDrawing << "(" << EscapedText(run) << ") show\n";
            run.clear();
        };
        for (TextIndex at = line.start;
             at < line.start + line.span && at < static_cast<int32>(story.text.size()); ++at) {
            // Breaks and other control characters show nothing: their face is not used on the page.
            const char16_t c = story.text[static_cast<size_t>(at)];
            const ComposerStyle* style = story.StyleAt(at);
            if (c < 0x20 || !style || !style->face)
                continue;
            if (style != current) {
                flush();
                current = style;
                fDrawing << "/" << Use(*style->face).name << " " << style->size / 1000.0 << " selectfont\n";
            }
            run += c;
        }
        flush();
    }

    const PageFont& Use(const FontFace& face) {
        for (const PageFont& font : fFonts)
            if (font.face == &face)
                return font;
        const std::string path = FindFaceFile(face.Family(), face.Style());
        fFonts.push_back(PageFont{&face, path, PostScriptName(face)});
        return fFonts.back();
    }

    IDataBase* fDatabase;
    UID fPage;
    PMRect fBounds;
    std::vector<PageFont> fFonts;
    std::ostringstream fDrawing;
};

// The face's file, to be embedded, when it is a regular file of at most `largest` bytes. Never more of
// it is read than that, whatever the file has become since the fonts were listed (a font folder is
// anyone's to fill): a file that is no regular file is not opened for reading at all, since a pipe or
// a device would never end. A font too large for the preferences is only named in the file, as they
// say; a file that cannot be read is said on the host's report as well.
bool ReadFontFile(const std::string& path, int64 largest, std::string* bytes) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        Report("EPS export: font file " + path + " could not be read: " + std::strerror(errno));
        return false;
    }
    struct stat status {};
    std::string problem;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "is not a regular file";
    } else if (status.st_size <= largest) {
        // One byte more than the file had tells a file that grew while it was read, which is not taken.
        bytes->resize(static_cast<size_t>(status.st_size) + 1);
        size_t got = 0;
        while (got < bytes->size()) {
            const ssize_t piece = ::read(descriptor, &(*bytes)[got], bytes->size() - got);
            if (piece < 0 && errno == EINTR)
                continue;
            if (piece <= 0) {
                if (piece < 0)
                    problem = std::string("could not be read: ") + std::strerror(errno);
                break;
            }
            got += static_cast<size_t>(piece);
        }
        bytes->resize(got);
    }
    ::close(descriptor);
    const bool fits = problem.empty() && static_cast<int64>(status.st_size) <= largest &&
                      bytes->size() <= static_cast<size_t>(status.st_size);
    if (!fits)
        bytes->clear();
    if (!problem.empty())
        Report("EPS export: font file " + path + " " + problem + ": not embedded");
    return fits;
}

void WriteHex(std::ostream& out, const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<uint8>(bytes[i]);
        line += kDigits[byte >> 4];
        line += kDigits[byte & 15];
        if (line.size() == 64) {
            out << line << "\n";
            line.clear();
        }
    }
    if (!line.empty())
        out << line << "\n";
}

class EPSExportCmd : public Command {
public:
    using Command::Command;

    void SetUpTarget() override {}

protected:
    void Do() override {
        InterfacePtr<IEPSExportCmdData> data(this, UseDefaultIID());
        const UIDRef document = data ? data->GetDocument() : UIDRef();
        IDataBase* database = document.GetDataBase();
        InterfacePtr<IPageList> pages(
            database ? static_cast<IPageList*>(database->Instantiate(database->GetRootUID(), IID_IPAGELIST))
                     : nullptr);
        const int32 number = data ? AbsolutePageNumber(data->GetPages().GetUTF8String()) : 0;
        if (!pages || number < 1 || number > pages->GetPageCount() || data->GetFile().empty()) {
            SetError(kFailure);
            return;
        }
        const UID pageUID = pages->GetNthPageUID(number - 1);
        InterfacePtr<IPage> page(database, pageUID, UseDefaultIID());
        InterfacePtr<IGeometry> pageGeometry(database, pageUID, UseDefaultIID());
        InterfacePtr<IHierarchy> spread(database, page ? page->GetSpreadUID() : kInvalidUID, UseDefaultIID());
        if (!page || !pageGeometry || !spread) {
            SetError(kFailure);
            return;
        }
        const PMRect bounds = pageGeometry->GetSpreadBounds();
        PageWriter writer(database, pageUID, bounds);
        for (int32 l = 0; l < spread->GetChildCount(); ++l) {
            InterfacePtr<IHierarchy> layer(database, spread->GetChildUID(l), UseDefaultIID());
            for (int32 c = 0; layer && c < layer->GetChildCount(); ++c)
                writer.Walk(layer->GetChildUID(c), 0, false);
        }
        if (!Write(data->GetFile().GetPath(), bounds, writer))
            SetError(kFailure);
    }
    PMString CreateName() override { return PMString("Export EPS", PMString::kNoTranslate); }

private:
    static bool Write(const std::string& path, const PMRect& bounds, const PageWriter& writer) {
        const ISession* session = GetExecutionContextSession();
        InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
        InterfacePtr<IEPSExportPrefs> prefs(workspace.get(), UseDefaultIID());
        const bool embed =
            prefs && prefs->GetPreference(IEPSExportPrefs::kFontEmbedding) == IEPSExportPrefs::kEmbedComplete;
        const bool ascii =
            prefs && prefs->GetPreference(IEPSExportPrefs::kDataFormat) == IEPSExportPrefs::kASCIIData;
        const int32 level =
            prefs && prefs->GetPreference(IEPSExportPrefs::kPostScriptLevel) == IEPSExportPrefs::kLevel3 ? 3
                                                                                                         : 2;
        const int64 largest = (prefs ? prefs->GetLargestEmbeddedFont() : 0) * int64(1024);

        std::vector<const PageFont*> supplied, needed;
        std::vector<std::string> programs;
        for (const PageFont& font : writer.Fonts()) {
            std::string bytes;
            if (embed && !font.path.empty() && ReadFontFile(font.path, largest, &bytes)) {
                supplied.push_back(&font);
                programs.push_back(std::move(bytes));
            } else {
                needed.push_back(&font);
            }
        }

        std::ostringstream out;
        {
            out << "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: dtphost\n%%BoundingBox: 0 0 "
                << std::lround(bounds.Width()) << " " << std::lround(bounds.Height())
                << "\n%%LanguageLevel: " << level << "\n";
            const auto list = [&out](const char* comment, const std::vector<const PageFont*>& fonts) {
                for (size_t i = 0; i < fonts.size(); ++i)
                    out << (i == 0 ? comment : "%%+") << " font " << fonts[i]->name << "\n";
            };
            list("%%DocumentSuppliedResources:", supplied);
            list("%%DocumentNeededResources:", needed);
            out << "%%EndComments\n%%BeginSetup\n";
            for (size_t i = 0; i < supplied.size(); ++i) {
                out << "%%BeginResource: font " << supplied[i]->name << "\n";
                if (ascii)
                    WriteHex(out, programs[i]);
                else
                    out << programs[i] << "\n";
                out << "%%EndResource\n";
            }
            for (const PageFont* font : needed)
                out << "%%IncludeResource: font " << font->name << "\n";
            out << "%%EndSetup\n%%Page: 1 1\n" << writer.Drawing() << "showpage\n%%Trailer\n%%EOF\n";
        }
        // The file goes through the one safe save: a temporary file of its own, synced, renamed.
        const std::string bytes = out.str();
        InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(
            IDFile(path), StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename));
        if (!stream)
            return false;
        auto* at = reinterpret_cast<uchar*>(const_cast<char*>(bytes.data()));
        for (size_t left = bytes.size(); left > 0 && stream->IsGood();) {
            const int32 piece = static_cast<int32>(std::min<size_t>(left, size_t(1) << 30));
            stream->XferByte(at, piece);
            at += piece;
            left -= static_cast<size_t>(piece);
        }
        return stream->Close() != kFalse;
    }
};
} // namespace

const std::vector<std::string>& OutputSessionCalls() {
    return gOutputSessionCalls;
}

void ClearOutputSessionCalls() {
    gOutputSessionCalls.clear();
}

void RegisterEpsExportImplementations() {
    RegisterHostImplementation<EPSExportPrefsImpl>(kEPSExportPrefsImpl);
    RegisterHostImplementation<OutputSessionImpl>(kOutputSessionImpl);
    RegisterHostImplementation<EPSExportCmdDataImpl>(kEPSExportCmdDataImpl);
    RegisterHostImplementation<EPSExportCmd>(kEPSExportCmdImpl);
}
} // namespace host
