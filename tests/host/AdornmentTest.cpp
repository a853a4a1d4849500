// Page-item adornments: the list an item carries, the add and remove commands with their undo, and
// drawing the adornments into the recording port.
#include "HostFixture.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "CodeDefinedClasses.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostDrawing.h"
#include "IAdornmentShape.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IGraphicsPort.h"
#include "IPageItemAdornmentList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextAdornment.h"
#include "IWaxStrand.h"
#include "IconRsrc.h"
#include "InterfacePtr.h"
#include "TextBuilding.h"

#include <algorithm>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr ClassID kLabelAdornment{0x7E0A01};
constexpr ClassID kUnderAndOverAdornment{0x7E0A02};
constexpr ClassID kMissingAdornment{0x7E0A7F}; // no module defines it

// A label above the item's top-left corner in a black box, drawn on screen only, as the plug-ins' label
// adornments do; its painted bounds are the box.
class LabelAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    // The draw order bits end up in the item's list when the adornment is added: this one is
    // carried as 256, while the two-pass adornment below gives 1 | 256 = 257.
    int32 GetDrawOrderBits() override { return kAdornmentAfterShape; }
    void DrawAdornment(IPMUnknown* item, int32 drawOrder, IGraphicsPort* port, int32 flags) override {
        // The screen flag must be the only one set among the masked bits. With kDrawFlagPrinting
        // added the comparison fails and the label draws nothing.
        if (drawOrder != kAdornmentAfterShape || (flags & 0x1A00) != kDrawFlagScreen)
            return;
        const PMRect bounds = Bounds(item);
        const PMString text(" Page 3 ", PMString::kNoTranslate);
        // The font and the colours set below change the port's state; grestore puts it back for
        // whatever draws next.
        port->gsave();
        port->selectfont(PMString("Helvetica", PMString::kNoTranslate), 12);
        // The measurements depend on the selected font, so they have to come after selectfont.
        const PMReal width = port->GetStringWidth(text);
        const PMReal ascent = port->GetAscent();
        const PMReal descent = port->GetDescent();
        // The descent is positive and y grows downwards, so the text is raised until the box rests
        // on the item's top edge. With top 0, ascent 10.693 and descent 2.596, the baseline is
        // -2.596 and the box runs from -13.289 to 0.
        const PMReal baseline = bounds.top - descent;
        port->setrgbcolor(0, 0.62109375, 0.9296875);
        port->rectfill(bounds.left, baseline - ascent, width, ascent + descent);
        port->setrgbcolor(0, 0, 0);
        port->show(bounds.left, baseline, text);
        port->grestore();
    }
    // Returns only the label's own area, not a union with the item: {0, 0, 40, 50} gives {0, -12,
    // 48, 0}. Joining it with the item's bounds is left to the caller.
    PMRect GetPaintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        PMRect box = itemBounds;
        box.bottom = itemBounds.top;
        box.top = itemBounds.top - 12;
        box.right = itemBounds.left + 48;
        return box;
    }
    // The label is not drawn for print, so it adds nothing to the item's bounds there.
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    // Within a pass the lower priority draws first, so this label comes after adornments of
    // priority 0 even when it was added before them.
    int32 GetPriority() override { return 1; }

private:
    // Inner bounds are in the item's own coordinates: the frame placed at {10, 20, 50, 70} gives
    // {0, 0, 40, 50}. An item without geometry gets a default rectangle.
    static PMRect Bounds(IPMUnknown* item) {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry ? geometry->GetInnerBounds() : PMRect();
    }
};

