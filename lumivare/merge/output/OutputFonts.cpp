/*
 * Collects the fonts a document uses by setting a tiny sample of each on a temporary page,
 * exporting that page as EPS with the fonts embedded, and cutting the font resources out of the
 * EPS into separate files. The page is deleted afterwards and the changed export preferences are
 * put back. A file-level list remembers the fonts sampled so far, so that further documents of the
 * same job add just the new ones. Apart from this, the code copies the fonts folder that lies
 * beside a document into the work folder.
 */
#include "merge/output/OutputFonts.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocFontList.h"
#include "IDocument.h"
#include "IEPSExportCmdData.h"
#include "IEPSExportPrefs.h"
#include "IFontMgr.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "ILayerCmdData.h"
#include "ILayerList.h"
#include "IMultiColumnTextFrame.h"
#include "INewFrameCmdData.h"
#include "IOutputSession.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextAttrFont.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "IUsedFontList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "OutputIDs.h"
#include "TextIDs.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "merge/MergeHelpers.h"
#include "portability/TLWMemory.h"
#include "portability/TLWReplacingFile.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {
constexpr char kDocumentFontsFolder[] = "Document fonts";
constexpr char kFontBoxFile[] = "TRfontbox.eps";
// The trailing blank belongs to the mark: the bytes right after it are the font's name.
constexpr char kResourceStart[] = "%%BeginResource: font ";
constexpr char kResourceEnd[] = "%%EndResource";
// In points, so the frame is two inches square.
constexpr PMReal kFontBoxSide = 144;
constexpr int32 kNameOnlyFontMissing = 1;

// A font already in a font box of this job.
struct FontBoxFontEntry {
    // The font family's UID. It is also what the sample's font attribute is set to.
    int32 uid;
    // For a font the document knows by name alone, this holds that font name and `style` stays
    // empty.
    PMString family;
    PMString style;
};
// Outlives a single document: ExtractDocumentFonts empties it when the caller starts with an empty
// result list.
std::vector<FontBoxFontEntry> gFontBoxFonts;

// All three parts have to match, so two styles of one family get a sample each.
bool InFontBox(const FontBoxFontEntry& font) {
    return std::any_of(gFontBoxFonts.begin(), gFontBoxFonts.end(), [&](const FontBoxFontEntry& entry) {
        return entry.uid == font.uid && entry.family == font.family && entry.style == font.style;
    });
}

// `field` needs room for 256 bytes, the length byte included; longer text is cut at 255 bytes.
void SetPascal(uint8* field, const std::string& text) {
    const size_t length = std::min<size_t>(text.size(), 255);
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}

// "Collecting the fonts of Catalog": the font box's progress names the document, as platform text.
void FontBoxProgressText(IDocument* document, uint8* text) {
    PMString message = GetMessageString(lvmsg::kFontBoxProgress);
    PMString name = document->GetName();
    // A document name is plain text and must not be looked up as a string key.
    name.SetTranslatable(kFalse);
    ReplacePlaceholders(message, &name);
    SetPascal(text, message.GetPlatformString());
}

void ShowFontBoxProgress(IDocument* document, int16 position, uint8 show) {
    uint8 text[256];
    FontBoxProgressText(document, text);
    ShowProgress(text, position, show, 0, 0, 0);
}

// The EPS settings an export of the font box needs: every font embedded whole, as ASCII.
struct EpsExportSettings {
    // Indexed by IEPSExportPrefs::Preference, values 0 to 3.
    int32 preferences[4];
    int32 largestFont;
};
// The four values stand in the order of the preference indexes, because RestoreEpsExportPrefs
// writes them by position.
constexpr EpsExportSettings kFontBoxExport = {{IEPSExportPrefs::kEmbedComplete, IEPSExportPrefs::kASCIIData,
                                               IEPSExportPrefs::kLevel3, IEPSExportPrefs::kNoPreview},
                                              999999};

