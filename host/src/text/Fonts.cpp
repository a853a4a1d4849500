// The fonts of a document: the font families it knows (on its workspace), and the list of the fonts it
// uses, split by whether this machine has a face for them.
#include "IDocFontList.h"

#include "AsciiCase.h"
#include "CPMUnknown.h"
#include "ComposerFonts.h"
#include "Composition.h"
#include "HostFolders.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFontFamily.h"
#include "IUsedFontList.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "MissingFonts.h"
#include "PersistentFields.h"
#include "StylesInternal.h"
#include "WideString.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <vector>

namespace host {
namespace {
class FontFamilyImpl : public CPMUnknown<IFontFamily> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetFamilyName() const override { return fName; }
    void SetFamilyName(const PMString& name) override { ChangeName(*this, fName, name); }
    int32 GetNumStyles() const override { return static_cast<int32>(fStyles.size()); }
    PMString GetNthStyleName(int32 index) const override {
        return index >= 0 && index < GetNumStyles() ? fStyles[static_cast<size_t>(index)]
                                                    : PMString("", PMString::kNoTranslate);
    }
    int32 FindStyle(const PMString& style) const override {
        for (int32 i = 0; i < GetNumStyles(); ++i)
            if (fStyles[static_cast<size_t>(i)] == style)
                return i;
        return -1;
    }
    void AddStyle(const PMString& style) override {
        if (style.empty() || FindStyle(style) >= 0)
            return;
        PreDirty();
        fStyles.push_back(PMString(WideString(style), PMString::kNoTranslate));
    }

    // The family's name, then its styles as a list of records of one UTF-16 name each.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        WideString name(fName);
        stream->XferString(name);
        int32 count = GetNumStyles();
        stream->XferInt32(count);
        if (stream->IsWriting()) {
            for (const PMString& style : fStyles) {
                WideString text(style);
                stream->XferString(text);
            }
            return;
        }
        std::vector<PMString> styles;
        for (int32 i = 0; i < count && stream->IsGood(); ++i) {
            WideString text;
            stream->XferString(text);
            styles.emplace_back(text, PMString::kNoTranslate);
        }
        if (count < 0 || !stream->IsGood()) {
            stream->SetStreamState(IPMStream::kStreamEnd);
            return;
        }
        fName = PMString(name, PMString::kNoTranslate);
        fStyles = std::move(styles);
    }

private:
    PMString fName = PMString("", PMString::kNoTranslate);
    std::vector<PMString> fStyles;
};

class DocFontListImpl : public CPMUnknown<IDocFontList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetFamilyCount() const override { return fFamilies.Count(); }
    UID GetNthFamilyUID(int32 index) const override { return fFamilies.At(index); }
    UID GetFamilyUID(const PMString& familyName, QueryOption option) override {
        for (int32 i = 0; i < fFamilies.Count(); ++i) {
            InterfacePtr<IFontFamily> family(QueryFamily(fFamilies.At(i)));
            if (family && family->GetFamilyName() == familyName)
                return fFamilies.At(i);
        }
        if (option != kAddIfMissing || familyName.empty())
            return kInvalidUID;
        IDataBase* database = GetDataBase(this);
        const UID uid = database->NewUID(kFontGroupBoss);
        InterfacePtr<IFontFamily> family(QueryFamily(uid));
        if (!family)
            return kInvalidUID;
        family->SetFamilyName(familyName);
        InsertUndoable(this, &DocFontListImpl::fFamilies, uid, -1);
        return uid;
    }
    IFontFamily* QueryFamily(UID family) const override {
        IDataBase* database = GetDataBase(this);
        return database && family.IsValid()
                   ? static_cast<IFontFamily*>(database->Instantiate(family, IID_IFONTFAMILY))
                   : nullptr;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { fFamilies.Xfer(stream); }

private:
    UIDSequence fFamilies;
};

// The file names a face of the family and style may have, without extension and lower case:
// "liberationsans-regular", and for "Regular" also "liberationsans".
std::set<std::string> FaceFileNames(const PMString& family, const PMString& style) {
    const auto squeeze = [](const PMString& text) {
        std::string out;
        for (char c : text.GetUTF8String())
            if (c != ' ' && c != '\t')
                out += AsciiLower(c);
        return out;
    };
    std::set<std::string> names{squeeze(family) + "-" + squeeze(style)};
    if (squeeze(style) == "regular")
        names.insert(squeeze(family));
    return names;
}

// The installation's own fonts, then the system's packaged ones (DTPHOST_SYSTEM_FONTS_DIR names
// another folder for them): a user's private font folders are left out, so that a document composes the
// same for every user of a machine.
std::vector<boost::filesystem::path> FontFolders() {
    const char* system = std::getenv("DTPHOST_SYSTEM_FONTS_DIR");
    return {boost::filesystem::path(GetInstallationFolder()) / "Fonts",
            system && *system ? system : "/usr/share/fonts"};
}

