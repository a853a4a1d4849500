// Styles, swatches and fonts of a document: what every new document has, what the host adds, undo of
// both, the file keeping them, the used-font list, the workspace flags of imports and the current page
// of a document's view.
#include "HostFixture.h"

#include "DocumentStates.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostStyles.h"
#include "IActiveContext.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocFontList.h"
#include "IDocWorkspaceFlag.h"
#include "IDocument.h"
#include "IFontFamily.h"
#include "IImportFlags.h"
#include "ILayoutControlData.h"
#include "ILayoutView.h"
#include "IObserver.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ISubject.h"
#include "ISwatchInfo.h"
#include "ISwatchList.h"
#include "ISwatchUtils.h"
#include "IUIDData.h"
#include "IUsedFontList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The literal is read as UTF-8 and marked as not to be translated, so names such as "Body ✓" or
// "[No paragraph style]" reach the host exactly as written here.
PMString Text(const char* utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

class Styles : public HostFixture {
protected:
    // Each test starts with an open document of three pages, the fewest that let the page tests go
    // to Page(2). A failed assertion here keeps the test body from running, so the tests use
    // fDocument without checking it again.
    void SetUp() override {
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = Text("Styled");
        settings.pages = 3;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        // Belongs to fDocument and has to be fetched again whenever that pointer is replaced, as
        // Reopen does.
        fDataBase = GetDataBase(fDocument);
    }

    // Reaches an interface of the document's workspace object, where styles, swatches, fonts and
    // the workspace flag are found. The iid matters when one class serves under two ids:
    // IStyleGroupManager is asked for once as the paragraph and once as the character manager. The
    // cast is unchecked, so iid must name an interface of type T.
    template <class T> InterfacePtr<T> OnWorkspace(PMIID iid = T::kDefaultIID) const {
        return InterfacePtr<T>(
            static_cast<T*>(fDataBase->Instantiate(fDocument->GetDocWorkSpace().GetUID(), iid)));
    }
    // Returns an owning pointer, so a call chained to it, as in
    // At<IStyleInfo>(body)->GetBasedOn(), is done before the temporary lets go of the interface.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    // Gives the names in the manager's own order, which starts with the root style. With no
    // manager the result is an empty list, so a comparison fails instead of the loop crashing.
    std::vector<std::string> StyleNames(PMIID group) const {
        std::vector<std::string> names;
        InterfacePtr<IStyleGroupManager> styles = OnWorkspace<IStyleGroupManager>(group);
        for (int32 i = 0; styles && i < styles->GetStyleCount(); ++i)
            names.push_back(At<IStyleInfo>(styles->GetNthStyleUID(i))->GetName().GetUTF8String());
        return names;
    }
    // Keeps the order of the swatch list, where a new swatch comes last; one test relies on that
    // by reading back().
    std::vector<std::string> SwatchNames() const {
        std::vector<std::string> names;
        InterfacePtr<ISwatchList> swatches = OnWorkspace<ISwatchList>();
        for (int32 i = 0; swatches && i < swatches->GetSwatchCount(); ++i)
            names.push_back(At<ISwatchInfo>(swatches->GetNthSwatchUID(i))->GetName().GetUTF8String());
        return names;
    }
    // Counts from 0 through the page list of fDocument, so the UID means nothing in another
    // document that a test opens.
    UID Page(int32 index) const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return pages->GetNthPageUID(index);
    }
    // The dump without its next UID, which undo leaves as it was: a UID is never given out twice.
    std::vector<std::string> Dump() const {
        std::vector<std::string> lines = host::DocumentFile::Dump(fDocument);
        // Searching backwards from position 0 can match at the start of the line alone, so this
        // drops lines that begin with "root " and keeps those that merely contain it.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("root ", 0) == 0; }),
                    lines.end());
        return lines;
    }
    // Saves, closes and opens the document again.
    void Reopen() {
        // Interface pointers taken before this call belong to the closed document and must not be
        // used after it. UIDs stay usable, since the file keeps them, and tests compare objects
        // across the call by UID.
        const IDFile file(fInstall.Path() + "/styled.dtpdoc");
        std::string problem;
        ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, file, &problem), kSuccess) << problem;
        ASSERT_EQ(host::DocumentFile::Close(fDocument), kSuccess);
        fDocument = host::DocumentFile::Open(file, true, &problem);
        ASSERT_TRUE(fDocument) << problem;
        fDataBase = GetDataBase(fDocument);
    }

    // Tests that close this document themselves, or end the session, set the pointer to null so
    // that nothing later works on a document that is gone.
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(Styles, EveryNewDocumentHasTheRootStylesTheDefaultSwatchesAndTheDefaultFont) {
    EXPECT_EQ(StyleNames(IID_IPARASTYLEGROUPMANAGER), std::vector<std::string>{"[No paragraph style]"});
    EXPECT_EQ(StyleNames(IID_ICHARSTYLEGROUPMANAGER), std::vector<std::string>{"[No character style]"});
    InterfacePtr<IStyleGroupManager> paragraphs = OnWorkspace<IStyleGroupManager>(IID_IPARASTYLEGROUPMANAGER);
    // The root style can be found by name like any other style, and the name leads to the same
    // object as GetRootStyleUID.
    EXPECT_EQ(paragraphs->FindByName(Text("[No paragraph style]")), paragraphs->GetRootStyleUID());

    // Compares the order too, so a default swatch that is moved fails here just as a missing one
    // does.
    EXPECT_EQ(SwatchNames(),
              (std::vector<std::string>{"None", "Paper", "Black", "Cyan", "Magenta", "Yellow"}));
    struct Expected {
        const char* name;
        ISwatchInfo::SwatchKind kind;
        ISwatchInfo::CMYK color;
    };
    // Inks are percentages in the order cyan, magenta, yellow, black, so {0, 100, 0, 0} is pure
    // magenta. None and Paper are told apart by their kind, not by their color. Cyan and Yellow
    // are checked by name above, not by value.
    for (const Expected& expected :
         {Expected{"None", ISwatchInfo::kNoColor, {}}, Expected{"Paper", ISwatchInfo::kPaperColor, {}},
          Expected{"Black", ISwatchInfo::kProcessColor, {0, 0, 0, 100}},
          Expected{"Magenta", ISwatchInfo::kProcessColor, {0, 100, 0, 0}}}) {
        SCOPED_TRACE(expected.name);
        InterfacePtr<ISwatchInfo> swatch = At<ISwatchInfo>(host::FindSwatch(fDocument, Text(expected.name)));
        ASSERT_TRUE(swatch);
        EXPECT_EQ(swatch->GetKind(), expected.kind);
        EXPECT_TRUE(swatch->GetCMYK() == expected.color);
    }

    InterfacePtr<IDocFontList> fonts = OnWorkspace<IDocFontList>();
    // Without kAddIfMissing this is a plain lookup, so the family has to be there already and the
    // test does not create what it checks.
    const UID family = fonts->GetFamilyUID(Text(kDefaultFontFamilyName));
    InterfacePtr<IFontFamily> data(fonts->QueryFamily(family));
    ASSERT_TRUE(data);
    // FindStyle gives a position within the family; 0 means that the default face is its first
    // style.
    EXPECT_EQ(data->FindStyle(Text(kDefaultFontStyleName)), 0);
    // A new document is not modified by what it starts with.
    EXPECT_FALSE(fDataBase->IsModified());
}