// These preferences hang on the session's workspace and not on a document, so a change lasts
// beyond one export until it is put back.
InterfacePtr<IEPSExportPrefs> QueryEpsExportPrefs() {
    const ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    return InterfacePtr<IEPSExportPrefs>(workspace.get(), UseDefaultIID());
}

// On false nothing was saved, and the caller then leaves the preferences as they are, since it
// could not put them back.
bool SaveEpsExportPrefs(EpsExportSettings* saved) {
    InterfacePtr<IEPSExportPrefs> prefs = QueryEpsExportPrefs();
    if (!prefs)
        return false;
    for (int32 i = 0; i < 4; ++i)
        saved->preferences[i] = prefs->GetPreference(static_cast<IEPSExportPrefs::Preference>(i));
    saved->largestFont = prefs->GetLargestEmbeddedFont();
    return true;
}

// Serves both ways: it applies the font box's settings before the export and writes the saved ones
// back after it.
void RestoreEpsExportPrefs(const EpsExportSettings& settings) {
    InterfacePtr<IEPSExportPrefs> prefs = QueryEpsExportPrefs();
    if (!prefs)
        return;
    for (int32 i = 0; i < 4; ++i)
        prefs->SetPreference(static_cast<IEPSExportPrefs::Preference>(i), settings.preferences[i]);
    prefs->SetLargestEmbeddedFont(settings.largestFont);
}

IDataBase* DataBaseOf(IDocument* document) {
    return document ? ::GetDataBase(document) : nullptr;
}

// Gets an interface of the database's root object. A null database gives an empty pointer, so
// callers need just the one test on the result.
template <class T> InterfacePtr<T> AtRoot(IDataBase* database, PMIID iid) {
    return InterfacePtr<T>(database ? static_cast<T*>(database->Instantiate(database->GetRootUID(), iid))
                                    : nullptr);
}

} // namespace

// Gives an invalid UIDRef when the document is null, has no layer list or has no layer of that
// name; callers test the UID for validity.
UIDRef FindLayer(IDocument* document, const PMString& name) {
    IDataBase* database = DataBaseOf(document);
    InterfacePtr<ILayerList> layers = AtRoot<ILayerList>(database, IID_ILAYERLIST);
    const int32 index = layers ? layers->FindByName(name) : -1;
    return index >= 0 ? UIDRef(database, layers->GetNthLayerUID(index)) : UIDRef();
}

namespace {

// Adds a page by running the new-page command on the last spread of the document. *page is written
// only when the command succeeds, so an invalid *page tells the caller that there is nothing to
// delete.
int16 AddFontBoxPage(IDocument* document, UIDRef* page, UIDRef* spread) {
    IDataBase* database = DataBaseOf(document);
    InterfacePtr<ISpreadList> spreads = AtRoot<ISpreadList>(database, IID_ISPREADLIST);
    if (!spreads || spreads->GetSpreadCount() < 1)
        return 1;
    const UIDRef last(database, spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageCmdBoss));
    if (!command)
        return 1;
    command->SetItemList(UIDList(last));
    const ErrorCode status = CmdUtils::ProcessCommand(command.get());
    if (status == kSuccess && page)
        *page = command->GetItemList().GetRef(0);
    if (spread)
        *spread = last;
    return static_cast<int16>(status);
}

