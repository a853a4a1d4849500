// Document files: everything a document holds survives save, close and open; bad files are refused
// with their reason and change nothing; a refused or interrupted save leaves the old file; the
// document signals arrive in order.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "DocumentDumpLines.h"
#include "FileStreamControl.h"
#include "HostDocumentFiles.h"
#include "HostPlacedContent.h"
#include "IAdornmentShape.h"
#include "IAnchor.h"
#include "IAttributeBossList.h"
#include "IClipSettings.h"
#include "IClippingPath.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocWorkspaceFlag.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IDocumentList.h"
#include "IDocumentTagData.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrInt32.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicAttributeUtils.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "IItemTestUtils.h"
#include "ILockPosition.h"
#include "IMasterItemOption.h"
#include "IMasterItemOverride.h"
#include "IObserver.h"
#include "IPageBuildPreparation.h"
#include "IPageItemAdornmentList.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "IPairedOptionPrefs.h"
#include "ISection.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ISubject.h"
#include "ISwatchUtils.h"
#include "ITestNote.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "TextBuilding.h"
#include "UtilsBoss.h"

#include <boost/filesystem.hpp>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Lines = std::vector<std::string>;

class DocumentFiles : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
    }

    std::string PathOf(const std::string& name) const { return fRoaming.Path() + "/" + name; }

    Lines Signals() const {
        Lines lines;
        std::ifstream log(PathOf("signals.log"));
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }
    void ClearSignals() const { std::remove(PathOf("signals.log").c_str()); }
    void Refuse(int service) const { std::ofstream(PathOf("refuse-" + std::to_string(service))) << "\n"; }

    static int32 OpenCount() {
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        return list->GetDocCount();
    }

    static IDocument* NewDocument(const char* name) {
        host::NewDocumentSettings settings;
        settings.name = PMString(name, PMString::kNoTranslate);
        return host::DocumentFile::New(settings);
    }

    IDocument* SavedDocument(const char* name, const std::string& file) {
        IDocument* document = NewDocument(name);
        std::string problem;
        EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf(file)), &problem), kSuccess) << problem;
        return document;
    }

    template <class T> static InterfacePtr<T> At(IDocument* document, UID uid) {
        return InterfacePtr<T>(static_cast<T*>(GetDataBase(document)->Instantiate(uid, T::kDefaultIID)));
    }
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string("not found: ") + from : text.replace(at, from.size(), to);
}