TEST_F(Styles, AddingAStyleNeedsANewNameAndABasedOnStyleOfItsOwnGroup) {
    const UID root = host::FindStyle(fDocument, host::StyleGroup::kParagraph, Text("[No paragraph style]"));
    const UID characterRoot =
        host::FindStyle(fDocument, host::StyleGroup::kCharacter, Text("[No character style]"));
    // "Body" has to exist before the refused cases run, because one of them asks for the same name
    // again.
    const UID body = host::AddStyle(fDocument, host::StyleGroup::kParagraph, Text("Body"), root);
    ASSERT_TRUE(body.IsValid());
    EXPECT_EQ(At<IStyleInfo>(body)->GetBasedOn(), root);

    struct Case {
        const char* what;
        host::StyleGroup group;
        const char* name;
        UID basedOn;
    };
    // Each case breaks one rule. "Head" is a free name, so the character root as its base is what
    // gets it refused, and "Strong" is free in its group, so the unknown UID 9999 is.
    for (const Case& refused :
         {Case{"an empty name", host::StyleGroup::kParagraph, "", kInvalidUID},
          Case{"a name taken", host::StyleGroup::kParagraph, "Body", kInvalidUID},
          Case{"the root's name", host::StyleGroup::kParagraph, "[No paragraph style]", kInvalidUID},
          Case{"a style of the other group", host::StyleGroup::kParagraph, "Head", characterRoot},
          Case{"no style at all", host::StyleGroup::kCharacter, "Strong", UID(9999)}}) {
        SCOPED_TRACE(refused.what);
        EXPECT_FALSE(host::AddStyle(fDocument, refused.group, Text(refused.name), refused.basedOn).IsValid());
    }
    // A name is per group: a character style may share a paragraph style's name.
    const UID strong = host::AddStyle(fDocument, host::StyleGroup::kCharacter, Text("Body"));
    ASSERT_TRUE(strong.IsValid());
    EXPECT_EQ(host::FindStyle(fDocument, host::StyleGroup::kCharacter, Text("Body")), strong);
    EXPECT_EQ(host::FindStyle(fDocument, host::StyleGroup::kParagraph, Text("Body")), body);
    // Lookup tells upper from lower case: "Body" exists, "body" does not.
    EXPECT_FALSE(host::FindStyle(fDocument, host::StyleGroup::kParagraph, Text("body")).IsValid());
    // The list holds the root and the one accepted style, which shows that the refused calls left
    // nothing half made behind.
    EXPECT_EQ(StyleNames(IID_IPARASTYLEGROUPMANAGER),
              (std::vector<std::string>{"[No paragraph style]", "Body"}));
}