// Draws in two passes, under and over the item, at the default priority; an icon sized by the zoom.
class UnderAndOverAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    // Two bits mean two calls of DrawAdornment, one for each pass, told apart by drawOrder.
    int32 GetDrawOrderBits() override { return kAdornmentBeforeShape | kAdornmentAfterShape; }
    void DrawAdornment(IPMUnknown*, int32 drawOrder, IGraphicsPort* port, int32) override {
        if (drawOrder == kAdornmentBeforeShape) {
            port->newpath();
            port->moveto(0, 52);
            port->lineto(40, 52);
            port->setlinewidth(2);
            port->stroke();
            // Without this return the first pass would go on to draw the icon as well.
            return;
        }
        // Dividing by the view scale keeps the icon's offset from the point (40, 0) the same size
        // on screen at every zoom. At scales 2 and -4 it lands at 40 - 17 / 2 = 31.5 and 2 / -4 =
        // -0.5.
        port->drawicon(PluginID(0x7E0A00), 20015, 40 - 17 / port->GetViewScaleX(), 2 / port->GetViewScaleY());
    }
    PMRect GetPaintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        PMRect below = itemBounds;
        // Makes room for the line at y 52, two wide, which lies below an item that ends at 50.
        below.bottom += 5;
        return below;
    }
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    int32 GetPriority() override { return 0; }
};

constexpr ClassID kBarAttribute{0x7E0A04};

// A text attribute that names itself as its text adornment: a bar along the run's baseline, closed
// when the run ends its line; every run it is given is kept for the test to read.
class BarAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    // Static, so that the runs land in one place whichever instance draws them. It keeps its
    // contents between drawings, so a test clears it first.
    static std::vector<TextAdornmentRun> sDrawn;

    int32 GetDrawPriority() override { return 5; }
    // Reaches 30 below the baseline, far more than the bar needs, so that the effect on the
    // frame's painted bounds can be told from the frame itself.
    PMRect GetInkBounds(const TextAdornmentRun& run, IPMUnknown*) override {
        return PMRect{run.x, run.baseline, run.x + run.width, run.baseline + 30};
    }
    void Draw(IGraphicsPort* port, int32, const TextAdornmentRun& run, IPMUnknown* data) override {
        sDrawn.push_back(run);
        // The attribute names itself as its adornment, so data must be this very object. A
        // mismatch leaves a line in the recording, which the test counts and expects not to find.
        if (data != this)
            port->show(0, 0, PMString("not its attribute", PMString::kNoTranslate));
        port->newpath();
        port->moveto(run.x, run.baseline);
        port->lineto(run.x + run.width, run.baseline);
        // -1 as the last glyph stands for the line's closing character, so the path is closed for
        // that run alone.
        if (run.lastGlyph == -1)
            port->closepath();
        port->stroke();
    }
};
std::vector<TextAdornmentRun> BarAdornment::sDrawn;