bool Contains(const Lines& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// One kind of data the document model holds: how a test document gets it, and a dump line that shows
// it is there. Each kind the model gains joins this table, and the round trip covers it.
struct DataKind {
    const char* name;
    std::function<void(IDocument*)> add;
    const char* shownBy;
};

UID FirstSpread(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    return spreads->GetNthSpreadUID(0);
}

template <class T> InterfacePtr<T> Query(IDocument* document, UID uid) {
    return InterfacePtr<T>(static_cast<T*>(GetDataBase(document)->Instantiate(uid, T::kDefaultIID)));
}

// The backmost item on the first spread's part of "Layer 1".
UID FirstItem(IDocument* document) {
    const UID layer = host::FindLayer(document, PMString(host::kDefaultLayerName));
    const UID spreadLayer = Query<ISpread>(document, FirstSpread(document))->GetSpreadLayerUID(layer);
    return Query<IHierarchy>(document, spreadLayer)->GetChildUID(0);
}

UID AddLayer(IDocument* document, const char* name, bool16 visible, bool16 locked) {
    const UID layer = host::AddLayer(document, PMString::FromUTF8(name, PMString::kNoTranslate));
    Query<IDocumentLayer>(document, layer)->SetVisible(visible);
    Query<IDocumentLayer>(document, layer)->SetLocked(locked);
    return layer;
}

UID AddFrame(IDocument* document, const PMRect& bounds, UID layer = kInvalidUID) {
    return host::AddPageItem(UIDRef(GetDataBase(document), FirstSpread(document)), kSplineItemBoss, bounds,
                             layer);
}

// A frame with a stroke weight, a boss nested in the frame's state that carries plug-in data too.
UID AddStrokedFrame(IDocument* document, const PMRect& bounds, UID layer = kInvalidUID) {
    const UID frame = AddFrame(document, bounds, layer);
    InterfacePtr<IAttributeBossList> attributes = Query<IAttributeBossList>(document, frame);
    attributes->AddBoss(kStrokeWeightAttrBoss);
    InterfacePtr<IGraphicAttrRealNumber> weight(static_cast<IGraphicAttrRealNumber*>(
        attributes->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    weight->SetRealNumber(0.75);
    InterfacePtr<ITestNote> note(
        static_cast<ITestNote*>(attributes->QueryBoss(kStrokeWeightAttrBoss, ITestNote::kDefaultIID)));
    note->SetNote("nested");
    return frame;
}

const std::vector<DataKind>& DataKinds() {
    static const std::vector<DataKind> kinds = {
        {"spreads with pages",
         [](IDocument* d) { host::AddSpread(d, 3, host::FindMasterSpread(d, PMString("A-Master"))); },
         "pages"},
        {"master based on a master",
         [](IDocument* d) {
             host::AddMasterSpread(d, PMString("B-Master", PMString::kNoTranslate), 2,
                                   host::FindMasterSpread(d, PMString("A-Master")));
         },
         "\"B-Master\" based-on"},
        {"page items, nested, on spreads and masters",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID group = host::AddPageItem(UIDRef(database, FirstSpread(d)), kGroupItemBoss);
             host::AddPageItem(UIDRef(database, group), kSplineItemBoss);
             host::AddPageItem(UIDRef(database, host::FindMasterSpread(d, PMString("A-Master"))),
                               kSplineItemBoss);
         },
         "item"},
        {"plug-in data on the document",
         [](IDocument* d) { InterfacePtr<ITestNote>(d, UseDefaultIID())->SetNote("document note"); },
         "data 1 0x7F0303 0000000D"},
        {"plug-in data on a page item",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             InterfacePtr<ITestNote>(
                 static_cast<ITestNote*>(database->Instantiate(frame, ITestNote::kDefaultIID)))
                 ->SetNote("item note");
         },
         "0x7F0303 00000009"},
        {"tag data kept by the host on a page item",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             InterfacePtr<IPageItemTagData> tag(
                 static_cast<IPageItemTagData*>(database->Instantiate(frame, IID_IPAGEITEMTAGDATA)));
             const uint8 blob[] = {0, 1, 0xFE};
             tag->SetOwnerName(PMString("owner \"quoted\"", PMString::kNoTranslate));
             tag->SetTagName(PMString("Name", PMString::kNoTranslate));
             tag->SetBlob(blob, sizeof blob);
         },
         "pageItemTagData.blob \"0001FE\""},
        {"document tag data in the document workspace",
         [](IDocument* d) {
             InterfacePtr<IDocumentTagData> tag(
                 static_cast<IDocumentTagData*>(QueryPreferences(IID_IDOCUMENTTAGDATA, d)));
             tag->SetTagsDisplayed(1);
             tag->SetChartTagsDisplayed(-2);
         },
         "documentTagData.chartTagsDisplayed -2"},
        {"page build preparation",
         [](IDocument* d) {
             InterfacePtr<IPageBuildPreparation>(d, UseDefaultIID())->MarkPrepared(7, kTrue);
         },
         "pageBuildPreparation.lastOption 7"},
        {"layers, one hidden and one locked, named as UTF-16 text",
         [](IDocument* d) {
             AddLayer(d, "Zurück ✓ 😀", kFalse, kFalse);
             AddLayer(d, "Top", kTrue, kTrue);
         },
         "documentLayer.name \"Zurück ✓ 😀\""},
        {"items with real-valued bounds, their outline a list of records",
         [](IDocument* d) {
             AddFrame(d, {-120.25, 10, -20, 60.5});
         },
         "bounds -120.25 10 -20 60.5 owner pasteboard"},
        {"a nested attribute boss with a real value and plug-in data",
         [](IDocument* d) {
             AddStrokedFrame(d, {10, 10, 110, 60});
         },
         "{\"class\":\"0xFE020A\",\"graphicAttrRealNumber\":{\"value\":0.75},"
         "\"implementations\":{\"0x7F0303\":\"000000066E6573746564\"}}"},
        {"a story in a text frame: runs of attributes, a tag, a table with text in its cells",
         [](IDocument* d) {
             InterfacePtr<ITextModel> story = text_building::Story(d, text_building::BuildSample(d));
             InterfacePtr<ITextAttrInt16> mode(CreateObject2<ITextAttrInt16>(kTextAttrPositionModeBoss));
             InterfacePtr<ITextAttrUID> font(CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss));
             mode->SetInt16(1);
             AttributeBossList list;
             list.ApplyAttribute(mode.get());
             list.ApplyAttribute(font.get());
             text_building::ApplyList(story.get(), 1, 2, list);
         },
         " character 0 1 style root 0xC3906{owner \"Tessaro\""},
        {"text along a path with a frame anchored in it, and a story threaded over two text frames",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UIDRef spread(database, text_building::FirstSpread(d));
             const UID path = host::AddPageItem(spread, kSplineItemBoss, PMRect{300, 40, 400, 60});
             host::AddTextOnPath(UIDRef(database, path));
             host::AnchorNewFrame(text_building::Story(d, host::GetTextFrameStory(database, path)).get(), 0,
                                  PMRect{0, 0, 10, 10});
             const UID first = host::AddTextFrame(spread, PMRect{300, 100, 400, 200});
             const UID second = host::AddTextFrame(spread, PMRect{300, 220, 400, 320});
             host::SetTextFrameOptions(UIDRef(database, first), 2, 6, TextInsets{1, 2, 3, 4});
             host::ThreadTextFrames(UIDRef(database, first), second);
         },
         " columns 2 gutter 6"},
        {"an adornment of a module missing in this run on a page item",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             InterfacePtr<IPageItemAdornmentList>(static_cast<IPageItemAdornmentList*>(database->Instantiate(
                                                      frame, IID_IPAGEITEMADORNMENTLIST)))
                 ->AddAdornment(ClassID(0x1B9E18), kAdornmentAfterShape);
         },
         "adornmentList.adornments [{\"class\":1809944,\"drawOrder\":256}]"},
        {"sections naming the pages",
         [](IDocument* d) {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
             InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
             InterfacePtr<IPageList> pages(d, UseDefaultIID());
             data->Set(UIDRef(GetDataBase(d), pages->GetNthPageUID(1)), PMString("A-"), PMString("Zwei"), 3,
                       kLowerRomanNumbers, kTrue, kFalse);
             CmdUtils::ProcessCommand(command.get());
         },
         "prefix \"A-\" marker \"Zwei\" start 3 style lower-roman include-prefix"},
        {"a placed image, clipped, in a frame with a fill colour and a stroke type",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss,
                                                 PMRect{20, 500, 120, 600});
             UID image;
             host::PlaceFileInFrame(UIDRef(database, frame), IDFile(FixturePath("host/placed/red-40x30.png")),
                                    1, &image);
             IClipSettings::Settings clip;
             clip.type = IClipSettings::kClipPath;
             clip.pathIndex = 0;
             InterfacePtr<IClipSettings>(
                 static_cast<IClipSettings*>(database->Instantiate(image, IID_ICLIPSETTINGS)))
                 ->SetSettings(clip);
             InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
             InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
             InterfacePtr<IAttributeBossList> list(
                 static_cast<IAttributeBossList*>(database->Instantiate(frame, IID_IATTRIBUTEBOSSLIST)));
             InterfacePtr<IPMUnknown> fill(utils->CreateFillColorAttribute(
                 swatches->GetSwatchUID(database, PMString("Black", PMString::kNoTranslate))));
             InterfacePtr<IPMUnknown> stroke(utils->CreateStrokeTypeAttribute(kSolidPathStrokerBoss, 0));
             InterfacePtr<IPMUnknown> nonprinting(utils->CreateNonprintAttribute(kTrue));
             list->ApplyBoss(fill.get());
             list->ApplyBoss(stroke.get());
             list->ApplyBoss(nonprinting.get());
         },
         "placed png \"red-40x30.png\" link ok clip 3"},
        {"a placed image with a clipping path",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss,
                                                 PMRect{140, 500, 240, 600});
             UID image;
             host::PlaceFileInFrame(UIDRef(database, frame), IDFile(FixturePath("host/placed/red-40x30.png")),
                                    1, &image);
             InterfacePtr<IClippingPath>(
                 static_cast<IClippingPath*>(database->Instantiate(image, IID_ICLIPPINGPATH)))
                 ->SetPath(kTrue, PMRect{2, 3, 38, 27});
         },
         "clippingPath.hasPath 1"},
        {"the item test's state of a page item",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             InterfacePtr<IItemTestUtils>(UtilsBoss::QueryUtils<IItemTestUtils>())
                 ->SetItemState(UIDRef(database, frame), 5);
         },
         "\"itemTestState\":{\"state\":5}"},
        {"an imported item waiting in the place gun",
         [](IDocument* d) {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kImportResourceCmdBoss));
             InterfacePtr<IImportResourceCmdData>(command.get(), UseDefaultIID())
                 ->Set(GetDataBase(d), "file://" + FixturePath("host/placed/red-40x30.png"), 0, 0, 0, 0);
             CmdUtils::ProcessCommand(command.get());
         },
         "placeGun.item"},
        {"a placed PDF page with the box it was cropped to",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss,
                                                 PMRect{260, 500, 360, 600});
             UID page;
             host::PlaceFileInFrame(UIDRef(database, frame), IDFile(FixturePath("host/placed/two-pages.pdf")),
                                    2, &page);
         },
         "pdfAttributes.crop"},
        {"the lock of a frame's position",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             Query<ILockPosition>(d, frame)->SetLocked(kTrue);
         },
         "lockPosition.locked 1"},
        {"the option of a frame's graphic-frame data",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             InterfacePtr<IGraphicFrameData>(
                 static_cast<IGraphicFrameData*>(database->Instantiate(frame, IID_IGRAPHICFRAMEDATA)))
                 ->SetOption(1);
         },
         "graphicFrameData.option 1"},
        {"a story that tracks changes",
         [](IDocument* d) {
             InterfacePtr<IDocWorkspaceFlag>(static_cast<IDocWorkspaceFlag*>(GetDataBase(d)->Instantiate(
                                                 host::NewStory(d), IID_IDOCWORKSPACEFLAG)))
                 ->SetFlag(kTrue);
         },
         "trackChanges.on true"},
        {"the paired option preference",
         [](IDocument* d) {
             InterfacePtr<IPairedOptionPref>(
                 static_cast<IPairedOptionPref*>(QueryPreferences(IID_IPAIREDOPTIONPREF, d)))
                 ->SetFlag(kTrue);
         },
         "pairedOption.on true"},
        {"its companion preference",
         [](IDocument* d) {
             InterfacePtr<IPairedOptionCompanionPref>(
                 static_cast<IPairedOptionCompanionPref*>(
                     QueryPreferences(IID_IPAIREDOPTIONCOMPANIONPREF, d)))
                 ->SetFlag(kTrue);
         },
         "pairedOptionCompanion.on true"},
        {"the settings of an anchor",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame =
                 host::AddTextFrame(UIDRef(database, FirstSpread(d)), PMRect{420, 100, 500, 200});
             const UID anchored =
                 host::AnchorNewFrame(text_building::Story(d, host::GetTextFrameStory(database, frame)).get(),
                                      0, PMRect{0, 0, 8, 8});
             Query<IAnchor>(d, Query<IHierarchy>(d, anchored)->GetParentUID())
                 ->SetSettings(AnchorSettings{AnchorSettings::kAboveLine, 4, PMPoint{1, 2}});
         },
         "anchor.placement 1"},
        {"a master item kept to its master, and a page's override of a master item",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID master = host::FindMasterSpread(d, PMString("A-Master"));
             const UID kept =
                 host::AddPageItem(UIDRef(database, master), kSplineItemBoss, PMRect{0, 0, 5, 5});
             Query<IMasterItemOption>(d, kept)->SetOn(kTrue);
             const UID local = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             Query<IMasterItemOverride>(d, local)->SetMasterItemUID(kept);
         },
         "masterItemOption.on true"},
        {"a deleted object's UID stays used",
         [](IDocument* d) { GetDataBase(d)->DeleteUID(GetDataBase(d)->NewUID(kSplineItemBoss)); },
         "next-uid"},
    };
    return kinds;
}