// The last part of a path: what follows its last '/'.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every face file of the font folders by its name, lower case without extension; the first folder
// that has a name wins. The walk does not follow links to folders, so a folder that links back to
// itself ends.
std::map<std::string, std::string> InstalledFaceFiles() {
    namespace fs = boost::filesystem;
    std::map<std::string, std::string> faces;
    for (const fs::path& folder : FontFolders()) {
        // The library's forms that report through an error code are noexcept yet allocate: memory
        // running out there would end the process. These throw instead, and only a folder that cannot
        // be read is taken as holding no fonts; running out of memory goes on to the caller. The path's
        // own parts and comparisons (extension, stem, operator<) are noexcept and allocate too, so the
        // name is taken from the path's bytes here.
        // Files are taken in the order of their paths, not as the folder lists them, so that of two
        // files of one name the same one wins on every machine.
        std::vector<std::string> files;
        try {
            if (!fs::is_directory(folder))
                continue;
            for (fs::recursive_directory_iterator at(folder), end; at != end; ++at) {
                std::string file = at->path().string();
                const std::string name = FileNameOf(file);
                const size_t dot = name.rfind('.');
                const std::string extension =
                    dot == std::string::npos || dot == 0 ? std::string() : AsciiLowered(name.substr(dot));
                if (extension == ".ttf" || extension == ".otf")
                    files.push_back(std::move(file));
            }
        } catch (const fs::filesystem_error& error) {
            // The library reports memory it could not have as an error of the folder: that is no
            // unreadable folder, and a walk without memory would find no fonts at all.
            if (error.code() == boost::system::errc::not_enough_memory)
                throw std::bad_alloc();
            // The faces found before the unreadable entry stay.
        }
        std::sort(files.begin(), files.end());
        for (std::string& file : files) {
            const std::string name = FileNameOf(file);
            faces.emplace(AsciiLowered(name.substr(0, name.rfind('.'))), std::move(file));
        }
    }
    return faces;
}

// The folders are walked once per session, for the composer, which asks for every run's face, and for
// the used-font lists, which a merge rebuilds after every chunk: both see the same fonts, and a font
// installed while the host runs is seen at its next start.
const std::map<std::string, std::string>& SessionFaceFiles() {
    static const std::map<std::string, std::string> files = InstalledFaceFiles();
    return files;
}

class UsedFontListImpl : public CPMUnknown<IUsedFontList> {
public:
    using CPMUnknown::CPMUnknown;

    void Rebuild() override {
        fUsed.clear();
        fNameOnly.clear();
        InterfacePtr<IDocument> document(this, UseDefaultIID());
        InterfacePtr<IDocFontList> fonts(QueryDocFontList(document.get()));
        if (!fonts)
            return;
        const std::map<std::string, std::string>& faces = SessionFaceFiles();
        for (int32 f = 0; f < fonts->GetFamilyCount(); ++f) {
            const UID uid = fonts->GetNthFamilyUID(f);
            InterfacePtr<IFontFamily> family(fonts->QueryFamily(uid));
            for (int32 s = 0; family && s < family->GetNumStyles(); ++s) {
                const Font font{uid, family->GetFamilyName(), family->GetNthStyleName(s)};
                bool hasFace = false;
                for (const std::string& name : FaceFileNames(font.family, font.style))
                    hasFace = hasFace || faces.count(name) != 0;
                (hasFace ? fUsed : fNameOnly).push_back(font);
            }
        }
    }

    int32 GetUsedFontCount() const override { return static_cast<int32>(fUsed.size()); }
    UID GetNthUsedFontFamilyUID(int32 index) const override { return At(fUsed, index).uid; }
    PMString GetNthUsedFontFamilyName(int32 index) const override { return At(fUsed, index).family; }
    PMString GetNthUsedFontStyleName(int32 index) const override { return At(fUsed, index).style; }
    PMString GetNthUsedFontName(int32 index) const override { return At(fUsed, index).Name(); }

    int32 GetNameOnlyFontCount() const override { return static_cast<int32>(fNameOnly.size()); }
    PMString GetNthNameOnlyFontName(int32 index) const override { return At(fNameOnly, index).Name(); }
    FontState GetNthNameOnlyFontState(int32 index) const override {
        return index >= 0 && index < GetNameOnlyFontCount() ? kMissing : kAvailable;
    }

private:
    struct Font {
        UID uid;
        PMString family = PMString("", PMString::kNoTranslate);
        PMString style = PMString("", PMString::kNoTranslate);
        PMString Name() const {
            if (family.empty())
                return family;
            PMString name(family);
            name.Append(" ");
            name.Append(style);
            return name;
        }
    };
    static const Font& At(const std::vector<Font>& fonts, int32 index) {
        static const Font none;
        return index >= 0 && index < static_cast<int32>(fonts.size()) ? fonts[static_cast<size_t>(index)]
                                                                      : none;
    }

    std::vector<Font> fUsed;
    std::vector<Font> fNameOnly;
};
} // namespace

std::string FindFaceFile(const std::string& family, const std::string& style) {
    const std::map<std::string, std::string>& files = SessionFaceFiles();
    for (const std::string& name : FaceFileNames(PMString(family.c_str(), PMString::kNoTranslate),
                                                 PMString(style.c_str(), PMString::kNoTranslate))) {
        const auto found = files.find(name);
        if (found != files.end())
            return found->second;
    }
    return std::string();
}

IDocFontList* QueryDocFontList(IDocument* document) {
    const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef();
    return workspace.GetDataBase() && workspace.GetUID().IsValid()
               ? static_cast<IDocFontList*>(
                     workspace.GetDataBase()->Instantiate(workspace.GetUID(), IID_IDOCFONTLIST))
               : nullptr;
}

void RegisterFontImplementations() {
    RegisterPersistentHostImplementation<FontFamilyImpl>(kFontFamilyImpl);
    RegisterPersistentHostImplementation<DocFontListImpl>(kDocFontListImpl);
    RegisterHostImplementation<UsedFontListImpl>(kUsedFontListImpl);
    // The composer and what answers from it register with the fonts they measure with.
    RegisterCompositionImplementations();
    RegisterComposedTextImplementations();
    RegisterFontMgrImplementations();
}
std::map<std::string, std::string> WalkFontFolders() {
    return InstalledFaceFiles();
}
} // namespace host