class Adornments : public HostFixture {
protected:
    // The classes are defined in the running host before an item carries them, so that adding one
    // can ask it for its draw order. kMissingAdornment is left undefined on purpose.
    void SetUp() override {
        StartHost();
        std::string problem;
        ASSERT_TRUE(host::DefineClassFromCode(
            kLabelAdornment,
            host::SessionImplementationOf<LabelAdornment>(IID_IADORNMENTSHAPE, ImplementationID(0x7E0A01)),
            &problem))
            << problem;
        ASSERT_TRUE(host::DefineClassFromCode(kUnderAndOverAdornment,
                                              host::SessionImplementationOf<UnderAndOverAdornment>(
                                                  IID_IADORNMENTSHAPE, ImplementationID(0x7E0A02)),
                                              &problem))
            << problem;
        ASSERT_TRUE(host::DefineClassFromCode(
            kBarAttribute,
            host::SessionImplementationOf<BarAdornment>(IID_ITEXTADORNMENT, ImplementationID(0x7E0A04)),
            &problem))
            << problem;
        // The size 12 by 10 comes back as the last two numbers of the recorded drawicon line.
        ASSERT_TRUE(host::DefineIconFromCode(PluginID(0x7E0A00), 20015, 12, 10));
        host::NewDocumentSettings settings;
        settings.name = PMString("Adorned", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = UIDRef(fDataBase, spreads->GetNthSpreadUID(0));
        fFrame = UIDRef(fDataBase, host::AddPageItem(fSpread, kSplineItemBoss, {10, 20, 50, 70}));
        fOther = UIDRef(fDataBase, host::AddPageItem(fSpread, kSplineItemBoss, {100, 20, 150, 70}));
        // QueryInterface returns a reference that reset takes over, so no extra release is needed.
        fProcessor.reset(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }
    void TearDown() override {
        fProcessor.reset();
        // The error code is global and a failed command leaves it set, so it is cleared here for
        // the next test.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        HostFixture::TearDown();
    }

    // Runs one adornment command the way a plug-in would: the class goes in through IClassIDData,
    // the items through the command's item list. Add and Remove differ only in the command class.
    ErrorCode Process(ClassID command, const UIDList& items, ClassID adornment) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
        InterfacePtr<IClassIDData> data(cmd.get(), UseDefaultIID());
        EXPECT_TRUE(cmd && data);
        // EXPECT_TRUE records a failure but carries on, so this return is what keeps the null
        // pointers from being used.
        if (!cmd || !data)
            return kFailure;
        data->Set(adornment);
        cmd->SetItemList(items);
        return CmdUtils::ProcessCommand(cmd.get());
    }
    ErrorCode Add(const UIDList& items, ClassID adornment) {
        return Process(kAddPageItemAdornmentCmdBoss, items, adornment);
    }
    ErrorCode Remove(const UIDList& items, ClassID adornment) {
        return Process(kRemovePageItemAdornmentCmdBoss, items, adornment);
    }
    UIDList Both() const {
        UIDList items(fFrame);
        items.Append(fOther.GetUID());
        return items;
    }
    // "CLASS@ORDER …" in list order.
    std::string Carried(const UIDRef& item) const {
        // Instantiate hands over a reference, which the InterfacePtr releases. A missing list
        // gives "(no list)", while an item whose list is empty gives "", and the tests rely on
        // that difference.
        InterfacePtr<IPageItemAdornmentList> list(static_cast<IPageItemAdornmentList*>(
            item.GetDataBase()->Instantiate(item.GetUID(), IID_IPAGEITEMADORNMENTLIST)));
        if (!list)
            return "(no list)";
        std::string text;
        for (int32 i = 0; i < list->GetAdornmentCount(); ++i)
            text += (i ? " " : "") + host::FormatID(list->GetNthAdornmentClass(i)) + "@" +
                    std::to_string(list->GetNthAdornmentDrawOrder(i));
        return text;
    }
    // The mask picks the draw orders that count. The default accepts an adornment of either pass;
    // kAdornmentBeforeShape finds only one that also draws under the item.
    bool Has(const UIDRef& item, ClassID cls, int32 mask = IPageItemAdornmentList::kAdornmentDrawOrderMask) {
        InterfacePtr<IPageItemAdornmentList> list(static_cast<IPageItemAdornmentList*>(
            item.GetDataBase()->Instantiate(item.GetUID(), IID_IPAGEITEMADORNMENTLIST)));
        return list && list->HasAdornment(cls, mask);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fSpread;
    UIDRef fFrame;
    UIDRef fOther;
    InterfacePtr<ICommandProcessor> fProcessor;
};
} // namespace

TEST_F(Adornments, AddingAndRemovingAreUndoableStepsOverTheItemList) {
    // Three commands and so three undo steps: one for both items together, then two for the first
    // frame alone.
    ASSERT_EQ(Add(Both(), kLabelAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kUnderAndOverAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kMissingAdornment), kSuccess);
    EXPECT_EQ(Carried(fFrame), "0x7E0A01@256 0x7E0A02@257 0x7E0A7F@256")
        << "each with the draw order its adornment asks for; a class of an absent module after the item";
    EXPECT_EQ(Carried(fOther), "0x7E0A01@256");
    EXPECT_TRUE(Has(fFrame, kUnderAndOverAdornment, kAdornmentBeforeShape));
    EXPECT_FALSE(Has(fFrame, kLabelAdornment, kAdornmentBeforeShape));
    EXPECT_FALSE(Has(fOther, kUnderAndOverAdornment));

    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    // Adding what is already carried succeeds and changes nothing, yet it makes an undo step,
    // which is why the count below rises by 2 and not by 1.
    ASSERT_EQ(Add(Both(), kLabelAdornment), kSuccess);
    EXPECT_EQ(Carried(fFrame), "0x7E0A01@256 0x7E0A02@257 0x7E0A7F@256") << "carried once";
    ASSERT_EQ(Remove(Both(), kUnderAndOverAdornment), kSuccess) << "an item without it is left alone";
    EXPECT_EQ(Carried(fFrame), "0x7E0A01@256 0x7E0A7F@256");
    ASSERT_EQ(fProcessor->CountUndoSteps(fDataBase), steps + 2);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0).GetUTF8String(), "Remove Adornment");

    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Carried(fFrame), "0x7E0A01@256 0x7E0A02@257 0x7E0A7F@256");
    // The removal was undone above. These four take back the repeated add, which has no visible
    // effect, and then the three adds from the start.
    for (int32 undone = 0; undone < 4; ++undone)
        ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Carried(fFrame), "");
    EXPECT_EQ(Carried(fOther), "");
    // Redo replays the oldest step, the add over both items, so the second frame has its label
    // again after a single call.
    ASSERT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(Carried(fOther), "0x7E0A01@256");
}

