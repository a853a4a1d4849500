// The import, place and empty-gun commands and the URI utility: a file is imported into the document's
// place gun, placed from there into a frame, or dropped from the gun; each step is one undoable change.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocuments.h"
#include "IBoolData.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IClippingPath.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFittingUtils.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "IImportSettings.h"
#include "ILockPosition.h"
#include "IPDFAttributes.h"
#include "IPDFPlacePrefs.h"
#include "IPlaceGun.h"
#include "IPlaceGunPlace.h"
#include "IPlaceItemCmdData.h"
#include "IPlacedContent.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITransformUtils.h"
#include "IURIUtils.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <filesystem>
#include <string>

namespace {
// Each test imports sample files into the place gun of one new document, places or clears what
// waits there, and compares dumps of the document before and after. SetUp makes the document, an
// empty frame on its first spread and copies of the files; URI, Import, PlaceItem and ClearGun
// then run one step each. The command helpers set the global error code back to kSuccess, so that
// a refusal a test expects does not stay set for the next step. Fitting builds on the same members
// and starts with an item already placed in a frame of its own.
class PlaceCommands : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Placing", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = spreads->GetNthSpreadUID(0);
        // The numbers are left, top, right, bottom: a frame 200 wide and 100 high. Its corner
        // (100, 100) is where the tests expect a placed item to land.
        fFrame = host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, {100, 100, 300, 200});
        // Tests work on copies, so the fixture files stay as they are. This form of copy_file
        // throws when the target exists already, so a name may stand in the list only once.
        for (const char* name : {"red-40x30.png", "two-pages.pdf", "not-an-image.txt"})
            std::filesystem::copy_file(FixturePath(std::string("host/placed/") + name), File(name));
        // Made before the first dump, so that dumps differ only by what the commands change.
        ASSERT_TRUE(Gun());
    }

    // Only joins the folder and the name. The file need not exist, which the test with missing.png
    // relies on.
    std::string File(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    // Asks the database for the object's T by T's default interface ID and hands the result to the
    // pointer. The pointer is empty when the object has no such interface, so tests also use it to
    // ask whether there is one.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    // The gun is an interface of the document's root object, so it is fetched by the root UID and
    // not by the UID of an item.
    InterfacePtr<IPlaceGun> Gun() const { return At<IPlaceGun>(fDataBase->GetRootUID()); }
    // A method that returns a value can't use ASSERT_TRUE, which returns without one. A path that
    // can't be turned into a URI therefore marks the test as failed and the method goes on.
    std::string URI(const std::string& path) const {
        InterfacePtr<IURIUtils> uris(UtilsBoss::QueryUtils<IURIUtils>());
        std::string uri;
        EXPECT_TRUE(uris->IDFileToURI(IDFile(path), &uri)) << path;
        return uri;
    }
    // The imported item, or kInvalidUID with `problem` set.
    UID Import(const std::string& uri, std::string* problem = nullptr, int16 option1 = 1, int32 option2 = 0) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kImportResourceCmdBoss));
        InterfacePtr<IImportResourceCmdData> data(command.get(), UseDefaultIID());
        // Of these arguments, option1 and option2 are the ones that come back later from the
        // item's IImportSettings.
        data->Set(fDataBase, uri, 0, option1, option2, 0);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // Copied before the result is looked at, so a caller gets the command's text whether the
        // import succeeded or not.
        if (problem)
            *problem = data->GetProblem();
        // The item list is read only after success. The error is cleared here because several
        // tests go on with further commands after a refused import.
        if (error != kSuccess) {
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            return kInvalidUID;
        }
        // A successful import leaves the new item as the first entry of the command's item list.
        return command->GetItemList().At(0);
    }
    ErrorCode PlaceItem(UID item, UID frame) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
        // Set takes the frame before the item, the other way round from this helper's own
        // parameters. Both are plain UIDs, so the compiler would not notice a swap.
        InterfacePtr<IPlaceItemCmdData>(command.get(), UseDefaultIID())->Set(fDataBase, frame, item, 0);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        // The command reports the very UID it was given: placing moves the waiting item into the
        // frame and makes no copy.
        if (error == kSuccess) {
            EXPECT_EQ(command->GetItemList().At(0), item);
        }
        return error;
    }
    // The list has to name the item waiting in the gun. An empty list is accepted when the gun is
    // empty, and any other page item is refused.
    ErrorCode ClearGun(const UIDList& items) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
        command->SetItemList(items);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    }

    // Passed by address to ExpectUndoRedoAndReopen, so it may point to another document once that
    // helper returns.
    IDocument* fDocument = nullptr;
    // Belongs to fDocument. At, Import and PlaceItem go through it, so it has to be fetched again
    // before they are used on a reopened document.
    IDataBase* fDataBase = nullptr;
    UID fSpread;
    UID fFrame;
};
} // namespace