TEST_F(DocumentFiles, EverythingTheModelHoldsSurvivesSaveCloseAndOpen) {
    // Named as its file will name it, so that the dump before the save is the reopened one's.
    IDocument* document = NewDocument("round.dtpdoc");
    for (const DataKind& kind : DataKinds())
        kind.add(document);
    const Lines before = host::DocumentFile::Dump(document);
    for (const DataKind& kind : DataKinds())
        EXPECT_TRUE(Contains(before, kind.shownBy)) << kind.name;
    // Host data are named fields; only plug-in implementations are streams.
    for (const std::string& line : before)
        EXPECT_EQ(line.rfind("data ", 0) == 0 && line.find(" 0xFE") != std::string::npos, false) << line;
    for (const host::HostFieldGroup& group : host::GetHostFieldGroups())
        if (group.id != kPDFPlacePrefsImpl && group.id != kDocumentTagDataArchiveImpl &&
            group.id != kCatalogDocumentTagDataArchiveImpl && group.id != kCatalogPageItemTagDataImpl) {
            EXPECT_TRUE(Contains(before, std::string(" ") + group.name + ".") ||
                        Contains(before, std::string("\"") + group.name + "\":"))
                << group.name;
        }

    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("round.dtpdoc")), &problem), kSuccess)
        << problem;
    EXPECT_FALSE(GetDataBase(document)->IsModified());
    ASSERT_EQ(host::DocumentFile::Close(document), kSuccess);
    IDocument* reopened = host::DocumentFile::Open(IDFile(PathOf("round.dtpdoc")), true, &problem);
    ASSERT_NE(reopened, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(reopened), before);
    EXPECT_FALSE(GetDataBase(reopened)->IsModified());

    // New objects do not take the UIDs of saved ones, deleted ones included.
    const UID fresh = GetDataBase(reopened)->NewUID(kSplineItemBoss);
    EXPECT_TRUE(Contains(before, "next-uid " + std::to_string(fresh.Get())));

    // Saving what was opened writes the same file again.
    const std::string saved = FileText(PathOf("round.dtpdoc"));
    GetDataBase(reopened)->DeleteUID(fresh);
    ASSERT_EQ(host::DocumentFile::SaveAs(reopened, IDFile(PathOf("again.dtpdoc")), &problem), kSuccess);
    std::string again = FileText(PathOf("again.dtpdoc"));
    const std::string nextBefore = "\"nextUID\":" + std::to_string(fresh.Get());
    const std::string nextAfter = "\"nextUID\":" + std::to_string(fresh.Get() + 1);
    ASSERT_NE(again.find(nextAfter), std::string::npos);
    again.replace(again.find(nextAfter), nextAfter.size(), nextBefore);
    EXPECT_EQ(Replace(again, "\"again.dtpdoc\"", "\"round.dtpdoc\""), saved);
    host::DocumentFile::Close(reopened);
}