TEST_F(Adornments, CommandsInASequenceMakeOneStepWithTheRestOfIt) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // This name stands for the whole sequence in the undo list, in place of the commands' own
    // names.
    sequence->SetName(PMString("Mark", PMString::kNoTranslate));
    // An item made by the host joins the same step as the two commands, so a single Undo is enough
    // below.
    host::AddPageItem(fSpread, kSplineItemBoss);
    ASSERT_EQ(Add(UIDList(fFrame), kLabelAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fOther), kLabelAdornment), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0).GetUTF8String(), "Mark");
    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Carried(fFrame), "");
    EXPECT_EQ(Carried(fOther), "");

    // An aborted sequence takes its adornments back with everything else.
    sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Add(UIDList(fFrame), kLabelAdornment), kSuccess);
    ASSERT_EQ(CmdUtils::AbortCommandSequence(sequence), kSuccess);
    EXPECT_EQ(Carried(fFrame), "");
}

TEST_F(Adornments, ACommandThatCannotDoItAllChangesNothing) {
    // Gives the second frame something to lose: a remove command that worked through the good
    // items before failing would show up as an empty list.
    ASSERT_EQ(Add(UIDList(fOther), kLabelAdornment), kSuccess);
    // The dump catches changes to the document that the two adornment lists would not show.
    const std::string before = host::DocumentFile::Dump(fDocument).back();
    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    UIDList withSpread = Both();
    // Appended last, so that a command which does not check all its items first would already have
    // changed two of them.
    withSpread.Append(fSpread.GetUID()); // no page item: it carries no adornments
    const struct {
        const char* what;
        ClassID command;
        UIDList items;
        ClassID adornment;
    } cases[] = {
        {"add, an item that is no page item", kAddPageItemAdornmentCmdBoss, withSpread, kLabelAdornment},
        {"remove, an item that is no page item", kRemovePageItemAdornmentCmdBoss, withSpread,
         kLabelAdornment},
        {"add, no class", kAddPageItemAdornmentCmdBoss, Both(), ClassID()},
        {"remove, no class", kRemovePageItemAdornmentCmdBoss, Both(), ClassID()},
        {"add, no items", kAddPageItemAdornmentCmdBoss, UIDList(fDataBase), kLabelAdornment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Process(c.command, c.items, c.adornment), kFailure);
        // The failed command has set the global error code; it is cleared so that the next row
        // starts without it.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(Carried(fFrame), "");
        EXPECT_EQ(Carried(fOther), "0x7E0A01@256");
        // A refused command must leave no undo step either, or the user would have one that does
        // nothing.
        EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), steps);
    }
    EXPECT_EQ(host::DocumentFile::Dump(fDocument).back(), before);
}