TEST_F(PlaceCommands, FilesAndURIsGoBothWaysAndBrokenURIsAreRefused) {
    InterfacePtr<IURIUtils> uris(UtilsBoss::QueryUtils<IURIUtils>());
    ASSERT_TRUE(uris);
    // The path holds a space, a letter outside ASCII and the characters %, # and ?, which would
    // change the meaning of a URI if they stood there unescaped.
    const std::string path = "/tmp/a b/ümlaut%#?.png";
    std::string uri;
    ASSERT_TRUE(uris->IDFileToURI(IDFile(path), &uri));
    // Each UTF-8 byte is escaped on its own, so ü, the bytes C3 BC, becomes %C3%BC. The space
    // becomes %20, % becomes %25, # becomes %23 and ? becomes %3F, while the slashes stay.
    EXPECT_EQ(uri, "file:///tmp/a%20b/%C3%BCmlaut%25%23%3F.png");
    IDFile back;
    ASSERT_TRUE(uris->URIToIDFile(uri, &back));
    EXPECT_EQ(back.GetPath(), path);
    // A relative path has no place in a file URI and is refused on the way out as well.
    EXPECT_FALSE(uris->IDFileToURI(IDFile("relative/name.png"), &uri));
    // In order: another scheme, no absolute path after the slashes, an escape cut short, an escape
    // that is not hexadecimal, an escaped zero byte, and no path at all.
    for (const char* bad : {"http://host/a.png", "file://relative", "file:///a%2", "file:///a%zz",
                            "file:///a%00b", "file://"}) {
        // Starts with a known path, so the check below shows that a refused URI leaves the
        // caller's file untouched.
        IDFile file(std::string("/unchanged"));
        EXPECT_FALSE(uris->URIToIDFile(bad, &file)) << bad;
        EXPECT_EQ(file.GetPath(), "/unchanged") << bad;
    }
}