TEST_F(Styles, SwatchesAreFoundAndMadeByNameThroughTheSwatchUtility) {
    InterfacePtr<ISwatchUtils> utils(UtilsBoss::QueryUtils<ISwatchUtils>());
    ASSERT_TRUE(utils);
    // The utility works on a database rather than a document and finds the swatches that the
    // document started with.
    const UID black = utils->GetSwatchUID(fDataBase, Text("Black"));
    EXPECT_EQ(utils->GetSwatchName(fDataBase, black), Text("Black"));
    EXPECT_FALSE(utils->GetSwatchUID(fDataBase, Text("black")).IsValid());
    // A null database is answered with an invalid UID, so a caller may ask before it has a
    // document.
    EXPECT_FALSE(utils->GetSwatchUID(nullptr, Text("Black")).IsValid());
    // The UID of a page is valid but leads to no swatch, and the answer is an empty name instead
    // of a failure.
    EXPECT_TRUE(utils->GetSwatchName(fDataBase, Page(0)).empty());

    const UID marker = utils->CreateProcessSwatch(fDataBase, Text("C=0 M=100 Y=0 K=0"), 0, 100, 0, 0);
    ASSERT_TRUE(marker.IsValid());
    EXPECT_EQ(utils->GetSwatchUID(fDataBase, Text("C=0 M=100 Y=0 K=0")), marker);
    // The name is taken, so the call is refused although the color differs. It neither hands back
    // the existing swatch nor recolors it.
    EXPECT_FALSE(utils->CreateProcessSwatch(fDataBase, Text("C=0 M=100 Y=0 K=0"), 0, 0, 0, 0).IsValid());
    EXPECT_FALSE(utils->CreateProcessSwatch(fDataBase, Text(""), 0, 0, 0, 0).IsValid());

    // Percentages stay within 0 to 100.
    const UID loud = utils->CreateProcessSwatch(fDataBase, Text("Loud"), -5, 250, 50.5, 0);
    // Of -5, 250, 50.5 and 0, the first is raised to 0 and the second lowered to 100. The third
    // lies within the range and keeps its fraction, so nothing is rounded to whole percentages.
    EXPECT_TRUE(At<ISwatchInfo>(loud)->GetCMYK() == (ISwatchInfo::CMYK{0, 100, 50.5, 0}));
    EXPECT_EQ(SwatchNames().back(), "Loud");
}