// Prepares the layer, the page and the text frame in that order, since the frame needs the other
// two. *page is already filled when a later step fails, which lets FillFontBox report the page for
// deletion. *story is set only on full success.
int16 EnsureFontBoxFrame(IDocument* document, UIDRef* page, UIDRef* story) {
    const PMString layerName(kFontLayerName, PMString::kNoTranslate);
    UIDRef layer;
    // The result 1 covers a layer that already exists, in which case `layer` comes back invalid
    // and has to be looked up by name.
    const int16 made = FindOrCreateLayer(document, layerName, &layer);
    // A font layer an earlier box left behind is used again.
    if (made == 1)
        layer = FindLayer(document, layerName);
    else if (made != 0)
        return made;
    UIDRef spread;
    const int16 added = AddFontBoxPage(document, page, &spread);
    if (added != 0)
        return added;
    InterfacePtr<IGeometry> pageGeometry(*page, UseDefaultIID());
    if (!pageGeometry)
        return 1;
    // The bounds are in spread coordinates, as the frame's are. The frame sits in the page's top
    // left corner: a page starting at left 36, top 50 gets a frame reaching to 180 and 194.
    const PMRect pageBounds = pageGeometry->GetSpreadBounds();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTextFrameCmdBoss));
    InterfacePtr<INewFrameCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    data->Set(spread,
              PMRect{pageBounds.left, pageBounds.top, pageBounds.left + kFontBoxSide,
                     pageBounds.top + kFontBoxSide},
              layer.GetUID());
    // The frame is taken from item 0 below, so the command must have left exactly one item.
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess || command->GetItemList().Length() != 1)
        return 1;
    // The way to the story leads from the graphic frame through its text content to the text
    // model, whose UID the samples are inserted by.
    InterfacePtr<IGraphicFrameData> frame(command->GetItemList().GetRef(0), UseDefaultIID());
    IDataBase* database = spread.GetDataBase();
    InterfacePtr<IMultiColumnTextFrame> columns(
        frame && frame->HasTextContent()
            ? InterfacePtr<IMultiColumnTextFrame>(database, frame->GetTextContentUID(), UseDefaultIID())
            : InterfacePtr<IMultiColumnTextFrame>());
    if (!columns)
        return 1;
    *story = UIDRef(database, columns->GetTextModelUID());
    return 0;
}

// Adds the two characters "i " at *position and sets size, font and style on just those two.
// *position moves on by 2, so the first sample stands at 0, the second at 2 and the third at 4.
int16 InsertFontSample(const UIDRef& story, int32* position, int32 fontUID, const PMString& style) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model)
        return 1;
    // A copy, because ReplaceTextRange takes the position by address; *position must change only
    // once the text is in.
    int32 start = *position;
    const int32 inserted =
        ReplaceTextRange(model.get(), &start, 0, PMString("i ", PMString::kNoTranslate), 0, 0);
    if (inserted != 0)
        return static_cast<int16>(inserted);
    // Moved on before the attributes are applied, so the position agrees with the text even if one
    // of them fails.
    const int32 at = *position;
    *position += 2;
    InterfacePtr<ITextAttrRealNumber> size(CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss));
    InterfacePtr<ITextAttrFontUID> font(CreateObject2<ITextAttrFontUID>(kTextAttrFontUIDBoss));
    InterfacePtr<ITextAttrFontStyle> fontStyle(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
    if (!size || !font || !fontStyle)
        return 1;
    // At 1 point a great many samples fit into the 144-point frame.
    size->SetRealNumber(1);
    font->SetFontUID(UID(static_cast<uint32>(fontUID)));
    fontStyle->SetStyleName(style);
    // The first attribute that fails ends the call with its status; the inserted text stays, and
    // the whole page is deleted later by ExtractDocumentFonts.
    for (const IPMUnknown* attribute :
         {static_cast<IPMUnknown*>(size.get()), static_cast<IPMUnknown*>(font.get()),
          static_cast<IPMUnknown*>(fontStyle.get())})
        if (const int32 applied = ApplyTextAttribute(model.get(), at, 2, attribute))
            return static_cast<int16>(applied);
    return 0;
}