TEST_F(PlaceCommands, ImportLoadsTheGunAndPlaceMovesItsItemIntoTheFrameUndoably) {
    // One dump for each step: states[0] with an empty gun, then the loaded gun, then the placed
    // item. The list has to keep the order of the undoable steps, since it goes to
    // ExpectUndoRedoAndReopen at the end.
    std::vector<std::vector<std::string>> states{DumpWithoutRoot(fDocument)};
    // 70000 does not fit into 16 bits, so the check of option2 would fail if the value were
    // narrowed anywhere on its way to the item.
    const UID item = Import(URI(File("red-40x30.png")), nullptr, 3, 70000);
    ASSERT_TRUE(item.IsValid());
    EXPECT_EQ(Gun()->GetFirstPlaceGunItemUID(), item);
    // The item keeps the options it was imported with, saved with it.
    ASSERT_NE(At<IImportSettings>(item), nullptr);
    EXPECT_EQ(At<IImportSettings>(item)->GetOption1(), 3);
    EXPECT_EQ(At<IImportSettings>(item)->GetOption2(), 70000);
    EXPECT_FALSE(At<IHierarchy>(item)->GetParentUID().IsValid()) << "an imported item lies in no spread";
    EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildCount(), 0);
    EXPECT_EQ(At<IPlacedContent>(item)->GetPlacement().kind, IPlacedContent::kPNGFile);
    EXPECT_FALSE(At<IPDFAttributes>(item)) << "only a PDF page has PDF attributes";
    states.push_back(DumpWithoutRoot(fDocument));

    ASSERT_EQ(PlaceItem(item, fFrame), kSuccess);
    EXPECT_FALSE(Gun()->IsLoaded());
    ASSERT_EQ(At<IHierarchy>(fFrame)->GetChildCount(), 1);
    EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildUID(0), item);
    // The image keeps its size of 40 x 30 and moves its corner to the frame's: right is 100 + 40 =
    // 140 and bottom is 100 + 30 = 130.
    const PMRect bounds = At<IGeometry>(item)->GetSpreadBounds();
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, 100);
    EXPECT_EQ(bounds.right, 140);
    EXPECT_EQ(bounds.bottom, 130);
    states.push_back(DumpWithoutRoot(fDocument));

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Gun()->GetFirstPlaceGunItemUID(), item) << "undoing the place loads the gun again";
    EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildCount(), 0);
    // The second undo takes back the import itself, so the item's UID stops being valid and the
    // gun is empty again.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_FALSE(Gun()->IsLoaded());
    EXPECT_FALSE(fDataBase->IsValidUID(item));
    // Two redos repeat the import and the place. The item must return under its old UID, and the
    // document then stands at the last recorded state, as it did when that state was dumped.
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildUID(0), item);
    ExpectUndoRedoAndReopen(&fDocument, states, fInstall.Path() + "/placing.dtpdoc");
}

TEST_F(PlaceCommands, TheGunPlacesIntoAListOfFramesAsOneUndoableStepOrNotAtAll) {
    const UID second = host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, {400, 100, 500, 200});
    const UID third = host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, {400, 300, 500, 400});
    // The order of the list decides which frame is filled first: fFrame gets the gun's own item,
    // second gets the next one.
    UIDList frames(fDataBase);
    for (UID frame : {fFrame, second, third})
        frames.Append(frame);
    InterfacePtr<IPlaceGunPlace> place = At<IPlaceGunPlace>(fDataBase->GetRootUID());
    ASSERT_TRUE(place);
    UIDList placed(fDataBase);
    // The second argument is how many frames to fill. The gun is still empty here, so the call
    // fails although the frames are good.
    EXPECT_EQ(place->PlaceIntoItems(frames, 2, &placed), kFailure) << "an empty gun places nothing";
    // PlaceIntoItems is called directly and not through one of the helpers, so the test clears the
    // error itself.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    std::vector<std::vector<std::string>> states{DumpWithoutRoot(fDocument)};
    const UID item = Import(URI(File("two-pages.pdf")), nullptr, 3, 4);
    ASSERT_TRUE(item.IsValid());
    // A count of 0 is refused even with a loaded gun. The gun keeps its item, as the successful
    // call below uses it.
    EXPECT_EQ(place->PlaceIntoItems(frames, 0, &placed), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    states.push_back(DumpWithoutRoot(fDocument));

    // Three frames are offered and two are asked for, so the third has to stay empty.
    ASSERT_EQ(place->PlaceIntoItems(frames, 2, &placed), kSuccess);
    ASSERT_EQ(placed.Length(), 2);
    EXPECT_EQ(placed.At(0), item);
    EXPECT_EQ(At<IHierarchy>(second)->GetChildUID(0), placed.At(1));
    EXPECT_EQ(At<IHierarchy>(third)->GetChildCount(), 0);
    EXPECT_FALSE(Gun()->IsLoaded());
    // The next item is the same file imported with the same options, the same page and crop.
    EXPECT_EQ(At<IImportSettings>(placed.At(1))->GetOption1(), 3);
    EXPECT_EQ(At<IImportSettings>(placed.At(1))->GetOption2(), 4);
    EXPECT_EQ(At<IPDFAttributes>(placed.At(1))->GetPageIndex(), At<IPDFAttributes>(item)->GetPageIndex());
    EXPECT_EQ(At<IPDFAttributes>(placed.At(1))->GetCrop(), At<IPDFAttributes>(item)->GetCrop());
    // The check above only says that both crops are equal. This one also rules out that they agree
    // on a negative value.
    EXPECT_GE(At<IPDFAttributes>(item)->GetCrop(), 0);
    states.push_back(DumpWithoutRoot(fDocument));
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    // states[1] is the loaded gun with nothing placed. A single undo has to reach it, though two
    // items went into two frames.
    EXPECT_EQ(DumpWithoutRoot(fDocument), states[1]) << "one step takes back both places";
    // Brings the document back to states[2], the last entry, before the list is handed to the
    // helper.
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    ExpectUndoRedoAndReopen(&fDocument, states, fInstall.Path() + "/gun.dtpdoc");
}