TEST_F(Styles, StylesSwatchesAndFamiliesMadeInASequenceAreUndoneWithIt) {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Dumps hold the UIDs of styles and swatches along with their values, so equal dumps before
    // and after mean the same objects and not just similar ones.
    const std::vector<std::string> before = Dump();

    // All changes up to EndCommandSequence become one undo step, whether they come from host calls
    // or are made directly on an interface.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(Text("Restyle"));
    host::AddStyle(fDocument, host::StyleGroup::kParagraph, Text("Body"));
    host::AddSwatch(fDocument, Text("Spot"), {10, 20, 30, 40});
    // Two changes in one statement: the family is added because it is missing, then a style is
    // added to it. Undo has to take back both.
    InterfacePtr<IDocFontList> fonts = OnWorkspace<IDocFontList>();
    InterfacePtr<IFontFamily>(
        fonts->QueryFamily(fonts->GetFamilyUID(Text("Serif"), IDocFontList::kAddIfMissing)))
        ->AddStyle(Text("Bold"));
    // Set straight on the interface without a command, and still part of the sequence that the
    // undo below reverts.
    At<IDocWorkspaceFlag>(fDocument->GetDocWorkSpace().GetUID())->SetFlag(kTrue);
    CmdUtils::EndCommandSequence(sequence);
    const std::vector<std::string> after = Dump();
    // Without this check the undo comparison would also pass if the sequence had changed nothing
    // at all.
    ASSERT_NE(after, before);

    // A single Undo is enough for the paragraph style, the swatch, the font family and the flag
    // together.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(host::FindSwatch(fDocument, Text("Spot")).IsValid());
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    // Redo has to bring the objects back under their former UIDs, since these are part of the
    // compared lines.
    EXPECT_EQ(Dump(), after);

    // Aborting rolls the style back at once, without a call to Undo. Both the group's list and the
    // lookup by name must have forgotten it.
    sequence = CmdUtils::BeginCommandSequence();
    host::AddStyle(fDocument, host::StyleGroup::kCharacter, Text("Strong"));
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(StyleNames(IID_ICHARSTYLEGROUPMANAGER), std::vector<std::string>{"[No character style]"});
    EXPECT_FALSE(host::FindStyle(fDocument, host::StyleGroup::kCharacter, Text("Strong")).IsValid());
}

TEST_F(Styles, TheFileKeepsStylesSwatchesFontsAndTheWorkspaceFlag) {
    const UID root = host::FindStyle(fDocument, host::StyleGroup::kParagraph, Text("[No paragraph style]"));
    // The check mark lies outside ASCII, so the name also shows that UTF-8 text comes through
    // saving and opening unharmed.
    const UID body = host::AddStyle(fDocument, host::StyleGroup::kParagraph, Text("Body ✓"), root);
    host::AddStyle(fDocument, host::StyleGroup::kCharacter, Text("Strong"));
    // 20.25 has an exact binary form, so it can be compared with == after the file has turned it
    // into text and back.
    host::AddSwatch(fDocument, Text("Spot"), {10, 20.25, 30, 40});
    At<IDocWorkspaceFlag>(fDocument->GetDocWorkSpace().GetUID())->SetFlag(kTrue);
    const std::vector<std::string> before = DumpWithoutName(fDocument);

    Reopen();
    EXPECT_EQ(DumpWithoutName(fDocument), before);
    // A style has the same UID after opening as before saving, which is why body and root can
    // still be used here.
    EXPECT_EQ(host::FindStyle(fDocument, host::StyleGroup::kParagraph, Text("Body ✓")), body);
    EXPECT_EQ(At<IStyleInfo>(body)->GetBasedOn(), root);
    EXPECT_TRUE(At<ISwatchInfo>(host::FindSwatch(fDocument, Text("Spot")))->GetCMYK() ==
                (ISwatchInfo::CMYK{10, 20.25, 30, 40}));
    EXPECT_TRUE(At<IDocWorkspaceFlag>(fDocument->GetDocWorkSpace().GetUID())->GetFlag());

    // Built from UIDs, because their numbers are not fixed. If the root were 5 and the new style
    // 8, the second line would read: paragraph-style 8 "Body ✓" based-on 5 attributes 0. The lines
    // are looked for in the dump taken before saving, which was shown above to equal the one after
    // opening.
    const std::vector<std::string> expected = {
        "paragraph-style " + std::to_string(root.Get()) +
            " \"[No paragraph style]\" based-on none attributes 0",
        "paragraph-style " + std::to_string(body.Get()) + " \"Body ✓\" based-on " +
            std::to_string(root.Get()) + " attributes 0",
        "swatch " + std::to_string(host::FindSwatch(fDocument, Text("Spot")).Get()) +
            " \"Spot\" cmyk 10 20.25 30 40"};
    for (const std::string& line : expected)
        EXPECT_NE(std::find(before.begin(), before.end(), line), before.end()) << line;
}