// Puts one sample of every font of the document not boxed yet into the font box, made on first need.
int16 FillFontBox(IDocument* document, int32* pageUID, int32* added, uint8 showProgress) {
    *pageUID = 0;
    *added = 0;
    InterfacePtr<IUsedFontList> used(document, UseDefaultIID());
    if (!used)
        return 1;
    // The list has to be brought up to date before its counts and names are read.
    used->Rebuild();
    UIDRef page, story;
    int32 position = 0;
    // `entry` is the key that duplicates are recognised by, and `style` is what the sample is set
    // in. The two differ for name-only fonts, whose key has an empty style while the sample takes
    // the style of the font found.
    const auto box = [&](const FontBoxFontEntry& entry, const PMString& style) -> int16 {
        if (InFontBox(entry))
            return 0;
        // The story stays invalid until the first font that needs a sample. A document whose fonts
        // are all boxed already therefore gets no page, and *pageUID stays 0.
        if (!story.GetUID().IsValid()) {
            const int16 made = EnsureFontBoxFrame(document, &page, &story);
            // Handed out before the status is tested, so the caller can delete the page even if
            // the frame could not be made.
            if (page.GetUID().IsValid())
                *pageUID = static_cast<int32>(page.GetUID().Get());
            if (made != 0)
                return made;
        }
        const int16 inserted = InsertFontSample(story, &position, entry.uid, style);
        if (inserted != 0)
            return inserted;
        // Recorded only after the sample is in, so a font that failed is not taken for one already
        // boxed.
        gFontBoxFonts.push_back(entry);
        ++*added;
        return 0;
    };
    const int32 withFace = used->GetUsedFontCount();
    const int32 nameOnly = used->GetNameOnlyFontCount();
    const int32 total = std::max<int32>(1, withFace + nameOnly);
    int32 shown = 0;
    const auto step = [&](int32 done) {
        // Redrawn once the figure has grown by at least 10 points. With 30 fonts that is every
        // third one: 3 * 100 / 30 = 10, then 20 at the sixth.
        const int32 percent = done * 100 / total;
        if (percent - shown >= 10) {
            shown = percent;
            ShowFontBoxProgress(document, static_cast<int16>(percent), showProgress);
        }
    };
    for (int32 i = 0; i < withFace; ++i) {
        const FontBoxFontEntry entry{static_cast<int32>(used->GetNthUsedFontFamilyUID(i).Get()),
                                     used->GetNthUsedFontFamilyName(i), used->GetNthUsedFontStyleName(i)};
        if (const int16 status = box(entry, entry.style))
            return status;
        step(i + 1);
    }
    InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IDocFontList> documentFonts(
        DataBaseOf(document) ? InterfacePtr<IDocFontList>(document->GetDocWorkSpace(), UseDefaultIID())
                             : InterfacePtr<IDocFontList>());
    for (int32 i = 0; i < nameOnly; ++i) {
        // A missing font cannot be set, so it gets no sample.
        if (used->GetNthNameOnlyFontState(i) == kNameOnlyFontMissing)
            continue;
        InterfacePtr<IPMFont> font(manager ? manager->QueryFont(used->GetNthNameOnlyFontName(i), 0, 0, 12, 0)
                                           : nullptr);
        if (!font || !documentFonts)
            break;
        // The font attribute takes a UID, so the family is added to the document's font list when
        // it is not there yet.
        const UID family = documentFonts->GetFamilyUID(font->GetFamilyName(), IDocFontList::kAddIfMissing);
        const FontBoxFontEntry entry{static_cast<int32>(family.Get()), used->GetNthNameOnlyFontName(i),
                                     PMString()};
        if (const int16 status = box(entry, font->GetStyleName()))
            return status;
        // Continues the count where the first loop ended, so both loops share one progress scale.
        step(withFace + i + 1);
    }
    return 0;
}