TEST_F(PlaceCommands, AGunPlaceThatFailsHalfwayTakesBackWhatItPlaced) {
    const UID locked = host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, {400, 100, 500, 200});
    // Set directly on the interface and not through kLockPositionCmdBoss, the way
    // RefusedCommandsChangeNothing locks its frame.
    At<ILockPosition>(locked)->SetLocked(kTrue);
    UIDList frames(fDataBase);
    frames.Append(fFrame);
    // The locked frame has to come second. The place into fFrame can then be carried out before
    // the failure, and there is something to take back.
    frames.Append(locked);
    const UID item = Import(URI(File("red-40x30.png")));
    ASSERT_TRUE(item.IsValid());
    // Dumped after the import, so the state to return to is a loaded gun and two empty frames.
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    UIDList placed(fDataBase);
    EXPECT_NE(At<IPlaceGunPlace>(fDataBase->GetRootUID())->PlaceIntoItems(frames, 2, &placed), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The caller gets no UIDs of items that have been taken back, neither the gun's item nor a
    // copy.
    EXPECT_TRUE(placed.IsEmpty());
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    EXPECT_EQ(Gun()->GetFirstPlaceGunItemUID(), item);
}

TEST_F(PlaceCommands, PlacingKeepsTheFramesEarlierChildrenAndTheGunHoldsOneItem) {
    const UID first = Import(URI(File("red-40x30.png")));
    ASSERT_EQ(PlaceItem(first, fFrame), kSuccess);
    // Not placed, so it is still waiting when the next import comes. The gun holds one item, and
    // the import of the PDF deletes this one.
    const UID replaced = Import(URI(File("red-40x30.png")));
    const UID second = Import(URI(File("two-pages.pdf")));
    EXPECT_FALSE(fDataBase->IsValidUID(replaced)) << "a new import takes the place of the gun's item";
    ASSERT_EQ(PlaceItem(second, fFrame), kSuccess);
    // The command adds the new item after the children already there. host::PlaceFileInFrame, used
    // in PlacedContentTest.cpp, leaves the frame with just the new item instead.
    ASSERT_EQ(At<IHierarchy>(fFrame)->GetChildCount(), 2);
    EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildUID(0), first);
    EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildUID(1), second);
}

TEST_F(PlaceCommands, APDFIsImportedAtThePageOfThePlacePreferencesOrItsFirst) {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IPDFPlacePrefs> prefs(workspace.get(), UseDefaultIID());
    // Each pair is the page asked for and the page expected. The file has two pages, so 7 is out
    // of range and falls back to page 1.
    for (const auto& [asked, placed] : {std::pair<int32, int32>{2, 2}, {1, 1}, {7, 1}}) {
        prefs->SetPageNumber(asked);
        const UID item = Import(URI(File("two-pages.pdf")));
        ASSERT_TRUE(item.IsValid());
        EXPECT_EQ(At<IPlacedContent>(item)->GetPlacement().pdfPage, placed) << asked;
        // pdfPage counts from 1 and the page index from 0: page 2 has index 1.
        EXPECT_EQ(At<IPDFAttributes>(item)->GetPageIndex(), placed - 1) << asked;
    }
    // The preference lives in the session's workspace and not in the document, so it is set back
    // and does not stay at 7 for later imports.
    prefs->SetPageNumber(1);
}