// Everything layers and geometry bring, with plug-in data of a module missing in this run inside a
// nested boss, comes back from a file exactly as it was saved.
TEST_F(DocumentFiles, ALayeredDocumentRoundTripsByteForByteInItsDump) {
    IDocument* document = NewDocument("layered.dtpdoc");
    const UID twoPages = host::AddSpread(document, 2, kInvalidUID);
    const UID hidden = AddLayer(document, "Hintergrund ✓", kFalse, kFalse);
    const UID locked = AddLayer(document, "Notes 😀", kTrue, kTrue);
    IDataBase* database = GetDataBase(document);
    AddFrame(document, {10, 10, 100.125, 100}, hidden);
    host::AddPageItem(UIDRef(database, twoPages), kSplineItemBoss, {560, 0, 760, 50}, hidden);
    AddFrame(document, {-300, 40, -200.5, 80}, locked);
    AddStrokedFrame(document, {20, 700, 80, 760}, locked);
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("layered.dtpdoc")), &problem), kSuccess);
    host::DocumentFile::Close(document);
    const std::string saved =
        Replace(FileText(PathOf("layered.dtpdoc")), "\"0x7F0303\":\"000000066E6573746564\"",
                "\"0x7A0002\":\"BEEF\",\"0x7F0303\":\"000000066E6573746564\"");
    std::ofstream(PathOf("layered.dtpdoc"), std::ios::trunc) << saved;

    document = host::DocumentFile::Open(IDFile(PathOf("layered.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    const Lines dump = host::DocumentFile::Dump(document);
    for (const char* line :
         {"\"Hintergrund ✓\" hidden unlocked", "\"Notes 😀\" visible locked",
          "bounds 10 10 100.125 100 owner page", "bounds 560 0 760 50 owner page",
          "bounds -300 40 -200.5 80 owner pasteboard", "\"implementations\":{\"0x7A0002\":\"BEEF\""})
        EXPECT_TRUE(Contains(dump, line)) << line;
    // The frame across two pages belongs to the second, where more of it lies.
    const UID second = Query<ISpread>(document, twoPages)->GetNthPageUID(1);
    EXPECT_TRUE(Contains(dump, "bounds 560 0 760 50 owner page " + std::to_string(second.Get())));

    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("again.dtpdoc")), &problem), kSuccess);
    // The copy is named after its own file, and is otherwise the same.
    EXPECT_EQ(FileText(PathOf("again.dtpdoc")), Replace(saved, "\"layered.dtpdoc\"", "\"again.dtpdoc\""));
    host::DocumentFile::Close(document);
    document = host::DocumentFile::Open(IDFile(PathOf("again.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    Lines renamed = dump;
    for (std::string& line : renamed)
        if (line.find("\"layered.dtpdoc\"") != std::string::npos)
            line = Replace(line, "\"layered.dtpdoc\"", "\"again.dtpdoc\"");
    EXPECT_EQ(host::DocumentFile::Dump(document), renamed);
    host::DocumentFile::Close(document);
}

// The writer's compact form: the header and then one object a line, no blanks, whole numbers without a
// fraction, fields at their empty value left out. The same document written as files were before,
// indented and with every field, reads as the same document, and saving it writes the compact file.
TEST_F(DocumentFiles, TheFileIsCompactAndTheIndentedFormOfItReadsTheSame) {
    IDocument* document = NewDocument("compact.dtpdoc");
    AddStrokedFrame(document, {10, 10, 100.125, 100});
    const Lines before = host::DocumentFile::Dump(document);
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("compact.dtpdoc")), &problem), kSuccess)
        << problem;
    const auto objects = std::count_if(before.begin(), before.end(),
                                       [](const std::string& line) { return line.rfind("object ", 0) == 0; });
    host::DocumentFile::Close(document);
    const std::string compact = FileText(PathOf("compact.dtpdoc"));
    EXPECT_EQ(compact.rfind("{\"format\":\"dtphost document\",\"version\":2,\"root\":1,\"nextUID\":", 0), 0u);
    EXPECT_EQ(std::count(compact.begin(), compact.end(), '\n'), objects + 2);
    EXPECT_EQ(compact.substr(compact.size() - 4), "\n]}\n");
    EXPECT_EQ(compact.find(": "), std::string::npos);
    EXPECT_EQ(compact.find("  "), std::string::npos);
    EXPECT_NE(compact.find("{\"x\":612},{\"x\":612,\"y\":792},{\"y\":792}"), std::string::npos) << compact;
    EXPECT_NE(compact.find("{\"x\":90.125},"), std::string::npos) << compact;
    EXPECT_EQ(compact.find(".0,"), std::string::npos) << compact;
    EXPECT_EQ(compact.find("\"parent\":0"), std::string::npos) << compact;
    EXPECT_EQ(compact.find("\"children\":[]"), std::string::npos) << compact;

    // Every field put back at its empty value, indented by two.
    rapidjson::Document old;
    ASSERT_FALSE(old.Parse(compact.c_str()).HasParseError());
    auto& allocator = old.GetAllocator();
    const auto ensure = [&allocator](rapidjson::Value& object, const char* name, rapidjson::Value value) {
        if (!object.HasMember(name))
            object.AddMember(rapidjson::StringRef(name), value, allocator);
    };
    int32 filled = 0;
    for (rapidjson::Value& object : old["objects"].GetArray()) {
        if (object.HasMember("hierarchy")) {
            ensure(object["hierarchy"], "parent", rapidjson::Value(0));
            ensure(object["hierarchy"], "children", rapidjson::Value(rapidjson::kArrayType));
            ++filled;
        }
        if (object.HasMember("geometry") && object["geometry"].HasMember("path")) {
            rapidjson::Value& geometry = object["geometry"];
            ensure(geometry, "x", rapidjson::Value(0.0));
            ensure(geometry, "y", rapidjson::Value(0.0));
            for (rapidjson::Value& point : geometry["path"].GetArray()) {
                ensure(point, "x", rapidjson::Value(0.0));
                ensure(point, "y", rapidjson::Value(0.0));
            }
        }
    }
    EXPECT_GT(filled, 0);
    rapidjson::StringBuffer indented;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(indented);
    writer.SetIndent(' ', 2);
    old.Accept(writer);
    std::ofstream(PathOf("compact.dtpdoc"), std::ios::trunc) << indented.GetString() << "\n";
    EXPECT_NE(FileText(PathOf("compact.dtpdoc")).find("\"parent\": 0"), std::string::npos);

    document = host::DocumentFile::Open(IDFile(PathOf("compact.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(document), before);
    ASSERT_EQ(host::DocumentFile::Save(document, &problem), kSuccess) << problem;
    EXPECT_EQ(FileText(PathOf("compact.dtpdoc")), compact);
    host::DocumentFile::Close(document);
}

// A nested boss or an outline the file holds already is written by its number: three frames alike hold
// one stroke boss and one outline in full. The file reads as the document it was, saves again as it
// was, and a number that names nothing written before is refused.
TEST_F(DocumentFiles, ValuesWrittenBeforeAreWrittenByTheirNumber) {
    IDocument* document = NewDocument("repeated.dtpdoc");
    for (int i = 0; i < 3; ++i)
        AddStrokedFrame(document, {10, 10, 60, 40});
    const Lines before = host::DocumentFile::Dump(document);
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("repeated.dtpdoc")), &problem), kSuccess)
        << problem;
    host::DocumentFile::Close(document);
    const std::string saved = FileText(PathOf("repeated.dtpdoc"));
    const auto count = [&saved](const std::string& text) {
        size_t n = 0;
        for (size_t at = saved.find(text); at != std::string::npos; at = saved.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"graphicAttrRealNumber\":{\"value\":0.75}"), 1u) << saved;
    EXPECT_EQ(count("{\"x\":50,\"y\":30}"), 1u) << saved;
    EXPECT_EQ(count("\"bosses\":[{\"as\":"), 2u) << saved;
    // The page's outline is its master page's too.
    EXPECT_EQ(count("\"geometry\":{\"as\":"), 3u) << saved;

    document = host::DocumentFile::Open(IDFile(PathOf("repeated.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(document), before);
    ASSERT_EQ(host::DocumentFile::Save(document, &problem), kSuccess) << problem;
    EXPECT_EQ(FileText(PathOf("repeated.dtpdoc")), saved);
    host::DocumentFile::Close(document);

    for (const char* number : {"99", "-1", "\"0\""}) {
        const size_t at = saved.rfind("\"geometry\":{\"as\":");
        ASSERT_NE(at, std::string::npos);
        std::string damaged = saved;
        const size_t value = at + std::strlen("\"geometry\":{\"as\":");
        damaged.replace(value, damaged.find('}', value) - value, number);
        std::ofstream(PathOf("damaged.dtpdoc"), std::ios::trunc) << damaged;
        EXPECT_EQ(host::DocumentFile::Open(IDFile(PathOf("damaged.dtpdoc")), true, &problem), nullptr)
            << number;
        EXPECT_NE(problem.find("\"geometry\": \"as\" names no geometry written before it"), std::string::npos)
            << problem;
    }
}

// A merged document copies a frame's plug-in data and adornments to every page: a longer stream, and an
// adornment list, written before are written by their number, each kind counted apart from the nested
// bosses and outlines, so that a file written in full reads with the numbers it has. Five frames alike:
// three with a long note, two with a short one that is always written in full.
TEST_F(DocumentFiles, StreamsAndAdornmentListsWrittenBeforeAreWrittenByTheirNumber) {
    IDocument* document = NewDocument("copies.dtpdoc");
    IDataBase* database = GetDataBase(document);
    for (const char* note : {"a frame copied to every page", "short", "a frame copied to every page", "short",
                             "a frame copied to every page"}) {
        const UID frame = AddFrame(document, {10, 10, 60, 40});
        InterfacePtr<ITestNote>(static_cast<ITestNote*>(database->Instantiate(frame, ITestNote::kDefaultIID)))
            ->SetNote(note);
        InterfacePtr<IPageItemAdornmentList>(
            static_cast<IPageItemAdornmentList*>(database->Instantiate(frame, IID_IPAGEITEMADORNMENTLIST)))
            ->AddAdornment(ClassID(0x1B9E18), kAdornmentAfterShape);
    }
    const Lines before = host::DocumentFile::Dump(document);
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("copies.dtpdoc")), &problem), kSuccess)
        << problem;
    host::DocumentFile::Close(document);
    const std::string saved = FileText(PathOf("copies.dtpdoc"));
    const auto count = [&saved](const std::string& text) {
        size_t n = 0;
        for (size_t at = saved.find(text); at != std::string::npos; at = saved.find(text, at + 1))
            ++n;
        return n;
    };
    const std::string note = "a frame copied to every page";
    std::string longNote = "\"0x7F0303\":\"0000001C";
    for (const char c : note)
        longNote += "0123456789ABCDEF"[(c >> 4) & 15] + std::string(1, "0123456789ABCDEF"[c & 15]);
    longNote += "\"";
    const std::string adornments =
        "\"adornmentList\":{\"adornments\":[{\"class\":1809944,\"drawOrder\":256}]}";
    EXPECT_EQ(count(longNote), 1u) << saved;
    EXPECT_EQ(count("\"0x7F0303\":{\"as\":0}"), 2u) << saved;
    EXPECT_EQ(count("\"0x7F0303\":\"0000000573686F7274\""), 2u) << saved;
    EXPECT_EQ(count(adornments), 1u) << saved;
    EXPECT_EQ(count("\"adornmentList\":{\"as\":0}"), 4u) << saved;
    EXPECT_EQ(count("\"geometry\":{\"as\":"), 5u) << saved;

    document = host::DocumentFile::Open(IDFile(PathOf("copies.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(document), before);
    ASSERT_EQ(host::DocumentFile::Save(document, &problem), kSuccess) << problem;
    EXPECT_EQ(FileText(PathOf("copies.dtpdoc")), saved);
    host::DocumentFile::Close(document);

    // Written in full, as a writer that named neither did: the outlines' numbers still name outlines.
    std::string full = saved;
    for (size_t found; (found = full.find("\"0x7F0303\":{\"as\":0}")) != std::string::npos;)
        full.replace(found, std::strlen("\"0x7F0303\":{\"as\":0}"), longNote);
    for (size_t found; (found = full.find("\"adornmentList\":{\"as\":0}")) != std::string::npos;)
        full.replace(found, std::strlen("\"adornmentList\":{\"as\":0}"), adornments);
    ASSERT_NE(full.find("\"geometry\":{\"as\":"), std::string::npos);
    std::ofstream(PathOf("full.dtpdoc"), std::ios::trunc) << full;
    document = host::DocumentFile::Open(IDFile(PathOf("full.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(document), before);
    host::DocumentFile::Close(document);

    const struct {
        std::string from, to, refusal;
    } damages[] = {
        {"\"0x7F0303\":{\"as\":0}", "\"0x7F0303\":{\"as\":1}",
         "implementation 0x7F0303: \"as\" names no stream written before it"},
        {"\"adornmentList\":{\"as\":0}", "\"adornmentList\":{\"as\":1}",
         "\"adornmentList\": \"as\" names no adornmentList written before it"},
    };
    for (const auto& damage : damages) {
        std::ofstream(PathOf("damaged.dtpdoc"), std::ios::trunc) << Replace(saved, damage.from, damage.to);
        EXPECT_EQ(host::DocumentFile::Open(IDFile(PathOf("damaged.dtpdoc")), true, &problem), nullptr)
            << damage.to;
        EXPECT_NE(problem.find(damage.refusal), std::string::npos) << problem;
    }
}

// A nested boss like one written in full before is written as its differences from it, and a boss
// the same as one written so is then written by its number: four stroked frames, weights 0.75, 2, 2 and
// 0.75, hold the first boss in full, the second as its weight alone, the others by number. The file
// reads as the document it was and saves again as it was; differences that name nothing they can
// differ from are refused.
TEST_F(DocumentFiles, NestedBossesLikeOneWrittenBeforeAreWrittenAsTheirDifferences) {
    IDocument* document = NewDocument("differences.dtpdoc");
    for (const double weight : {0.75, 2.0, 2.0, 0.75}) {
        const UID frame = AddStrokedFrame(document, {10, 10, 60, 40});
        InterfacePtr<IAttributeBossList> attributes = Query<IAttributeBossList>(document, frame);
        InterfacePtr<IGraphicAttrRealNumber> stroke(static_cast<IGraphicAttrRealNumber*>(
            attributes->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
        stroke->SetRealNumber(weight);
    }
    const Lines before = host::DocumentFile::Dump(document);
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("differences.dtpdoc")), &problem), kSuccess)
        << problem;
    host::DocumentFile::Close(document);
    const std::string saved = FileText(PathOf("differences.dtpdoc"));
    std::smatch full, changed;
    ASSERT_TRUE(
        std::regex_search(saved, full,
                          std::regex("\"bosses\":\\[\\{\"class\":\"0xFE020A\",\"graphicAttrRealNumber\":"
                                     "\\{\"value\":0\\.75\\},\"implementations\":\\{\"0x7F0303\":"
                                     "\"000000066E6573746564\"\\}\\}\\]")))
        << saved;
    ASSERT_TRUE(std::regex_search(
        saved, changed,
        std::regex("\"bosses\":\\[\\{\"as\":([0-9]+),\"graphicAttrRealNumber\":\\{\"value\":2\\}\\}\\]")))
        << saved;
    // Objects that follow the one before them leave their UID out: the document is object 1.
    EXPECT_NE(saved.find("\"objects\":[\n{\"class\":\"0xFE0201\","), std::string::npos) << saved;
    const std::string differences = changed[0];
    const std::string base = changed[1];
    // The repeated weight 2 names the boss written as differences, the repeated 0.75 the one in full.
    const std::regex byNumber("\"bosses\":\\[\\{\"as\":([0-9]+)\\}\\]");
    std::vector<std::string> numbers;
    for (auto at = std::sregex_iterator(saved.begin(), saved.end(), byNumber); at != std::sregex_iterator();
         ++at)
        numbers.push_back((*at)[1]);
    ASSERT_EQ(numbers.size(), 2u) << saved;
    EXPECT_NE(numbers[0], base);
    EXPECT_EQ(numbers[1], base);

    document = host::DocumentFile::Open(IDFile(PathOf("differences.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(document), before);
    ASSERT_EQ(host::DocumentFile::Save(document, &problem), kSuccess) << problem;
    EXPECT_EQ(FileText(PathOf("differences.dtpdoc")), saved);
    host::DocumentFile::Close(document);

    const std::string byDifferences = "\"bosses\":[{\"as\":" + numbers[0] + "}]";
    const struct {
        std::string from, to, refusal;
    } damages[] = {
        {differences, Replace(differences, "{\"as\":" + base, "{\"as\":999"),
         "\"as\" names no nested boss written before it"},
        {differences, Replace(differences, "}}]", "},\"graphicAttrUID\":{\"value\":0}}]"),
         "\"graphicAttrUID\" is no group of the nested boss \"as\" names"},
        {differences, Replace(differences, "{\"value\":2}", "{\"value\":2,\"weight\":1}"),
         "unknown field \"weight\""},
        {differences, Replace(differences, "}}]", "},\"implementations\":{\"0x7F0304\":\"00\"}}]"),
         "implementation 0x7F0304 is no stream of the nested boss \"as\" names"},
        {byDifferences, Replace(byDifferences, "}]", ",\"graphicAttrRealNumber\":{\"value\":5}}]"),
         "\"as\" with differences names a nested boss written as differences"},
    };
    for (const auto& damage : damages) {
        ASSERT_NE(saved.find(damage.from), std::string::npos) << damage.from;
        std::ofstream(PathOf("damaged.dtpdoc"), std::ios::trunc) << Replace(saved, damage.from, damage.to);
        EXPECT_EQ(host::DocumentFile::Open(IDFile(PathOf("damaged.dtpdoc")), true, &problem), nullptr)
            << damage.to;
        EXPECT_NE(problem.find(damage.refusal), std::string::npos) << problem;
    }
    // The second object naming the first's UID: the UIDs left out after it follow from it.
    std::string twice = saved;
    const size_t second = twice.find("\n{", twice.find("\n{") + 1);
    ASSERT_NE(second, std::string::npos);
    twice.insert(second + 2, "\"uid\":1,");
    std::ofstream(PathOf("damaged.dtpdoc"), std::ios::trunc) << twice;
    EXPECT_EQ(host::DocumentFile::Open(IDFile(PathOf("damaged.dtpdoc")), true, &problem), nullptr);
    EXPECT_NE(problem.find("object 1 is stored twice"), std::string::npos) << problem;
}

TEST_F(DocumentFiles, DumpFileGivesTheSameLinesAsTheOpenDocument) {
    IDocument* document = SavedDocument("Dumped", "dumped.dtpdoc");
    Lines fromFile;
    std::string problem;
    ASSERT_TRUE(host::DocumentFile::DumpFile(IDFile(PathOf("dumped.dtpdoc")), &fromFile, &problem))
        << problem;
    EXPECT_EQ(fromFile, host::DocumentFile::Dump(document));
    EXPECT_EQ(fromFile.front(), "document \"dumped.dtpdoc\"");

    // Handed on line by line, the same lines, from the open document and from the file; a file that
    // cannot be read hands on none.
    Lines handed;
    const auto hand = [&handed](const std::string& line) { handed.push_back(line); };
    host::DocumentFile::Dump(document, hand);
    EXPECT_EQ(handed, fromFile);
    handed.clear();
    host::DocumentFile::Close(document);
    ASSERT_TRUE(host::DocumentFile::DumpFile(IDFile(PathOf("dumped.dtpdoc")), hand, &problem)) << problem;
    EXPECT_EQ(handed, fromFile);
    handed.clear();
    std::ofstream(PathOf("truncated.dtpdoc"), std::ios::trunc)
        << FileText(PathOf("dumped.dtpdoc")).substr(0, 200);
    EXPECT_FALSE(host::DocumentFile::DumpFile(IDFile(PathOf("truncated.dtpdoc")), hand, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(handed.empty());
}

// A file is read in pieces as it is parsed, so a document larger than a piece is laid out otherwise
// here: its top-level fields after its objects, which JSON allows and a reader must not assume away, and
// a byte order mark before it. Each reads as the document it was; a "nextUID" that comes after the
// objects still refuses the first object it is not above.
TEST_F(DocumentFiles, AFileReadInPiecesReadsInAnyLayoutOfItsFields) {
    IDocument* document = NewDocument("pieces.dtpdoc");
    for (int i = 0; i < 1000; ++i)
        AddStrokedFrame(document, {PMReal(i), PMReal(i) / 2, PMReal(i) + 50.25, PMReal(i) + 75.5});
    const Lines before = host::DocumentFile::Dump(document);
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("pieces.dtpdoc")), &problem), kSuccess)
        << problem;
    host::DocumentFile::Close(document);
    const std::string compact = FileText(PathOf("pieces.dtpdoc"));
    ASSERT_GT(compact.size(), size_t(1) << 17) << "the file spans several of the reader's pieces";
    const size_t objects = compact.find("\"objects\":[");
    ASSERT_NE(objects, std::string::npos);
    const std::string header = compact.substr(1, objects - 2);   // "format" … "nextUID":N
    const std::string list = compact.substr(objects, compact.size() - 2 - objects); // "objects":[…]
    const std::string objectsFirst = "{" + list + "," + header + "}\n";

    struct Layout {
        const char* name;
        std::string text;
        const char* refusal; // null: it reads
    } layouts[] = {
        {"the fields after the objects", objectsFirst, nullptr},
        {"a byte order mark", "\xEF\xBB\xBF" + compact, nullptr},
        {"nextUID after the objects, too low", std::regex_replace(objectsFirst, std::regex("\"nextUID\":\\d+"),
                                                                 "\"nextUID\":5"),
         "object 5: its UID is not below \"nextUID\" 5"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::ofstream(PathOf("laid-out.dtpdoc"), std::ios::trunc | std::ios::binary) << layout.text;
        Lines lines;
        problem.clear();
        const bool read = host::DocumentFile::DumpFile(IDFile(PathOf("laid-out.dtpdoc")), &lines, &problem);
        if (!layout.refusal) {
            ASSERT_TRUE(read) << problem;
            // Every line but the name, which the file gives only when it is opened as a document.
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), Lines(before.begin() + 1, before.end()));
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(problem, "document file " + PathOf("laid-out.dtpdoc") + ": " + layout.refusal);
            EXPECT_TRUE(lines.empty());
        }
    }
}

// Streams of implementations nobody registers, as a module missing in this run leaves them: on an
// object of the file, and on a boss nested in a page item's state.
TEST_F(DocumentFiles, StreamsOfModulesNotLoadedAreKeptUnchanged) {
    IDocument* document = NewDocument("Carried");
    AddStrokedFrame(document, {10, 10, 20, 20});
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("carried.dtpdoc")), &problem), kSuccess);
    host::DocumentFile::Close(document);
    std::string text = FileText(PathOf("carried.dtpdoc"));
    const std::string anchor = "\"class\":\"0xFE0201\",";
    text.insert(text.find(anchor) + anchor.size(), "\"implementations\":{\"0x7A0001\":\"CAFE\"},");
    text = Replace(text, "\"0x7F0303\":\"000000066E6573746564\"",
                   "\"0x7A0002\":\"BEEF\",\"0x7F0303\":\"000000066E6573746564\"");
    // An attribute boss of a class that only the missing module defines.
    text = Replace(
        text, "[{\"class\":\"0xFE020A\"",
        "[{\"class\":\"0x7A7A00\",\"implementations\":{\"0x7A0003\":\"AB\"}},{\"class\":\"0xFE020A\"");
    std::ofstream(PathOf("carried.dtpdoc"), std::ios::trunc) << text;

    document = host::DocumentFile::Open(IDFile(PathOf("carried.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    const Lines dump = host::DocumentFile::Dump(document);
    EXPECT_TRUE(Contains(dump, "data 1 0x7A0001 CAFE"));
    EXPECT_TRUE(Contains(dump, "\"implementations\":{\"0x7A0002\":\"BEEF\",\"0x7F0303\""));
    EXPECT_TRUE(Contains(dump, "{\"class\":\"0x7A7A00\",\"implementations\":{\"0x7A0003\":\"AB\"}}"));
    // The nested boss's own data read as usual; a change of it keeps the carried stream beside it.
    InterfacePtr<IAttributeBossList> attributes = Query<IAttributeBossList>(document, FirstItem(document));
    EXPECT_EQ(attributes->GetBossCount(), 2);
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(attributes->QueryBoss(ClassID(0x7A7A00), ITestNote::kDefaultIID)));
    InterfacePtr<IGraphicAttrRealNumber> weight(static_cast<IGraphicAttrRealNumber*>(
        attributes->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    ASSERT_TRUE(weight);
    EXPECT_EQ(weight->GetRealNumber(), 0.75);
    weight->SetRealNumber(2);
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("kept.dtpdoc")), &problem), kSuccess);
    const std::string kept = FileText(PathOf("kept.dtpdoc"));
    EXPECT_NE(kept.find("\"0x7A0001\":\"CAFE\""), std::string::npos);
    EXPECT_NE(kept.find("{\"value\":2},\"implementations\":{\"0x7A0002\":\"BEEF\""), std::string::npos);
    EXPECT_NE(kept.find("{\"class\":\"0x7A7A00\",\"implementations\":{\"0x7A0003\":\"AB\"}}"),
              std::string::npos);
    host::DocumentFile::Close(document);
}

std::vector<uint8> FromHex(const std::string& hex) {
    std::vector<uint8> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A host group of one field "v" of the given kind.
host::HostFieldGroup GroupOf(host::HostField::Type type) {
    std::vector<host::HostField> record = {{"x", host::HostField::kReal}, {"y", host::HostField::kInt16}};
    return host::HostFieldGroup{
        ImplementationID(0x7A0010),
        "test",
        {{"v", type, type == host::HostField::kRecords ? record : std::vector<host::HostField>()}}};
}

// The stream layouts of the field kinds are binding: the file holds them, and plug-in code reads the
// same bytes through its host implementations.
TEST(HostFields, EachKindHasItsExactStreamAndReadsBackAsTheSameJSON) {
    const struct {
        host::HostField::Type type;
        const char* json;
        const char* stream;
    } cases[] = {
        {host::HostField::kUTF16, R"({"v":"A😀"})", "000000030041D83DDE00"},
        {host::HostField::kReal, R"({"v":-0.25})", "BFD0000000000000"},
        {host::HostField::kInt64, R"({"v":-2})", "FFFFFFFFFFFFFFFE"},
        {host::HostField::kRecords, R"({"v":[{"x":1.5,"y":-1},{"x":0.0,"y":2}]})",
         "00000002"
         "3FF8000000000000"
         "FFFF"
         "0000000000000000"
         "0002"},
        {host::HostField::kRecords, R"({"v":[]})", "00000000"},
        {host::HostField::kBosses,
         R"({"v":[{"class":"0xFE020A","graphicAttrRealNumber":{"value":0.5},"implementations":{"0x7A0001":"CAFE"}}]})",
         "00000001"
         "00FE020A"
         "00000002"
         "007A0001"
         "00000002"
         "CAFE"
         "00FE0225"
         "00000008"
         "3FE0000000000000"},
        {host::HostField::kBosses, R"({"v":[{"class":"0x7A7A00"}]})",
         "00000001"
         "007A7A00"
         "00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const host::HostFieldGroup group = GroupOf(c.type);
        std::vector<uint8> bytes;
        std::string problem;
        ASSERT_TRUE(host::HostFieldsToStream(group, c.json, &bytes, &problem)) << problem;
        EXPECT_EQ(bytes, FromHex(c.stream));
        std::string json;
        ASSERT_TRUE(host::HostFieldsFromStream(group, bytes, &json));
        EXPECT_EQ(json, c.json);
    }
}

// What no JSON field can hold exactly stays a stream in the file, so nothing of it is lost.
TEST(HostFields, StreamsTheFieldsCannotHoldExactlyStayStreams) {
    const struct {
        const char* label;
        host::HostField::Type type;
        const char* stream;
    } cases[] = {
        {"a NaN", host::HostField::kReal, "7FF8000000000000"},
        {"an infinity", host::HostField::kReal, "7FF0000000000000"},
        {"a lone surrogate", host::HostField::kUTF16, "00000001D800"},
        {"bytes after the fields", host::HostField::kUTF16, "00000000FF"},
        {"a negative count of records", host::HostField::kRecords, "FFFFFFFF"},
        {"a record cut short", host::HostField::kRecords, "000000013FF8000000000000"},
        {"nested implementations out of order", host::HostField::kBosses,
         "00000001"
         "00FE020A"
         "00000002"
         "00FE0225"
         "00000008"
         "3FE0000000000000"
         "007A0001"
         "00000002"
         "CAFE"},
        {"a nested stream longer than what follows", host::HostField::kBosses,
         "00000001"
         "00FE020A"
         "00000001"
         "007A0001"
         "00000009"
         "CAFE"},
    };
    for (const auto& c : cases) {
        std::string json;
        EXPECT_FALSE(host::HostFieldsFromStream(GroupOf(c.type), FromHex(c.stream), &json))
            << c.label << ": " << json;
    }
}

TEST(HostFields, FieldsThatDoNotFitAreRefusedWithTheirPlace) {
    const struct {
        host::HostField::Type type;
        const char* json;
        const char* problem;
    } cases[] = {
        {host::HostField::kReal, R"({"v":"1"})", "\"test\".v: expected a number"},
        {host::HostField::kInt64, R"({"v":1.5})", "\"test\".v: expected a 64-bit whole number"},
        {host::HostField::kUTF16, R"({"v":null})", "\"test\".v: expected a string"},
        {host::HostField::kRecords, R"({"v":[{"x":1.5}]})", "\"test\".v[0]: field \"y\" is missing"},
        {host::HostField::kRecords, R"({"v":[{"x":1,"y":1,"z":1}]})", "\"test\".v[0]: unknown field \"z\""},
        {host::HostField::kBosses, R"({"v":[{"graphicAttrRealNumber":{"value":1}}]})",
         "\"test\".v[0]: \"class\" must be an ID written"},
        {host::HostField::kBosses, R"({"v":[{"class":"0xFE020A","colour":1}]})",
         "\"test\".v[0]: unknown field \"colour\""},
        {host::HostField::kBosses, R"({"v":[{"class":"0xFE020A","graphicAttrRealNumber":{"value":true}}]})",
         "\"test\".v[0].\"graphicAttrRealNumber\".value: expected a number"},
        {host::HostField::kBosses,
         R"({"v":[{"class":"0xFE020A","graphicAttrRealNumber":{"value":1},"implementations":{"0xFE0225":""}}]})",
         "\"test\".v[0]: implementation 0xFE0225 is stored twice"},
    };
    for (const auto& c : cases) {
        std::vector<uint8> bytes;
        std::string problem;
        EXPECT_FALSE(host::HostFieldsToStream(GroupOf(c.type), c.json, &bytes, &problem)) << c.json;
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.json << ": " << problem;
    }
    // Nested bosses that hold nested bosses, deeper than any reader follows.
    std::string deep = "[]";
    for (int depth = 0; depth < 17; ++depth)
        deep = R"([{"class":"0xFE020A","attributes":{"bosses":)" + deep + "}}]";
    std::vector<uint8> bytes;
    std::string problem;
    EXPECT_FALSE(host::HostFieldsToStream(GroupOf(host::HostField::kBosses), "{\"v\":" + deep + "}", &bytes,
                                          &problem));
    EXPECT_NE(problem.find("nested bosses lie deeper than 16"), std::string::npos) << problem;
}

struct BadFile {
    const char* name;
    std::string (*damage)(std::string text);
    const char* reason;
};

TEST_F(DocumentFiles, BadFilesAreRefusedWithTheirReasonAndChangeNothing) {
    IDocument* source = NewDocument("Source");
    InterfacePtr<ITestNote>(source, UseDefaultIID())->SetNote("note");
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(source, IDFile(PathOf("good.dtpdoc")), &problem), kSuccess);
    host::DocumentFile::Close(source);
    const std::string good = FileText(PathOf("good.dtpdoc"));

    const BadFile cases[] = {
        {"another version", [](std::string t) { return Replace(t, "\"version\":2", "\"version\":1"); },
         "version 1 is not the version 2 this host reads"},
        {"an unknown field at the top",
         [](std::string t) { return Replace(t, "\"version\":2", "\"version\":2,\"extra\":0"); },
         "unknown field \"extra\""},
        {"an unknown field in an object",
         [](std::string t) {
             return Replace(t, "\"class\":\"0xFE0201\"", "\"class\":\"0xFE0201\",\"colour\":1");
         },
         "object 1: unknown field \"colour\""},
        {"an unknown host field",
         [](std::string t) { return Replace(t, "\"workspace\"", "\"workspace\":2,\"size\""); },
         "object 1: \"document\": unknown field \"size\""},
        {"broken JSON", [](std::string t) { return t.substr(0, t.size() / 2); }, "not valid JSON at offset"},
        {"a truncated hex stream",
         [](std::string t) { return Replace(t, "\"000000046E6F7465\"", "\"000000046E6F\""); },
         "object 1, implementation 0x7F0303: the stream is truncated or damaged"},
        {"an odd hex stream",
         [](std::string t) { return Replace(t, "\"000000046E6F7465\"", "\"000000046E6F746\""); },
         "object 1, implementation 0x7F0303: expected its stream as a string of hexadecimal byte pairs"},
        {"a wrong field type",
         [](std::string t) { return Replace(t, "\"name\":\"good.dtpdoc\"", "\"name\":5"); },
         "\"document\".name: expected a string"},
        {"a class nobody defines", [](std::string t) { return Replace(t, "\"0xFE0201\"", "\"0x7A7A7A\""); },
         "object 1: class 0x7A7A7A is not defined"},
        {"a host field naming no object",
         [](std::string t) { return Replace(t, "\"workspace\":2", "\"workspace\":99"); },
         "object 1: \"document\".workspace: UID 99 points to no object"},
        {"a list of UIDs naming no object",
         [](std::string t) {
             return std::regex_replace(t, std::regex("\"layers\":\\[\\s*3,"), "\"layers\":[3,98,");
         },
         "object 1: \"layerList\".layers: UID 98 points to no object"},
        {"a stream naming no object",
         [](std::string t) {
             // The first hierarchy, the master spread's, as the stream its implementation reads:
             // parent 99, no children.
             return std::regex_replace(t, std::regex("\"hierarchy\":\\{[^}]*\\}"),
                                       "\"implementations\":{\"0xFE0208\":\"0000006300000000\"}",
                                       std::regex_constants::format_first_only);
         },
         "object 5, implementation 0xFE0208: UID 99 points to no object"},
    };
    ClearSignals();
    for (const BadFile& bad : cases) {
        const std::string path = PathOf(std::string("bad.dtpdoc"));
        std::ofstream(path, std::ios::trunc) << bad.damage(good);
        problem.clear();
        EXPECT_EQ(host::DocumentFile::Open(IDFile(path), true, &problem), nullptr) << bad.name;
        EXPECT_NE(problem.find(bad.reason), std::string::npos) << bad.name << ": " << problem;
        EXPECT_NE(problem.find(path), std::string::npos) << bad.name << ": " << problem;
        EXPECT_EQ(OpenCount(), 0) << bad.name;
        EXPECT_EQ(FileText(path), bad.damage(good)) << bad.name;
    }
    EXPECT_TRUE(Signals().empty());
}

TEST_F(DocumentFiles, RefusedSaveOrRevertLeavesFileAndDocumentAsTheyWere) {
    IDocument* document = SavedDocument("Guarded", "guarded.dtpdoc");
    const std::string saved = FileText(PathOf("guarded.dtpdoc"));
    InterfacePtr<ITestNote>(document, UseDefaultIID())->SetNote("unsaved");
    Refuse(3600);
    Refuse(3602);
    Refuse(3607);
    ClearSignals();

    std::string problem;
    EXPECT_EQ(host::DocumentFile::Save(document, &problem), host::kDocumentSignalRefusedError);
    EXPECT_NE(problem.find("refused"), std::string::npos);
    EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("guarded.dtpdoc")), &problem),
              host::kDocumentSignalRefusedError);
    EXPECT_EQ(host::DocumentFile::Revert(document, &problem), nullptr);
    EXPECT_EQ(FileText(PathOf("guarded.dtpdoc")), saved);
    EXPECT_TRUE(GetDataBase(document)->IsModified());
    EXPECT_EQ(InterfacePtr<ITestNote>(document, UseDefaultIID())->GetNote(), "unsaved");
    EXPECT_EQ(Signals(), (Lines{"3600 guarded.dtpdoc guarded.dtpdoc", "3602 guarded.dtpdoc guarded.dtpdoc",
                                "3607 guarded.dtpdoc guarded.dtpdoc"}));
    host::DocumentFile::Close(document);
}

// A save that fails says why, in the system's words, and the old file stays: a folder that takes no new
// file (where the temporary file cannot be made) and a write that fails half-way, as on a full disk.
TEST_F(DocumentFiles, AFailedSaveSaysWhyAndKeepsTheOldFile) {
    IDocument* document = SavedDocument("Kept", "kept.dtpdoc");
    const std::string saved = FileText(PathOf("kept.dtpdoc"));
    InterfacePtr<ITestNote>(document, UseDefaultIID())->SetNote("unsaved");
    std::string problem;

    host::FileStreamControl::RefuseNewFilesIn(fRoaming.Path());
    EXPECT_EQ(host::DocumentFile::Save(document, &problem), kFailure);
    EXPECT_EQ(problem,
              "document file " + PathOf("kept.dtpdoc") + ": could not be written (Permission denied)");
    host::FileStreamControl::Reset();

    host::FileStreamControl::FailNthChange(1);
    EXPECT_EQ(host::DocumentFile::Save(document, &problem), kFailure);
    EXPECT_EQ(problem,
              "document file " + PathOf("kept.dtpdoc") + ": could not be written (Input/output error)");
    host::FileStreamControl::ResetFaults();
    EXPECT_EQ(FileText(PathOf("kept.dtpdoc")), saved);
    EXPECT_TRUE(GetDataBase(document)->IsModified());

    // The system's own refusal, where permissions hold (not for root).
    if (::geteuid() != 0) {
        const std::string folder = PathOf("locked");
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(folder + "/kept.dtpdoc"), &problem), kSuccess)
            << problem;
        const std::string inFolder = FileText(folder + "/kept.dtpdoc");
        InterfacePtr<ITestNote>(document, UseDefaultIID())->SetNote("changed again");
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        EXPECT_EQ(host::DocumentFile::Save(document, &problem), kFailure);
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(problem,
                  "document file " + folder + "/kept.dtpdoc: could not be written (Permission denied)");
        EXPECT_EQ(FileText(folder + "/kept.dtpdoc"), inFolder);
    }
    host::DocumentFile::Close(document);
}