// The EPS of the font box page in the work folder: its path as a new memory-service C string.
int16 ExportFontBoxEps(IDocument* document, int32 pageUID, char** path) {
    *path = nullptr;
    IDataBase* database = DataBaseOf(document);
    InterfacePtr<IPageList> pages = AtRoot<IPageList>(database, IID_IPAGELIST);
    // The export names the page by its position, so the UID is turned into a 0-based index; -1
    // means the page is not in the list.
    const int32 index = pages ? pages->GetPageIndex(UID(static_cast<uint32>(pageUID))) : -1;
    IDFile file;
    if (index < 0 || GetWorkFolder(file, kTempFilesFolderName) != 0)
        return 1;
    // The name is fixed, so each export uses the same path. ExtractDocumentFonts has the file
    // removed once its fonts are read.
    file.Append(kFontBoxFile);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kEPSExportCmdBoss));
    InterfacePtr<IEPSExportCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    // The "+" asks for the page by its absolute position, whatever numbering its section uses:
    // index 4 gives "+5".
    data->Set(::GetUIDRef(document), file,
              PMString(("+" + std::to_string(index + 1)).c_str(), PMString::kNoTranslate), kFalse);
    InterfacePtr<IOutputSession> session(GetExecutionContextSession(), UseDefaultIID());
    // Remembered so that the session gets back the setting it had, not simply 0.
    const int32 quiet = session ? session->GetQuietOutput() : 0;
    if (session) {
        session->SetQuietOutput(1);
        session->SetFontDownloadCache(1, 0);
    }
    const ErrorCode status = CmdUtils::ProcessCommand(command.get());
    // Done before the status is looked at, so a failed export leaves the session as it was found
    // as well.
    if (session) {
        session->SetFontDownloadCache(0);
        session->SetQuietOutput(quiet);
    }
    if (status != kSuccess)
        return static_cast<int16>(status);
    // The buffer includes the closing zero byte and passes to the caller, who disposes of it.
    const std::string& text = file.GetPath();
    *path = TLWNewPtr(static_cast<uint32>(text.size() + 1));
    if (!*path)
        return 1;
    std::memcpy(*path, text.c_str(), text.size() + 1);
    return 0;
}

// The outcome of the command is not reported; after a failure the page stays in the document.
void DeletePage(IDocument* document, int32 pageUID) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageCmdBoss));
    if (!command)
        return;
    command->SetItemList(UIDList(UIDRef(DataBaseOf(document), UID(static_cast<uint32>(pageUID)))));
    CmdUtils::ProcessCommand(command.get());
}

// A font name as a file name: no path separators, no leading "." (the entry keeps the name itself).
std::string FontFileName(std::string name) {
    // "A/B" becomes "A_B.pfa".
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '_';
    // An empty name becomes "_.pfa", and ".X" becomes "_.X.pfa".
    if (name.empty() || name[0] == '.')
        name.insert(0, "_");
    // With the four characters of ".pfa" the result is at most 255 bytes, which just fits the
    // entry's Pascal string.
    if (name.size() > 251)
        name.resize(251);
    return name + ".pfa";
}

// Reads the file in chunks of the scan buffer, keeping a pattern that spans two chunks whole.
class FontScanner {
public:
    // The file is borrowed: the caller opened it and closes it, and must keep it open as long as
    // the scanner is used.
    FontScanner(std::FILE* file, size_t bufferSize) : fFile(file), fBuffer(bufferSize) {}

    bool Ready() const { return !fBuffer.empty(); }
    // Stays true once a seek or a read has failed; Find returns -1 both then and when the pattern
    // is absent, so this tells the two apart.
    bool Failed() const { return fFailed; }

    // The absolute offset of the pattern at or after `from`, or -1.
    int64 Find(int64 from, const std::string& pattern) {
        // A pattern longer than the buffer could not be found, and the step below relies on its
        // fitting to move forward.
        if (pattern.size() > fBuffer.size())
            return -1;
        int64 offset = from;
        while (true) {
            const size_t got = Read(offset, fBuffer.data(), fBuffer.size());
            if (fFailed)
                return -1;
            const auto end = fBuffer.begin() + static_cast<std::ptrdiff_t>(got);
            const auto found = std::search(fBuffer.begin(), end, pattern.begin(), pattern.end());
            if (found != end)
                return offset + (found - fBuffer.begin());
            // A buffer that was not filled means the end of the file was reached.
            if (got < fBuffer.size())
                return -1;
            // Steps back by one byte less than the pattern, so a mark cut by the chunk's end is
            // found in the next one. With a buffer of 1000 and a pattern of 22 bytes the offset
            // grows by 979 and the last 21 bytes are read again.
            offset += static_cast<int64>(got - pattern.size() + 1);
        }
    }
    // Seeks to an absolute offset each time, so searches and copies may be mixed freely. Fewer
    // bytes at the end of the file are no failure; just a failed seek or a stream error sets the
    // flag.
    size_t Read(int64 offset, uint8* into, size_t length) {
        if (std::fseek(fFile, static_cast<long>(offset), SEEK_SET) != 0) {
            fFailed = true;
            return 0;
        }
        const size_t got = std::fread(into, 1, length, fFile);
        if (got < length && std::ferror(fFile))
            fFailed = true;
        return got;
    }

private:
    std::FILE* fFile;
    std::vector<uint8> fBuffer;
    bool fFailed = false;
};