TEST_F(PlaceCommands, RefusedCommandsChangeNothing) {
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    std::string problem;
    EXPECT_FALSE(Import(URI(File("not-an-image.txt")), &problem).IsValid());
    // Looks for a part of the message, so the rest of the wording may change without breaking the
    // test.
    EXPECT_NE(problem.find("no PNG, JPEG, TIFF or PDF"), std::string::npos) << problem;
    // The URI can be built although the file is not there; it is the import that fails.
    EXPECT_FALSE(Import(URI(File("missing.png")), &problem).IsValid());
    EXPECT_FALSE(Import("http://example/red.png", &problem).IsValid());
    EXPECT_NE(problem.find("no file URI"), std::string::npos) << problem;
    EXPECT_FALSE(Gun()->IsLoaded());
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);

    const UID item = Import(URI(File("red-40x30.png")));
    // Made before the second dump, together with the waiting item and the lock, so that dump is
    // the state the four refusals below must leave alone.
    const UID lockedFrame = host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, {0, 0, 50, 50});
    {
        InterfacePtr<ICommand> lock(CmdUtils::CreateCommand(kLockPositionCmdBoss));
        InterfacePtr<IBoolData>(lock.get(), UseDefaultIID())->Set(kTrue);
        lock->SetItemList(UIDList(UIDRef(fDataBase, lockedFrame)));
        ASSERT_EQ(CmdUtils::ProcessCommand(lock.get()), kSuccess);
    }
    const std::vector<std::string> locked = DumpWithoutRoot(fDocument);
    // Each call breaks one rule: the frame is locked, the target is a spread, the item is not the
    // one in the gun, and the item to clear is not the one in the gun.
    EXPECT_NE(PlaceItem(item, lockedFrame), kSuccess) << "a locked frame";
    EXPECT_NE(PlaceItem(item, fSpread), kSuccess) << "no frame";
    EXPECT_NE(PlaceItem(fFrame, fFrame), kSuccess) << "no item of the gun";
    EXPECT_NE(ClearGun(UIDList(UIDRef(fDataBase, fFrame))), kSuccess) << "no item of the gun";
    EXPECT_EQ(DumpWithoutRoot(fDocument), locked);
    EXPECT_EQ(Gun()->GetFirstPlaceGunItemUID(), item);
}

TEST_F(PlaceCommands, EmptyingTheGunDeletesItsUnplacedItemUndoably) {
    const UID item = Import(URI(File("red-40x30.png")));
    // Clearing deletes the item from the document and does not just unload the gun, as the invalid
    // UID below shows.
    ASSERT_EQ(ClearGun(UIDList(UIDRef(fDataBase, item))), kSuccess);
    EXPECT_FALSE(Gun()->IsLoaded());
    EXPECT_FALSE(fDataBase->IsValidUID(item));
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    // The undo restores both halves of the step: the item under its old UID and the gun's
    // reference to it.
    EXPECT_EQ(Gun()->GetFirstPlaceGunItemUID(), item);
    EXPECT_TRUE(fDataBase->IsValidUID(item));
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    // The redo has emptied the gun again, so this clears nothing, and that counts as success.
    EXPECT_EQ(ClearGun(UIDList(fDataBase)), kSuccess) << "an empty gun stays empty";
    EXPECT_FALSE(Gun()->IsLoaded());
}