TEST_F(Styles, AFileWithDamagedStylesSwatchesOrFontsIsRefused) {
    // Half black gives the file a "black":50 entry that one of the cases can raise to 150.
    const UID spot = host::AddSwatch(fDocument, Text("Spot"), {0, 0, 0, 50});
    const UID root = host::FindStyle(fDocument, host::StyleGroup::kParagraph, Text("[No paragraph style]"));
    // First is based on the root and Second on First. Pointing First at Second then closes a loop,
    // First to Second to First, which the loader must notice instead of following it forever.
    const UID first = host::AddStyle(fDocument, host::StyleGroup::kParagraph, Text("First"), root);
    const UID second = host::AddStyle(fDocument, host::StyleGroup::kParagraph, Text("Second"), first);
    InterfacePtr<IDocFontList> fonts = OnWorkspace<IDocFontList>();
    const UID family = fonts->GetNthFamilyUID(0);
    const IDFile file(fInstall.Path() + "/swatch.dtpdoc");
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, file, &problem), kSuccess) << problem;
    const std::string text = ReadWholeFile(file.GetPath());
    const std::string workspace = std::to_string(fDocument->GetDocWorkSpace().GetUID().Get());
    const auto number = [](UID uid) { return std::to_string(uid.Get()); };
    // One edit of the saved text: the first "from" that follows "after" is replaced by "to", and
    // opening must then fail with a message that contains "problem". The first five cases swap one
    // value for another; the last two put an extra UID in front of a list. The style list case
    // relies on the saved list beginning with First, not with the root style.
    const struct {
        const char* what;
        std::string after, from, to, problem;
    } cases[] = {
        {"a swatch kind the host does not know", "\"Spot\"", "\"kind\":2", "\"kind\":7",
         "object " + number(spot) + ", implementation 0xFE0705"},
        {"more than all of an ink", "\"Spot\"", "\"black\":50", "\"black\":150",
         "object " + number(spot) + ", implementation 0xFE0705"},
        {"a style based on a style based on it", "\"First\"", "\"basedOn\":" + number(root),
         "\"basedOn\":" + number(second),
         "object " + number(first) + ": \"style\".basedOn: the styles it is based on lead back to style " +
             number(first)},
        {"a style based on a swatch", "\"Second\"", "\"basedOn\":" + number(first),
         "\"basedOn\":" + number(spot),
         "object " + number(second) + ": \"style\".basedOn: object " + number(spot) + " is no style"},
        {"a swatch in the style list", "\"paragraphStyles\"", "\"styles\":[" + number(first),
         "\"styles\":[" + number(spot),
         "object " + workspace + ": \"paragraphStyles\".styles: object " + number(spot) + " is no style"},
        {"a style as a swatch", "\"swatchList\"", "\"swatches\":[", "\"swatches\":[" + number(root) + ",",
         "object " + workspace + ": \"swatchList\".swatches: object " + number(root) + " is no swatch"},
        {"a family listed twice", "\"fontList\"", "\"families\":[" + number(family),
         "\"families\":[" + number(family) + "," + number(family),
         "object " + workspace + ": \"fontList\".families: object " + number(family) + " is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits a new copy of the undamaged text, so one damage does not add to another.
        std::string damaged = text;
        // The anchor is needed because text such as "kind":2 can occur for several swatches, and
        // the first one after "Spot" is the one meant. If the anchor is missing, the inner search
        // gives npos, the outer one then finds nothing either, and the assertion below stops the
        // test.
        const size_t at = damaged.find(c.from, damaged.find(c.after));
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, c.from.size(), c.to);
        const IDFile broken(fInstall.Path() + "/broken.dtpdoc");
        WriteWholeFile(broken.GetPath(), damaged);
        // A damaged file gives no document at all, not one with the bad part left out, and the
        // reason is written to problem.
        EXPECT_EQ(host::DocumentFile::Open(broken, false, &problem), nullptr);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST_F(Styles, TheSetWorkspaceFlagCommandIsUndoable) {
    const UIDRef workspace = fDocument->GetDocWorkSpace();
    // The flag of a new document is off, so setting it is a real change for the command to make
    // and for undo to take back.
    InterfacePtr<IDocWorkspaceFlag> flag = At<IDocWorkspaceFlag>(workspace.GetUID());
    EXPECT_FALSE(flag->GetFlag());
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetDocWorkspaceFlagCmdBoss));
    ASSERT_TRUE(command);
    // The command carries its input on its own interfaces: the new value as a bool and the
    // workspace as the target. Both have to be set before it is processed.
    InterfacePtr<IBoolData>(command.get(), UseDefaultIID())->Set(kTrue);
    InterfacePtr<IUIDData>(command.get(), UseDefaultIID())->Set(workspace);
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    EXPECT_TRUE(flag->GetFlag());
    EXPECT_TRUE(fDataBase->IsModified());
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    // Asks the database for the interface again, so the check reads the state after undo and does
    // not depend on the pointer taken before it.
    EXPECT_FALSE(At<IDocWorkspaceFlag>(workspace.GetUID())->GetFlag());
}