TEST_F(Adornments, AListThatIsDamagedInItsFileIsRefused) {
    ASSERT_EQ(Add(UIDList(fFrame), kLabelAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kMissingAdornment), kSuccess);
    const std::string path = fRoaming.Path() + "/adorned.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    ASSERT_EQ(host::DocumentFile::Close(fDocument), kSuccess);
    std::stringstream saved;
    saved << std::ifstream(path).rdbuf();
    // 8260223 is 0x7E0A7F, the class no module defines, with the draw order 256 it was given when
    // added.
    const std::string kept = R"({"class":8260223,"drawOrder":256})";
    // The damage below is done by replacing this exact text. If the saved form changes, the test
    // stops here instead of calling replace with a position that was not found.
    ASSERT_NE(saved.str().find(kept), std::string::npos) << saved.str();

    // The untouched file is opened first, which shows that the undefined class survives saving and
    // that the refusals below come from the damage alone.
    IDocument* reopened = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(reopened, nullptr) << problem;
    EXPECT_EQ(Carried(UIDRef(GetDataBase(reopened), fFrame.GetUID())), "0x7E0A01@256 0x7E0A7F@256");
    ASSERT_EQ(host::DocumentFile::Close(reopened), kSuccess);

    // Both replacements are well-formed JSON, so it is the list's content that is refused. 8260097
    // is 0x7E0A01, which would then be carried twice, and class 0 is no class.
    for (const char* damaged : {R"({"class":8260097,"drawOrder":256})", R"({"class":0,"drawOrder":256})"}) {
        SCOPED_TRACE(damaged);
        // Starts from the saved text each time, so the damage of one round does not carry into the
        // next.
        std::string text = saved.str();
        text.replace(text.find(kept), kept.size(), damaged);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before Open reads it.
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_EQ(host::DocumentFile::Open(IDFile(path), false, &problem), nullptr);
        EXPECT_NE(problem.find("implementation 0xFE0280: the stream is truncated or damaged"),
                  std::string::npos)
            << problem;
    }
}

TEST_F(Adornments, DrawingRecordsEachAdornmentsCallsPassByPass) {
    EXPECT_TRUE(host::DrawPageItemAdornments(fFrame).empty());
    // Added in an order that differs from the drawing order, so that the sorting by priority shows
    // in the result.
    ASSERT_EQ(Add(UIDList(fFrame), kMissingAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kLabelAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kUnderAndOverAdornment), kSuccess);

    host::DrawSettings settings;
    settings.zoomX = 2;
    // A negative scale must reach the adornment with its sign, as the icon's y of -0.5 shows.
    settings.zoomY = -4;
    // Only 0x7E0A02 has the before bit, so it is alone in the first pass. In the second, the
    // undefined class and 0x7E0A02 share priority 0 and keep their list order, and the label with
    // priority 1 follows.
    const std::vector<std::string> expected = {
        "adornment 0x7E0A02 order 1",
        "newpath",
        "moveto 0 52",
        "lineto 40 52",
        "setlinewidth 2",
        "stroke",
        // after the item: by priority, then in list order
        "adornment 0x7E0A7F order 256 not defined",
        "adornment 0x7E0A02 order 256",
        "drawicon 0x7E0A00 20015 31.5 -0.5 12 10",
        "adornment 0x7E0A01 order 256",
        "gsave",
        "selectfont \"Helvetica\" 12",
        "setrgbcolor 0 0.62109375 0.9296875",
        // measured as the composer sets it: "Helvetica" is not installed, the default font stands in
        "rectfill 0 -13.289 38.326 13.289",
        "setrgbcolor 0 0 0",
        "show 0 -2.596 \" Page 3 \"",
        "grestore",
    };
    EXPECT_EQ(host::DrawPageItemAdornments(fFrame, settings), expected);

    settings.flags = kDrawFlagScreen | kDrawFlagPrinting;
    const std::vector<std::string> printing = host::DrawPageItemAdornments(fFrame, settings);
    // The heading is recorded before the adornment is called, so it remains as the last line when
    // the label returns without drawing.
    EXPECT_EQ(printing.back(), "adornment 0x7E0A01 order 256") << "the label does not print";
    // A UID that the database does not hold gives an empty recording, not a failure.
    EXPECT_TRUE(host::DrawPageItemAdornments(UIDRef(fDataBase, UID(999999))).empty());
}

using ResourceIcons = HostFixture;