// Copies [begin, end) of the file into a file at `target`, through the one safe save.
bool CopyResource(FontScanner& scanner, int64 begin, int64 end, const std::string& target) {
    TLWReplacingFile out;
    if (out.Open(target) != noErr)
        return false;
    std::vector<uint8> chunk(64 * 1024);
    for (int64 at = begin; at < end;) {
        const size_t length =
            static_cast<size_t>(std::min<int64>(end - at, static_cast<int64>(chunk.size())));
        // The range lies inside the file, so fewer bytes than asked for count as a failure here.
        // Commit is reached only when the whole range was written.
        const size_t got = scanner.Read(at, chunk.data(), length);
        if (got != length || out.Write(chunk.data(), got) != noErr)
            return false;
        at += static_cast<int64>(got);
    }
    return !scanner.Failed() && out.Commit() == noErr;
}

void ShowFontFileProgress(const std::string& name, int64 offset, int64 length) {
    PMString text = GetMessageString(lvmsg::kFontFileProgress);
    const PMString argument(name.c_str(), PMString::kNoTranslate);
    ReplacePlaceholders(text, &argument);
    const std::string message = text.GetPlatformString();
    uint8 pascal[256];
    SetPascal(pascal, message);
    // The percentage is the resource's offset within the file, not a count of fonts. A length of 0
    // or less, as after a failed ftell, shows 0.
    ShowProgress(pascal, static_cast<int16>(length > 0 ? offset * 100 / length : 0), 1, 0, 0, 0);
}
} // namespace

// Copies depth first and stops at the first failure, leaving what was copied before. `errorText`
// stays as it was when the source is not a folder. Files whose names begin with "." are left out;
// folders with such names are copied when `recurse` is set.
int16 CopyFolderTree(const IDFile& source, const IDFile& destination, int16 recurse, PMString& errorText) {
    boost::system::error_code error;
    const fs::path from(source.GetPath());
    const fs::path to(destination.GetPath());
    if (!fs::is_directory(from, error))
        return 1;
    // A folder that already exists is no error here.
    fs::create_directories(to, error);
    if (error) {
        errorText = PMString(error.message().c_str(), PMString::kNoTranslate);
        return 1;
    }
    const auto fail = [&errorText](const boost::system::error_code& failure) {
        errorText = PMString(failure.message().c_str(), PMString::kNoTranslate);
        return int16(1);
    };
    for (fs::directory_iterator entry(from, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path path = entry->path();
        const std::string name = path.filename().string();
        boost::system::error_code failure;
        // Asks about the entry itself and not about what it links to; otherwise a link to a folder
        // would pass the next test and be descended into.
        const fs::file_status link = fs::symlink_status(path, failure);
        if (failure)
            return fail(failure);
        if (fs::is_directory(link)) {
            if (!recurse)
                continue;
            IDFile sourceFolder(path.string()), destinationFolder(to.string());
            destinationFolder.Append(name);
            if (CopyFolderTree(sourceFolder, destinationFolder, recurse, errorText) != 0)
                return 1;
        } else if (fs::is_symlink(link) && fs::is_directory(path, failure)) {
            // A link to a folder may lead back up the tree: it is not followed.
            continue;
        } else if (!name.empty() && name[0] != '.') {
            // A file already there is never replaced, as a copy that stops half-way never leaves a part.
            TLWReplacingFile copy;
            const std::string target = (to / name).string();
            // If the file object holds no error number, EIO stands in, so that the text does not
            // describe a success.
            if (copy.Open(target, TLWReplacingFile::kNewFileOnly) != noErr ||
                copy.WriteCopyOf(path.string()) != noErr || copy.Commit() != noErr)
                return fail(boost::system::error_code(copy.Error() != 0 ? copy.Error() : EIO,
                                                      boost::system::system_category()));
        }
    }
    // An error while stepping through the folder ends the loop just as its end does, so the two
    // are told apart here.
    if (error)
        return fail(error);
    return 0;
}

// The copy is an extra to the output: a status passed in goes straight back, but a failure of the
// copy itself is shown to the user and still returns 0.
int16 CopyDocumentFontsFolder(const UIDRef& documentRef, int16 status) {
    if (status != 0)
        return status;
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!gMergePrefs.copyDocumentFonts || !document)
        return 0;
    IDFile file;
    IDFile folder;
    // A document without a file has no folder beside it, so there is nothing to copy.
    if (!document->GetFile(&file) || file.empty() || !file.GetParent(&folder))
        return 0;
    folder.Append(kDocumentFontsFolder);
    IDFile target;
    if (!folder.IsDirectory() || GetWorkFolder(target, kTempFilesFolderName) != 0)
        return 0;
    target.Append(kDocumentFontsFolder);
    PMString errorText;
    if (CopyFolderTree(folder, target, 1, errorText) != 0) {
        const PMString none;
        ShowErrorByKeyWithArgs("0x1B9E00kLVTRErrorCopyingDocumentFontsFolderKey", &none, &errorText, nullptr);
    }
    return 0;
}