// File names are UTF-8: a name that is not would reach the disk as another name (each bad byte made
// U+FFFD), so it is refused and nothing is written.
TEST_F(DocumentFiles, ANameThatIsNotUTF8IsRefusedAndNothingIsWritten) {
    IDocument* document = NewDocument("Named");
    const std::string folder = PathOf("names");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::string problem;
    for (const std::string name : {"M\xE9", "M\xC3", "\xFF\xFE.dtpdoc"}) {
        const std::string path = folder + "/" + name;
        EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(path), &problem), kFailure);
        EXPECT_EQ(problem,
                  "document file " + path +
                      ": not written, its name is not well-formed UTF-8, so no file could have that name");
        EXPECT_EQ(host::DocumentFile::SaveACopy(document, IDFile(path), &problem), kFailure);
    }
    EXPECT_EQ(document->GetName().GetUTF8String(), "Named");
    EXPECT_EQ(StreamUtil::CreateFileStreamWrite(IDFile(folder + "/M\xE9"), StreamUtil::kOpenOut), nullptr);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_TRUE(boost::filesystem::is_empty(folder));
    host::DocumentFile::Close(document);
}

// Save As names the document after its new file, in the file too; an undo of what came before keeps
// that name, and a refused Save As keeps the old one.
TEST_F(DocumentFiles, SaveAsNamesTheDocumentAfterItsFileForGood) {
    IDocument* document = SavedDocument("Template", "template.dtpdoc");
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    host::AddSpread(document, 1, kInvalidUID);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    Refuse(3602);
    std::string problem;
    EXPECT_NE(host::DocumentFile::SaveAs(document, IDFile(PathOf("refused.dtpdoc")), &problem), kSuccess);
    EXPECT_EQ(document->GetName().GetUTF8String(), "template.dtpdoc");
    std::remove(PathOf("refuse-3602").c_str());

    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("merged.dtpdoc")), &problem), kSuccess)
        << problem;
    EXPECT_EQ(document->GetName().GetUTF8String(), "merged.dtpdoc");
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(processor->Undo(GetDataBase(document)), kSuccess);
    EXPECT_EQ(document->GetName().GetUTF8String(), "merged.dtpdoc");
    host::DocumentFile::Close(document);
    IDocument* reopened = host::DocumentFile::Open(IDFile(PathOf("merged.dtpdoc")), false, &problem);
    ASSERT_NE(reopened, nullptr) << problem;
    EXPECT_EQ(reopened->GetName().GetUTF8String(), "merged.dtpdoc");
    host::DocumentFile::Close(reopened);
}