TEST_F(ResourceIcons, AModulesIconsLoadWithTheirPixelSize) {
    InstallModule(TestModulePath("TestAlpha"),
                  R"({"schema": 2, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
                      "icons": [{"number": 7, "size": [12, 10]}, {"number": 20015, "size": [1024, 1]}]})");
    StartHost();
    IconRsrcSize size;
    ASSERT_TRUE(LoadIconRsrc(PluginID(0x7F0000), 7, &size));
    EXPECT_EQ(size.width, 12);
    EXPECT_EQ(size.height, 10);
    // The size is optional: null just asks whether the icon exists.
    ASSERT_TRUE(LoadIconRsrc(PluginID(0x7F0000), 20015, nullptr));
    EXPECT_FALSE(LoadIconRsrc(PluginID(0x7F0000), 8, &size)) << "a missing icon is not loaded";
    EXPECT_FALSE(LoadIconRsrc(PluginID(0x7E0000), 7, &size)) << "icons are the plug-in's own";
    // An icon that came from the resource file blocks a definition from code under the same
    // plug-in and number.
    EXPECT_FALSE(host::DefineIconFromCode(PluginID(0x7F0000), 7, 16, 16)) << "defined once";
    // Number 9 is free, so the refusal is due to the width of 0.
    EXPECT_FALSE(host::DefineIconFromCode(PluginID(0x7F0000), 9, 0, 16));
    EndSession();
    // The module stays installed when the session ends, so the next start reads its file again.
    StartHost();
    EXPECT_TRUE(LoadIconRsrc(PluginID(0x7F0000), 7, &size)) << "a new session loads them again";
    EndSession();
    EXPECT_FALSE(LoadIconRsrc(PluginID(0x7F0000), 7, &size)) << "none outlive the session";
}

TEST_F(ResourceIcons, FaultsOfFormRefuseTheFile) {
    // Wraps the icon entries in an otherwise valid file, so each row has one fault. The schema is
    // a parameter just for the first row.
    const auto alpha = [](const std::string& icons, int schema = 2) {
        return R"({"schema": )" + std::to_string(schema) +
               R"(, "plugin": {"name": "TestAlpha", "id": "0x7F0000"}, "icons": [)" + icons + "]}";
    };
    // The limits are tested from outside, with 0 and 1025; the test before loads an icon of 1024
    // by 1, the two allowed ends.
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {alpha("", 1), "icons: needs resource schema 2"},
        {alpha(R"({"number": 7, "size": [16, 16]}, {"number": 7, "size": [8, 8]})"),
         "icons[1].number: icon 7 is listed twice"},
        {alpha(R"({"number": 7})"), "icons[0]: missing field \"size\""},
        {alpha(R"({"number": 7.5, "size": [16, 16]})"), "icons[0].number: expected a whole number"},
        {alpha(R"({"number": 7, "size": [16]})"), "icons[0].size: expected [width, height] in whole pixels"},
        {alpha(R"({"number": 7, "size": [16, 1.5]})"),
         "icons[0].size: expected [width, height] in whole pixels"},
        {alpha(R"({"number": 7, "size": [0, 16]})"), "icons[0].size: each side is from 1 to 1024 pixels"},
        {alpha(R"({"number": 7, "size": [16, 1025]})"), "icons[0].size: each side is from 1 to 1024 pixels"},
        {alpha(R"({"number": 7, "size": [16, 16], "file": "tag.png"})"), "icons[0]: unknown field \"file\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        InstallModule(TestModulePath("TestAlpha"), c.text);
        StartHost();
        EXPECT_TRUE(
            HasProblemContaining(std::string("TestAlpha: resource file TestAlpha.json: ") + c.problem))
            << (Problems().empty() ? "no problem" : Problems().front());
        // Icon 7 must be missing even in the row that lists it twice, where the first entry is
        // valid by itself: one fault refuses the whole file.
        EXPECT_FALSE(LoadIconRsrc(PluginID(0x7F0000), 7, nullptr));
        EndSession();
        fProblems.clear();
    }
}