TEST_F(Styles, TheApplicationWorkspaceKeepsTheTwoImportFlags) {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IImportFlags> flags(workspace.get(), UseDefaultIID());
    ASSERT_TRUE(flags);
    EXPECT_FALSE(flags->GetFirstFlag());
    EXPECT_FALSE(flags->GetSecondFlag());
    // The steps show that the flags do not affect each other: setting the first leaves the second
    // off, and clearing the first leaves the second on.
    flags->SetFirstFlag(kTrue);
    EXPECT_TRUE(flags->GetFirstFlag());
    EXPECT_FALSE(flags->GetSecondFlag());
    flags->SetSecondFlag(kTrue);
    flags->SetFirstFlag(kFalse);
    EXPECT_FALSE(flags->GetFirstFlag());
    EXPECT_TRUE(flags->GetSecondFlag());

    // The session workspace file keeps them for the next start.
    flags.reset();
    workspace.reset();
    fDocument = nullptr;
    EndSession();
    StartHost();
    workspace.reset(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IImportFlags> again(workspace.get(), UseDefaultIID());
    ASSERT_TRUE(again);
    // The flags were left unequal, first off and second on, so loading them in swapped order would
    // fail here just as losing them would.
    EXPECT_FALSE(again->GetFirstFlag());
    EXPECT_TRUE(again->GetSecondFlag());
}

TEST_F(Styles, TheUsedFontListSplitsTheDocumentsFontsByWhetherAFaceIsInstalled) {
    // A face is recognized by its file name, since the content is no font. "TestFace-Bold" stands
    // for Bold of "Test Face", although the file name has no space. The file lies in a subfolder,
    // so those are searched as well.
    WriteWholeFile(fInstall.Make("Fonts/sub") + "/TestFace-Bold.ttf", "not read");
    // A file name without a style part counts as Regular, and the extension may be in upper case.
    WriteWholeFile(fInstall.Make("Fonts") + "/Plain.OTF", "not read");
    InterfacePtr<IDocFontList> fonts = OnWorkspace<IDocFontList>();
    // Calling this again with the same family finds the existing one and adds a further style to
    // it, so "Test Face" ends up as one family with Bold and Italic.
    const auto add = [&](const char* family, const char* style) {
        const UID uid = fonts->GetFamilyUID(Text(family), IDocFontList::kAddIfMissing);
        InterfacePtr<IFontFamily>(fonts->QueryFamily(uid))->AddStyle(Text(style));
        return uid;
    };
    const UID testFace = add("Test Face", "Bold");
    add("Test Face", "Italic");
    const UID plain = add("Plain", "Regular");
    add("Nowhere Sans", "Regular");

    InterfacePtr<IUsedFontList> used(fDocument, UseDefaultIID());
    ASSERT_TRUE(used);
    // The list is a snapshot that Rebuild fills; the families added above do not show up in it by
    // themselves.
    EXPECT_EQ(used->GetUsedFontCount(), 0) << "nothing before the first rebuild";
    used->Rebuild();
    std::vector<std::string> withFace;
    for (int32 i = 0; i < used->GetUsedFontCount(); ++i)
        withFace.push_back(used->GetNthUsedFontName(i).GetUTF8String());
    std::vector<std::string> nameOnly;
    for (int32 i = 0; i < used->GetNameOnlyFontCount(); ++i) {
        nameOnly.push_back(used->GetNthNameOnlyFontName(i).GetUTF8String());
        EXPECT_EQ(used->GetNthNameOnlyFontState(i), IUsedFontList::kMissing);
    }
    // The default family lies in one group or the other, as this machine has its face or not.
    const std::string defaultFont = std::string(kDefaultFontFamilyName) + " " + kDefaultFontStyleName;
    // Removes the default font if it is there and changes nothing otherwise, so it can be applied
    // to both groups.
    const auto drop = [&](std::vector<std::string>& names) {
        names.erase(std::remove(names.begin(), names.end(), defaultFont), names.end());
    };
    drop(withFace);
    drop(nameOnly);
    // Installed or not is decided for each face, not for each family: Bold of Test Face has a file
    // and Italic has none. Within each group the order is that in which the fonts were added.
    EXPECT_EQ(withFace, (std::vector<std::string>{"Test Face Bold", "Plain Regular"}));
    EXPECT_EQ(nameOnly, (std::vector<std::string>{"Test Face Italic", "Nowhere Sans Regular"}));
    // Searches by name because the default font may or may not be in this group, which shifts the
    // positions of the others.
    for (int32 i = 0; i < used->GetUsedFontCount(); ++i) {
        if (used->GetNthUsedFontName(i) == Text("Test Face Bold")) {
            EXPECT_EQ(used->GetNthUsedFontFamilyUID(i), testFace);
            EXPECT_EQ(used->GetNthUsedFontStyleName(i), Text("Bold"));
        }
        if (used->GetNthUsedFontName(i) == Text("Plain Regular")) {
            EXPECT_EQ(used->GetNthUsedFontFamilyName(i), Text("Plain"));
        }
    }
    EXPECT_TRUE(plain.IsValid());
    // Positions beyond the end or below zero are answered with an empty name or an invalid UID.
    EXPECT_TRUE(used->GetNthUsedFontName(99).empty());
    EXPECT_EQ(used->GetNthUsedFontFamilyUID(-1), kInvalidUID);
}

// What an observer of the front view and of the active context hears, as "message:changer" lines.
class HeardChanges : public CObserver {
public:
    HeardChanges() : CObserver(nullptr) {}
    // The observer lives on the test's stack. It therefore offers no other interfaces, and
    // counting references does nothing: its scope ends it, not a Release.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // Protocol and message must both match, and other notifications are ignored. For the context,
    // a null changedBy means that no front view is left and is noted as "context:none"; the spread
    // and page messages are noted without a changer.
    void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
        if (protocol == IID_IACTIVECONTEXT && change == kActiveContextChangedMessage)
            heard.push_back(std::string("context:") + (changedBy ? "document" : "none"));
        else if (protocol == IID_ILAYOUTCONTROLDATA && change == kLayoutSpreadChangedMessage)
            heard.emplace_back("spread");
        else if (protocol == IID_ILAYOUTCONTROLDATA && change == kLayoutPageChangedMessage)
            heard.emplace_back("page");
    }
    std::vector<std::string> heard;
};