// 0 means that a new layer was made. An existing layer of that name gives 1 and an invalid *layer,
// the same answer as for a null document or an empty name, so a caller wanting the existing one
// asks FindLayer.
int16 FindOrCreateLayer(IDocument* document, const PMString& name, UIDRef* layer) {
    if (layer)
        *layer = UIDRef();
    if (!document || name.empty())
        return 1;
    if (FindLayer(document, name).GetUID().IsValid())
        return 1;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<ILayerCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    data->SetName(name);
    data->SetPosition(-1);
    command->SetItemList(UIDList(::GetUIDRef(document)));
    const ErrorCode status = CmdUtils::ProcessCommand(command.get());
    if (status == kSuccess && layer)
        *layer = command->GetItemList().GetRef(0);
    return static_cast<int16>(status);
}

// Returns a status passed in unchanged and 0 otherwise, even when fonts could not be collected.
// What was extracted shows in `list` and `count`, with a state in each entry.
int16 ExtractDocumentFonts(const UIDRef& documentRef, const char* destination, ExtractedFontEntry** list,
                           int32* count, uint8 showProgress, int16 status) {
    if (status != 0)
        return status;
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document || !destination || !list || !count)
        return 0;
    // An empty list marks the start of a job. With entries in it, fonts sampled for earlier
    // documents are skipped.
    if (!*list && *count == 0)
        gFontBoxFonts.clear();
    ShowFontBoxProgress(document.get(), 0, showProgress);
    int32 pageUID = 0;
    int32 added = 0;
    // Without a new sample there is nothing to export, and the export preferences are not touched.
    if (FillFontBox(document.get(), &pageUID, &added, showProgress) == 0 && added > 0) {
        EpsExportSettings saved{};
        const bool savedPrefs = SaveEpsExportPrefs(&saved);
        if (savedPrefs)
            RestoreEpsExportPrefs(kFontBoxExport);
        char* path = nullptr;
        if (ExportFontBoxEps(document.get(), pageUID, &path) == 0 && path) {
            uint8 title[256];
            FontBoxProgressText(document.get(), title);
            // The entries are appended to the caller's list, and the 1 has the EPS file removed
            // after reading.
            ExtractFontsFromFile(path, destination, showProgress ? title : nullptr, list, 1, count);
        }
        TLWDisposePtr(path);
        if (savedPrefs)
            RestoreEpsExportPrefs(saved);
    }
    // Runs after a failed fill or export too, so the temporary page does not stay in the document.
    if (pageUID != 0)
        DeletePage(document.get(), pageUID);
    ShowFontBoxProgress(document.get(), -1, showProgress);
    return 0;
}