namespace {
// A 40 x 30 image placed in an 80 x 80 frame at (100, 100).
class Fitting : public PlaceCommands {
protected:
    void SetUp() override {
        // Has to run first: it makes the document, the spread and the file copies used below.
        PlaceCommands::SetUp();
        // 80 x 80, larger than the image both ways and of another shape, so filling and fitting
        // give different results.
        fFitFrame = host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, {100, 100, 180, 180});
        fItem = Import(URI(File("red-40x30.png")));
        ASSERT_EQ(PlaceItem(fItem, fFitFrame), kSuccess);
    }
    // Read from the geometry on each call, so it shows where the item lies after the latest
    // command or undo.
    PMRect Bounds() const { return At<IGeometry>(fItem)->GetSpreadBounds(); }
    // Allows for rounding: a scale such as 80 / 30 has no exact binary value, so its edges can't
    // be compared for equality.
    static void ExpectBounds(const PMRect& actual, const PMRect& expected) {
        EXPECT_NEAR(actual.left, expected.left, 1e-6);
        EXPECT_NEAR(actual.top, expected.top, 1e-6);
        EXPECT_NEAR(actual.right, expected.right, 1e-6);
        EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6);
    }
    // The corner and the offset go into the command's data, and the item goes into its list. An
    // item without content is passed on as it is, so that tests can see it refused.
    ErrorCode Align(IAlignContentCmdData::ReferencePoint reference, PMPoint offset, UID item) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAlignContentInFrameCmdBoss));
        InterfacePtr<IAlignContentCmdData>(command.get(), UseDefaultIID())->Set(reference, offset);
        command->SetItemList(UIDList(UIDRef(fDataBase, item)));
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    }

    // Separate from fFrame, which stays empty and serves as the frame without content.
    UID fFitFrame;
    UID fItem;
};
} // namespace

TEST_F(Fitting, EachFitOfTheUtilityIsOneUndoableTransform) {
    InterfacePtr<IFittingUtils> fitting(UtilsBoss::QueryUtils<IFittingUtils>());
    ASSERT_TRUE(fitting);
    using Fit = ErrorCode (IFittingUtils::*)(const UIDRef&) const;
    struct Case {
        const char* name;
        Fit fit;
        PMRect expected;
    };
    // From 40 x 30 in 80 x 80: filling takes the larger scale, 80 / 30, so the width is 106.67 and
    // the right edge 206.67. Fitting proportionally takes the smaller, 80 / 40 = 2, which gives 80
    // x 60 and bottom 160. Fitting to the height also scales by 80 / 30. Fitting to the frame
    // stretches each side to 80. Centring keeps the size and moves the left edge to 100 + 40 / 2 =
    // 120 and the top to 100 + 50 / 2 = 125.
    const Case cases[] = {
        {"fill proportionally", &IFittingUtils::FillFrameProportionally, {100, 100, 206.666666667, 180}},
        {"fit to frame", &IFittingUtils::FitContentToFrame, {100, 100, 180, 180}},
        {"fit to height", &IFittingUtils::FitContentToFrameHeight, {100, 100, 206.666666667, 180}},
        {"centre", &IFittingUtils::CenterContentInFrame, {120, 125, 160, 155}},
        {"fit proportionally", &IFittingUtils::FitContentProportionally, {100, 100, 180, 160}},
    };
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Given the frame or the content itself.
        for (UID given : {fFitFrame, fItem}) {
            ASSERT_EQ(((*fitting).*(c.fit))(UIDRef(fDataBase, given)), kSuccess);
            ExpectBounds(Bounds(), c.expected);
            // One undo has to bring back the starting bounds, which shows the fit was a single
            // step. It also lets the next fit start from the unscaled image and not from the last
            // result.
            ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
            ExpectBounds(Bounds(), {100, 100, 140, 130});
        }
    }
    // A frame with no content, and an item in no frame, are refused.
    EXPECT_NE(fitting->FitContentToFrame(UIDRef(fDataBase, fFrame)), kSuccess);
    // Left in the gun and never placed, so it has no parent frame to be centred in.
    const UID loose = Import(URI(File("red-40x30.png")));
    EXPECT_NE(fitting->CenterContentInFrame(UIDRef(fDataBase, loose)), kSuccess);
    ExpectBounds(At<IGeometry>(loose)->GetSpreadBounds(), {0, 0, 40, 30});
}