TEST_F(Styles, TheFrontViewTellsOfItsPageAndTheContextOfAnotherFrontView) {
    host::NewDocumentSettings settings;
    settings.pages = 4;
    // With two pages to a spread, pages 0 and 1 share the first spread and pages 2 and 3 the
    // second, so a step between pages may or may not change the spread.
    settings.pagesPerSpread = 2;
    IDocument* spreads = host::NewDocument(settings);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    // The view in front now belongs to the document just made, so page messages are heard from
    // that one and not from fDocument.
    InterfacePtr<ISubject> view(context->GetContextView(), UseDefaultIID());
    InterfacePtr<ISubject> session(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(view && session);
    HeardChanges observer;
    view->AttachObserver(&observer, IID_ILAYOUTCONTROLDATA, IID_IOBSERVER);
    session->AttachObserver(&observer, IID_IACTIVECONTEXT, IID_IOBSERVER);
    InterfacePtr<IPageList> pages(spreads, UseDefaultIID());
    // From page 0 to 1 the spread stays, which gives "page". From 1 to 2 it changes, which gives
    // "spread" and then "page". The third call names the page that is already current and gives
    // nothing.
    ASSERT_TRUE(host::SetCurrentPage(spreads, pages->GetNthPageUID(1)));
    ASSERT_TRUE(host::SetCurrentPage(spreads, pages->GetNthPageUID(2)));
    ASSERT_TRUE(host::SetCurrentPage(spreads, pages->GetNthPageUID(2)));
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"page", "spread", "page"}))
        << "the same page tells nothing";

    observer.heard.clear();
    // The first call changes the front view and gives "context:document"; the second finds the
    // document in front already. Closing the document behind it changes no front view, and closing
    // the last one gives "context:none".
    ASSERT_TRUE(host::BringDocumentToFront(fDocument));
    ASSERT_TRUE(host::BringDocumentToFront(fDocument));
    ASSERT_EQ(host::CloseDocument(spreads), kSuccess);
    ASSERT_EQ(host::CloseDocument(fDocument), kSuccess);
    fDocument = nullptr;
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"context:document", "context:none"}));
    // The observer is a local variable, so both subjects have to let go of it before the test
    // returns.
    view->DetachObserver(&observer, IID_ILAYOUTCONTROLDATA, IID_IOBSERVER);
    session->DetachObserver(&observer, IID_IACTIVECONTEXT, IID_IOBSERVER);
}