// Returns 0 when there is no file to read, -1 when it cannot be opened or read, and 1 when it was
// to be deleted and could not be. A font that could not be written does not change the result; its
// entry is marked as failed.
int16 ExtractFontsFromFile(const char* path, const char* destination, ConstStringPtr progressTitle,
                           ExtractedFontEntry** list, uint8 deleteAfter, int32* count, size_t bufferSize) {
    boost::system::error_code error;
    if (!path || !list || !fs::is_regular_file(path, error))
        return 0;
    // Keeps the buffer larger than either mark, as Find needs: 23 bytes for the start mark with
    // its closing zero, plus 256, make 279.
    if (bufferSize < sizeof kResourceStart + 256)
        bufferSize = sizeof kResourceStart + 256;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return -1;
    FontScanner scanner(file, bufferSize);
    std::fseek(file, 0, SEEK_END);
    const int64 length = std::ftell(file);
    // Without a destination the fonts are written beside the file they come from.
    fs::path folder = destination ? fs::path(destination) : fs::path(path).parent_path();

    // Points at the link to fill next, so entries already in the list stay in front and an empty
    // list needs no case of its own.
    ExtractedFontEntry** tail = list;
    while (*tail)
        tail = &(*tail)->next;
    int32 made = 0;
    const std::string start(kResourceStart);
    const std::string finish(kResourceEnd);
    int64 from = 0;
    while (!scanner.Failed()) {
        const int64 begin = scanner.Find(from, start);
        if (begin < 0)
            break;
        uint8 nameBytes[255];
        const size_t got =
            scanner.Read(begin + static_cast<int64>(start.size()), nameBytes, sizeof nameBytes);
        // The name runs up to the first control byte, normally the line end, and is at most 255
        // bytes long.
        size_t nameLength = 0;
        while (nameLength < got && nameBytes[nameLength] >= 32)
            ++nameLength;
        const std::string name(reinterpret_cast<const char*>(nameBytes), nameLength);
        if (progressTitle)
            ShowFontFileProgress(name, begin, length);
        auto* entry = reinterpret_cast<ExtractedFontEntry*>(TLWNewPtr(sizeof(ExtractedFontEntry)));
        if (!entry)
            break;
        // Clears `next` as well, so the list is properly ended as soon as the entry is linked in.
        std::memset(static_cast<void*>(entry), 0, sizeof *entry);
        const std::string fileName = FontFileName(name);
        entry->state = kFontWritten;
        SetPascal(entry->fontName, name);
        SetPascal(entry->fileName, fileName);
        *tail = entry;
        tail = &entry->next;
        ++made;
        const int64 end = scanner.Find(begin, finish);
        // A start mark without an end mark keeps its entry, marked as failed, and the search goes
        // on just behind that start mark.
        if (end < 0) {
            entry->state = kFontFailed;
            from = begin + static_cast<int64>(start.size());
            continue;
        }
        // The copy begins with the start mark's line and stops right before the end mark, which is
        // not part of the font file.
        if (!CopyResource(scanner, begin, end, (folder / fileName).string()))
            entry->state = kFontFailed;
        from = end + static_cast<int64>(finish.size());
    }
    if (progressTitle)
        ShowProgress(progressTitle, 100, 1, 0, 0, 0);
    *count += made;
    const int16 status = scanner.Failed() ? -1 : 0;
    // Closed before the removal, since some platforms refuse to delete an open file.
    std::fclose(file);
    if (deleteAfter) {
        fs::remove(path, error);
        // A failed removal hides a read failure: the result is then 1 and not -1.
        return error ? 1 : status;
    }
    return status;
}