TEST_F(Fitting, CentreAndAlignCommandsMoveTheContentAndRefuseWhatHasNone) {
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCenterContentInFrameCmdBoss));
        // The command gets the frame here, and yet it is the content that moves.
        command->SetItemList(UIDList(UIDRef(fDataBase, fFitFrame)));
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        ExpectBounds(Bounds(), {120, 125, 160, 155});
    }
    struct Case {
        IAlignContentCmdData::ReferencePoint reference;
        PMPoint offset;
        PMRect expected;
    };
    // The image leaves 80 - 40 = 40 free across and 80 - 30 = 50 down, so the right corners start
    // at 140 and the bottom ones at 150. The offset is added afterwards: (-5, 2) turns (140, 150)
    // into (135, 152). The content may then reach past the frame, here to 182.
    const Case cases[] = {
        {IAlignContentCmdData::kTopLeft, {0, 0}, {100, 100, 140, 130}},
        {IAlignContentCmdData::kTopRight, {0, 0}, {140, 100, 180, 130}},
        {IAlignContentCmdData::kBottomLeft, {0, 0}, {100, 150, 140, 180}},
        {IAlignContentCmdData::kBottomRight, {-5, 2}, {135, 152, 175, 182}},
    };
    // Nothing is undone between the cases, so each result must depend on the frame and the offset
    // alone and not on where the item lay before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        ASSERT_EQ(Align(c.reference, c.offset, fItem), kSuccess);
        ExpectBounds(Bounds(), c.expected);
    }
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    EXPECT_NE(Align(static_cast<IAlignContentCmdData::ReferencePoint>(9), {0, 0}, fItem), kSuccess);
    EXPECT_NE(Align(IAlignContentCmdData::kTopLeft, {0, 0}, fFrame), kSuccess) << "no content";
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Takes back the last successful alignment and returns to the bottom-left case. The two
    // refused commands have therefore left no step of their own to undo.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ExpectBounds(Bounds(), {100, 150, 140, 180});
}

