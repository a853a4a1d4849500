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
#include "InterfacePtr.h"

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
    int32 GetDrawOrderBits() override { return kAdornmentAfterShape; }
    void DrawAdornment(IPMUnknown* item, int32 drawOrder, IGraphicsPort* port, int32 flags) override {
        if (drawOrder != kAdornmentAfterShape || (flags & 0x1A00) != kDrawFlagScreen)
            return;
        const PMRect bounds = Bounds(item);
        const PMString text(" Page 3 ", PMString::kNoTranslate);
        port->gsave();
        port->selectfont(PMString("Helvetica", PMString::kNoTranslate), 12);
        const PMReal width = port->GetStringWidth(text);
        const PMReal ascent = port->GetAscent();
        const PMReal descent = port->GetDescent();
        const PMReal baseline = bounds.top - descent;
        port->setrgbcolor(0, 0.62109375, 0.9296875);
        port->rectfill(bounds.left, baseline - ascent, width, ascent + descent);
        port->setrgbcolor(0, 0, 0);
        port->show(bounds.left, baseline, text);
        port->grestore();
    }
    PMRect GetPaintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        PMRect box = itemBounds;
        box.bottom = itemBounds.top;
        box.top = itemBounds.top - 12;
        box.right = itemBounds.left + 48;
        return box;
    }
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    int32 GetPriority() override { return 1; }

private:
    static PMRect Bounds(IPMUnknown* item) {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry ? geometry->GetInnerBounds() : PMRect();
    }
};

// Draws in two passes, under and over the item, at the default priority; an icon sized by the zoom.
class UnderAndOverAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetDrawOrderBits() override { return kAdornmentBeforeShape | kAdornmentAfterShape; }
    void DrawAdornment(IPMUnknown*, int32 drawOrder, IGraphicsPort* port, int32) override {
        if (drawOrder == kAdornmentBeforeShape) {
            port->newpath();
            port->moveto(0, 52);
            port->lineto(40, 52);
            port->setlinewidth(2);
            port->stroke();
            return;
        }
        port->drawicon(PluginID(0x7E0A00), 20015, 40 - 17 / port->GetViewScaleX(), 2 / port->GetViewScaleY());
    }
    PMRect GetPaintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        PMRect below = itemBounds;
        below.bottom += 5;
        return below;
    }
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override {
        return itemBounds;
    }
    int32 GetPriority() override { return 0; }
};

class Adornments : public HostFixture {
protected:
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
        host::NewDocumentSettings settings;
        settings.name = PMString("Adorned", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = UIDRef(fDataBase, spreads->GetNthSpreadUID(0));
        fFrame = UIDRef(fDataBase, host::AddPageItem(fSpread, kSplineItemBoss, {10, 20, 50, 70}));
        fOther = UIDRef(fDataBase, host::AddPageItem(fSpread, kSplineItemBoss, {100, 20, 150, 70}));
        fProcessor.reset(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }
    void TearDown() override {
        fProcessor.reset();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        HostFixture::TearDown();
    }

    ErrorCode Process(ClassID command, const UIDList& items, ClassID adornment) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
        InterfacePtr<IClassIDData> data(cmd.get(), UseDefaultIID());
        EXPECT_TRUE(cmd && data);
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
    ASSERT_EQ(Add(Both(), kLabelAdornment), kSuccess);
    EXPECT_EQ(Carried(fFrame), "0x7E0A01@256 0x7E0A02@257 0x7E0A7F@256") << "carried once";
    ASSERT_EQ(Remove(Both(), kUnderAndOverAdornment), kSuccess) << "an item without it is left alone";
    EXPECT_EQ(Carried(fFrame), "0x7E0A01@256 0x7E0A7F@256");
    ASSERT_EQ(fProcessor->CountUndoSteps(fDataBase), steps + 2);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0).GetUTF8String(), "Remove Adornment");

    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Carried(fFrame), "0x7E0A01@256 0x7E0A02@257 0x7E0A7F@256");
    for (int32 undone = 0; undone < 4; ++undone)
        ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Carried(fFrame), "");
    EXPECT_EQ(Carried(fOther), "");
    ASSERT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(Carried(fOther), "0x7E0A01@256");
}

TEST_F(Adornments, CommandsInASequenceMakeOneStepWithTheRestOfIt) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(PMString("Mark", PMString::kNoTranslate));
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
    ASSERT_EQ(Add(UIDList(fOther), kLabelAdornment), kSuccess);
    const std::string before = host::DocumentFile::Dump(fDocument).back();
    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    UIDList withSpread = Both();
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
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(Carried(fFrame), "");
        EXPECT_EQ(Carried(fOther), "0x7E0A01@256");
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
    const std::string kept = R"({"class":8260223,"drawOrder":256})";
    ASSERT_NE(saved.str().find(kept), std::string::npos) << saved.str();

    IDocument* reopened = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(reopened, nullptr) << problem;
    EXPECT_EQ(Carried(UIDRef(GetDataBase(reopened), fFrame.GetUID())), "0x7E0A01@256 0x7E0A7F@256");
    ASSERT_EQ(host::DocumentFile::Close(reopened), kSuccess);

    for (const char* damaged : {R"({"class":8260097,"drawOrder":256})", R"({"class":0,"drawOrder":256})"}) {
        SCOPED_TRACE(damaged);
        std::string text = saved.str();
        text.replace(text.find(kept), kept.size(), damaged);
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_EQ(host::DocumentFile::Open(IDFile(path), false, &problem), nullptr);
        EXPECT_NE(problem.find("implementation 0xFE0280: the stream is truncated or damaged"),
                  std::string::npos)
            << problem;
    }
}

TEST_F(Adornments, DrawingRecordsEachAdornmentsCallsPassByPass) {
    EXPECT_TRUE(host::DrawPageItemAdornments(fFrame).empty());
    ASSERT_EQ(Add(UIDList(fFrame), kMissingAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kLabelAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kUnderAndOverAdornment), kSuccess);

    host::DrawSettings settings;
    settings.zoomX = 2;
    settings.zoomY = -4;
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
        "drawicon 0x7E0A00 20015 31.5 -0.5",
        "adornment 0x7E0A01 order 256",
        "gsave",
        "selectfont \"Helvetica\" 12",
        "setrgbcolor 0 0.62109375 0.9296875",
        "rectfill 0 -12 48 12",
        "setrgbcolor 0 0 0",
        "show 0 -3 \" Page 3 \"",
        "grestore",
    };
    EXPECT_EQ(host::DrawPageItemAdornments(fFrame, settings), expected);

    settings.flags = kDrawFlagScreen | kDrawFlagPrinting;
    const std::vector<std::string> printing = host::DrawPageItemAdornments(fFrame, settings);
    EXPECT_EQ(printing.back(), "adornment 0x7E0A01 order 256") << "the label does not print";
    EXPECT_TRUE(host::DrawPageItemAdornments(UIDRef(fDataBase, UID(999999))).empty());
}

TEST_F(Adornments, PaintedBoundsTakeInWhatEveryAdornmentPaints) {
    const PMRect item{0, 0, 40, 50};
    EXPECT_EQ(host::GetPaintedBounds(fFrame), item);
    ASSERT_EQ(Add(UIDList(fFrame), kLabelAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kUnderAndOverAdornment), kSuccess);
    ASSERT_EQ(Add(UIDList(fFrame), kMissingAdornment), kSuccess);
    EXPECT_EQ(host::GetPaintedBounds(fFrame), (PMRect{0, -12, 48, 55}));
}