TEST_F(Adornments, ATextFrameHandsEachComposedRunOfANamingAttributeToItsTextAdornment) {
    using namespace text_building;
    const UIDRef textFrame(fDataBase, host::AddTextFrame(fSpread, PMRect{0, 0, 300, 300}));
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, textFrame.GetUID()));
    ASSERT_TRUE(story);
    ASSERT_EQ(Insert(story.get(), 0, "Name Street"), kSuccess);
    // The same object serves as the attribute applied to the text and as the adornment that draws
    // it.
    InterfacePtr<IPMUnknown> bar(CreateObject(kBarAttribute, IID_ITEXTADORNMENT));
    ASSERT_TRUE(bar);
    AttributeBossList list;
    list.ApplyAttribute(bar.get());
    // "Name" and "Street" with the story's closing character; the blank between carries nothing.
    ASSERT_EQ(ApplyList(story.get(), 0, 4, list), kSuccess);
    // Seven characters from index 5: the six letters of "Street" at 5 to 10 and the closing
    // character at 11.
    ASSERT_EQ(ApplyList(story.get(), 5, 7, list), kSuccess);
    ASSERT_EQ(ApplyPointSize(story.get(), 7, 2, 24), kSuccess) << "a style change inside a run cuts it";
    InterfacePtr<IWaxStrand> wax(story.get(), UseDefaultIID());
    ASSERT_TRUE(wax);
    WaxLineInfo line;
    ASSERT_TRUE(wax->GetLine(0, &line));

    BarAdornment::sDrawn.clear();
    const std::vector<std::string> lines = host::DrawPageItemAdornments(textFrame);
    // Must stop the test on a wrong count, since the loop below indexes sDrawn by the expected
    // runs.
    ASSERT_EQ(BarAdornment::sDrawn.size(), 4u);
    // Start and length of each run. The larger size at 7 and 8 cuts the range 5 to 11 into 5-6,
    // 7-8 and 9-11; the blank at index 4 belongs to no run.
    const std::vector<std::pair<TextIndex, int32>> expected = {{0, 4}, {5, 2}, {7, 2}, {9, 3}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const TextAdornmentRun& run = BarAdornment::sDrawn[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(run.start, expected[i].first);
        EXPECT_EQ(run.span, expected[i].second);
        EXPECT_EQ(run.line, 0);
        EXPECT_EQ(run.glyphCount, run.span);
        EXPECT_EQ(run.baseline, line.y);
        // A run starts where the text before it ends, so its x is the line's origin plus the width
        // of the characters from 0 up to its start.
        EXPECT_NEAR(run.x, line.x + wax->GetTextWidth(0, run.start), 1e-9);
        EXPECT_NEAR(run.width, wax->GetTextWidth(run.start, run.span), 1e-9);
        EXPECT_EQ(run.lastGlyph == -1, i == 3)
            << "only the run that ends the line ends in its closing character";
        EXPECT_NE(run.lastGlyph, 0) << "a glyph the face has";
        EXPECT_EQ(run.glyphTransforms, nullptr) << "a frame's glyphs stand on the baseline";
    }
    EXPECT_EQ(lines.front(), "text adornment 0x7E0A04 run 0 4");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "closepath"), 1);
    // None of the four runs was drawn with a data object other than the attribute itself.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "show 0 0 \"not its attribute\""), 0);
    const PMRect painted = host::GetPaintedBounds(textFrame);
    // The frame ends at 300, so the ink decides the result only when the baseline lies below 270.
    EXPECT_EQ(painted.bottom, std::max<PMReal>(300, line.y + 30))
        << "the ink bounds widen what the frame paints";

    EXPECT_TRUE(host::DrawPageItemAdornments(fFrame).empty()) << "an item that shows no text";
}

TEST_F(Adornments, PaintedBoundsTakeInWhatEveryAdornmentPaints) {
    // The frame's rectangle {10, 20, 50, 70} in its own coordinates; with no adornments this is
    // all it paints.
    const PMRect item{0, 0, 40, 50};
    EXPECT_EQ(host::GetPaintedBounds(fFrame), item);
    ASSERT_EQ(Add(UIDList(fFrame), kLabelAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kUnderAndOverAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kMissingAdornment), kSuccess);
    // The union of the item, the label's {0, -12, 48, 0} and the other adornment's {0, 0, 40, 55}.
    // The undefined class adds nothing.
    EXPECT_EQ(host::GetPaintedBounds(fFrame), (PMRect{0, -12, 48, 55}));
}