TEST_F(DocumentFiles, RevertPutsBackWhatTheFileHolds) {
    IDocument* document = SavedDocument("Reverted", "reverted.dtpdoc");
    const Lines saved = host::DocumentFile::Dump(document);
    InterfacePtr<ITestNote>(document, UseDefaultIID())->SetNote("changed");
    host::AddSpread(document, 2, kInvalidUID);
    std::string problem;
    IDocument* reverted = host::DocumentFile::Revert(document, &problem);
    ASSERT_NE(reverted, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(reverted), saved);
    EXPECT_FALSE(GetDataBase(reverted)->IsModified());
    EXPECT_EQ(OpenCount(), 1);
    host::DocumentFile::Close(reverted);
}

TEST_F(DocumentFiles, ASaveInterruptedBeforeTheRenameLeavesTheOldFileReadable) {
    IDocument* document = SavedDocument("Interrupted", "interrupted.dtpdoc");
    const std::string saved = FileText(PathOf("interrupted.dtpdoc"));
    host::DocumentFile::Close(document);
    const pid_t child = fork();
    if (child == 0) {
        // The writer has its temporary file full, and the process dies before it renames it.
        IPMStream* stream = StreamUtil::CreateFileStreamWrite(
            IDFile(PathOf("interrupted.dtpdoc")), StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename);
        std::string text = "{\"format\": \"dtphost document\", \"version\": 1";
        stream->XferByte(reinterpret_cast<uchar*>(&text[0]), static_cast<int32>(text.size()));
        _exit(stream ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileText(PathOf("interrupted.dtpdoc")), saved);
    std::string problem;
    document = host::DocumentFile::Open(IDFile(PathOf("interrupted.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    host::DocumentFile::Close(document);
}

// Writes each front-document change into the signal log, so that the log shows where it falls among
// the signals.
class FrontChangeLogger : public CObserver {
public:
    explicit FrontChangeLogger(std::string log) : CObserver(nullptr), fLog(std::move(log)) {}
    // Not a boss of its own: the test holds it.
    void AddRef() const override {}
    void Release() const override {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
        if (protocol != IID_IDOCUMENTLIST || change != kFrontDocumentChangedMessage)
            return;
        auto* document = static_cast<IDocument*>(changedBy);
        std::ofstream(fLog, std::ios::app)
            << "front " << (document ? document->GetName().GetUTF8String() : "-") << "\n";
    }

private:
    std::string fLog;
};

TEST_F(DocumentFiles, SignalsArriveInOrderForEveryOperation) {
    // A responder that starts watching the document list in the after-new or after-open signal must
    // hear the new document come to the front: its window opens after that signal.
    FrontChangeLogger logger(PathOf("signals.log"));
    InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
    subject->AttachObserver(&logger, IID_IDOCUMENTLIST, IID_IOBSERVER);
    std::string problem;
    IDocument* document = NewDocument("Signalled");
    EXPECT_EQ(Signals(), (Lines{"3594 - -", "3595 Signalled -", "3596 Signalled -", "front Signalled"}));

    ClearSignals();
    // Save As renames the document after its file once the file is written: its before-signal still
    // has the old name.
    host::DocumentFile::SaveAs(document, IDFile(PathOf("one.dtpdoc")), &problem);
    EXPECT_EQ(Signals(), (Lines{"3602 Signalled one.dtpdoc", "3603 one.dtpdoc one.dtpdoc"}));

    ClearSignals();
    host::DocumentFile::Save(document, &problem);
    EXPECT_EQ(Signals(), (Lines{"3600 one.dtpdoc one.dtpdoc", "3601 one.dtpdoc one.dtpdoc"}));

    ClearSignals();
    host::DocumentFile::SaveACopy(document, IDFile(PathOf("copy.dtpdoc")), &problem);
    EXPECT_EQ(Signals(), (Lines{"3604 one.dtpdoc copy.dtpdoc", "3605 one.dtpdoc copy.dtpdoc",
                                "3606 one.dtpdoc copy.dtpdoc"}));

    ClearSignals();
    document = host::DocumentFile::Revert(document, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(Signals(),
              (Lines{"3607 one.dtpdoc one.dtpdoc", "front one.dtpdoc", "3608 one.dtpdoc one.dtpdoc"}));

    ClearSignals();
    host::DocumentFile::Close(document);
    EXPECT_EQ(Signals(), (Lines{"3609 one.dtpdoc one.dtpdoc", "front -", "3610 - one.dtpdoc"}));

    ClearSignals();
    document = host::DocumentFile::Open(IDFile(PathOf("one.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(Signals(), (Lines{"3597 - one.dtpdoc", "3598 one.dtpdoc one.dtpdoc",
                                "3599 one.dtpdoc one.dtpdoc", "front one.dtpdoc"}));

    // A file already open answers its document and sends nothing.
    ClearSignals();
    EXPECT_EQ(host::DocumentFile::Open(IDFile(PathOf("one.dtpdoc")), true, &problem), document);
    EXPECT_TRUE(Signals().empty());
    host::DocumentFile::Close(document);
    subject->DetachObserver(&logger, IID_IDOCUMENTLIST, IID_IOBSERVER);
}

TEST_F(DocumentFiles, QuittingClosesTheDocumentsWithTheirSignalsBeforeTheShutdownServices) {
    InstallModule(TestModulePath("TestAlpha"));
    EndSession();
    StartHost();
    NewDocument("Left open");
    ClearSignals();
    EndSession();
    EXPECT_EQ(Signals(), (Lines{"3609 Left open -", "3610 - -"}));
    EXPECT_EQ(FileText(PathOf("services.log")), "TestAlpha startup\nTestAlpha shutdown\n")
        << "the shutdown service finds no document open";
}

TEST_F(DocumentFiles, SaveNeedsAFileAndRevertNeedsASavedDocument) {
    IDocument* document = NewDocument("Unsaved");
    std::string problem;
    EXPECT_EQ(host::DocumentFile::Save(document, &problem), kFailure);
    EXPECT_EQ(problem, "the document has no file yet");
    EXPECT_EQ(host::DocumentFile::Revert(document, &problem), nullptr);
    EXPECT_EQ(problem, "the document was never saved: there is nothing to revert to");
    EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("no/such/folder/x.dtpdoc")), &problem),
              kFailure);
    EXPECT_NE(problem.find("could not be written"), std::string::npos);
    EXPECT_TRUE(GetDataBase(document)->IsModified() == kFalse);
    IDFile file;
    EXPECT_FALSE(document->GetFile(&file));
    host::DocumentFile::Close(document);
}
} // namespace