TEST_F(Styles, TheFrontViewHoldsTheCurrentPage) {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    ILayoutView* view = context->GetContextView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetViewDocument(), fDocument);
    InterfacePtr<ILayoutControlData> data(view, UseDefaultIID());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetPage(), Page(0));
    EXPECT_EQ(host::GetCurrentPage(fDocument), Page(0));

    // The view's own data and the host call are two ways to the same current page: what is set
    // through one is read through the other.
    EXPECT_TRUE(data->SetPage(Page(2)));
    EXPECT_EQ(host::GetCurrentPage(fDocument), Page(2));
    // Setting a page also moves the view to the spread which that page belongs to.
    EXPECT_EQ(data->GetSpreadRef().GetUID(), At<IPage>(Page(2))->GetSpreadUID());
    // Only a page of the document's page list can be current; a view is no part of the document.
    EXPECT_FALSE(data->SetPage(fDocument->GetDocWorkSpace().GetUID()));
    EXPECT_FALSE(data->SetPage(kInvalidUID));
    EXPECT_EQ(data->GetPage(), Page(2));
    EXPECT_FALSE(fDataBase->IsModified());

    // A document without a window has no view; the front document's view is the context's.
    host::NewDocumentSettings hidden;
    hidden.window = false;
    IDocument* other = host::NewDocument(hidden);
    EXPECT_FALSE(host::GetCurrentPage(other).IsValid());
    EXPECT_FALSE(host::SetCurrentPage(other, Page(0)));
    host::NewDocumentSettings front;
    IDocument* third = host::NewDocument(front);
    EXPECT_EQ(context->GetContextView()->GetViewDocument(), third);
    ASSERT_EQ(host::CloseDocument(third), kSuccess);
    // Closing the front document brings back the view behind it, the same object as before and
    // still on page 2.
    EXPECT_EQ(context->GetContextView(), view);
    EXPECT_EQ(host::GetCurrentPage(fDocument), Page(2));
    ASSERT_EQ(host::CloseDocument(fDocument), kSuccess);
    // The document made without a window is still open here, but it has no view to offer, so the
    // context is left with none.
    EXPECT_EQ(context->GetContextView(), nullptr);
    fDocument = nullptr;
}
} // namespace