TEST_F(Fitting, TheTransformUtilityTestsAndSetsOnePartOfAnItemsTransform) {
    InterfacePtr<ITransformUtils> transforms(UtilsBoss::QueryUtils<ITransformUtils>());
    ASSERT_TRUE(transforms);
    const UIDRef item(fDataBase, fItem);
    // Placed unscaled at (100, 100).
    EXPECT_FALSE(transforms->DiffersFromTransform(item, ITransformUtils::kLinearPart, PMMatrix()));
    // The scale matches the identity matrix, but the item lies at (100, 100), so the whole
    // transform differs.
    EXPECT_TRUE(transforms->DiffersFromTransform(item, ITransformUtils::kWholeTransform, PMMatrix()));
    EXPECT_FALSE(transforms->DiffersFromTransform(item, ITransformUtils::kTranslationPart,
                                                  PMMatrix::Translation(100, 100)));
    // An unknown part gives false, the same answer as for equal parts, so false alone does not
    // prove that the transforms match.
    EXPECT_FALSE(transforms->DiffersFromTransform(item, 7, PMMatrix())) << "no such part";

    // Only the scale changes and the corner stays at (100, 100): 40 x 2 = 80 gives right 180, and
    // 30 x 3 = 90 gives bottom 190.
    ASSERT_EQ(transforms->SetTransformPart(item, ITransformUtils::kLinearPart, PMMatrix::Scale(2, 3)),
              kSuccess);
    ExpectBounds(Bounds(), {100, 100, 180, 190});
    EXPECT_TRUE(transforms->DiffersFromTransform(item, ITransformUtils::kLinearPart, PMMatrix()));
    ASSERT_EQ(
        transforms->SetTransformPart(item, ITransformUtils::kTranslationPart, PMMatrix::Translation(10, 20)),
        kSuccess);
    // The corner moves to (10, 20) and the scale set before is kept, so the size is still 80 x 90.
    ExpectBounds(Bounds(), {10, 20, 90, 110});

    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    // A scale of 0 would flatten the item to no width and could not be inverted, so it is refused.
    EXPECT_NE(transforms->SetTransformPart(item, ITransformUtils::kLinearPart, PMMatrix::Scale(0, 1)),
              kSuccess);
    EXPECT_NE(transforms->SetTransformPart(item, 7, PMMatrix()), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // One undo for the translation and one for the scale. The refused calls add none, or the
    // bounds would not be back at the start.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ExpectBounds(Bounds(), {100, 100, 140, 130});
}

TEST_F(Fitting, TheClipSettingsCommandStoresItsSettingsAndRefusesWhatNoImageCanHave) {
    // The settings travel in the command's data, and a bad value is refused when the command is
    // processed, not when it is set.
    auto clip = [this](const IClipSettings::Settings& settings, UID item) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClipSettingsCmdBoss));
        InterfacePtr<IClipSettingsCmdData>(command.get(), UseDefaultIID())->Set(settings);
        command->SetItemList(UIDList(UIDRef(fDataBase, item)));
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    };
    IClipSettings::Settings alpha;
    alpha.type = IClipSettings::kClipAlpha;
    alpha.threshold = 25;
    alpha.alphaIndex = 0;
    ASSERT_EQ(clip(alpha, fItem), kSuccess);
    EXPECT_TRUE(At<IClipSettings>(fItem)->GetSettings() == alpha);
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    // A copy of settings that were just accepted, so the threshold of 300 is the only reason for
    // the refusal.
    IClipSettings::Settings bad = alpha;
    bad.threshold = 300;
    EXPECT_NE(clip(bad, fItem), kSuccess);
    EXPECT_NE(clip(alpha, fFitFrame), kSuccess) << "a frame has no clip settings of its own";
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    // The item had no clipping before the command, and the one undo returns to that.
    EXPECT_EQ(At<IClipSettings>(fItem)->GetSettings().type, IClipSettings::kClipNone);
}

TEST_F(Fitting, ThePathCommandSetsAClippingPathUndoablyAndRefusesOneNoImageCanHave) {
    auto setPath = [this](bool16 has, const PMRect& rect, UID item) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
        // The data refuses a path no image can have: such a command is never made.
        if (!InterfacePtr<IClippingPath>(command.get(), UseDefaultIID())->SetPath(has, rect))
            return kFailure;
        command->SetItemList(UIDList(UIDRef(fDataBase, item)));
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    };
    const std::vector<std::string> unclipped = DumpWithoutRoot(fDocument);
    ASSERT_EQ(setPath(kTrue, PMRect{5, 5, 35, 25}, fItem), kSuccess);
    EXPECT_TRUE(At<IClippingPath>(fItem)->HasPath());
    // The rectangle stands in parentheses because the macro would otherwise take the commas inside
    // its braces for further arguments.
    EXPECT_EQ(At<IClippingPath>(fItem)->GetPath(), (PMRect{5, 5, 35, 25}));
    const std::vector<std::string> clipped = DumpWithoutRoot(fDocument);
    EXPECT_NE(setPath(kTrue, PMRect{30, 5, 10, 25}, fItem), kSuccess) << "left after right";
    EXPECT_NE(setPath(kTrue, PMRect{5, 5, 35, 25}, fFitFrame), kSuccess) << "a frame has no clipping path";
    EXPECT_EQ(DumpWithoutRoot(fDocument), clipped);
    // Two states are enough, because the refused paths must not have added a step between them or
    // after them.
    ExpectUndoRedoAndReopen(&fDocument, {unclipped, clipped}, fInstall.Path() + "/clipped.dtpdoc");
}
