// A host with the copy-fit plug-in and one open document, with helpers to make text frames, run script
// requests and undo: what the tag, facade and module tests share.
#pragma once

#include "InProgramBrimset.h"

#include "HostDocuments.h"
#include "HostText.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IPageItemAdornmentList.h"
#include "ISession.h"
#include "ScriptRequests.h"
#include "TextBuilding.h"
#include "engine/FitPrefs.h"
#include "engine/FrameTag.h"

#include <string>

// SetUp brings up the host and opens a three-page document, and the helpers then work on that one
// document and its database. A test starts with Frame, whose UIDRef goes on to the story, script
// and icon helpers. A derived class that overrides SetUp calls this one first, because the frame,
// story and undo helpers use the pointers it sets.
class CopyFitDocument : public InProgramBrimset {
protected:
    void SetUp() override {
        StartWithBrimset();
        host::NewDocumentSettings settings;
        settings.name = PMString("Fitted", PMString::kNoTranslate);
        settings.pages = 3;
        fDocument = host::NewDocument(settings);
        // Ends this function before a null document is asked for its database.
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        SetDefaultFitSets();
    }

    // A text frame on spread `spread` (from 0) holding `text`.
    UIDRef Frame(const std::string& text, PMReal width = 50, PMReal height = 24, int32 spread = 0,
                 PMReal left = 36) {
        // With the defaults the rectangle is 36, 36, 86, 60. A test that puts several frames on
        // one spread passes other `left` values to keep them apart.
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        const UID frame = host::AddTextFrame(UIDRef(fDataBase, spreads->GetNthSpreadUID(spread)),
                                             PMRect{left, 36, left + width, 36 + height});
        // With empty text nothing is inserted, so the frame can be threaded onto another one's
        // story.
        if (!text.empty()) {
            InterfacePtr<ITextModel> story = StoryOf(UIDRef(fDataBase, frame));
            EXPECT_EQ(text_building::Insert(story.get(), 0, text), kSuccess);
        }
        return UIDRef(fDataBase, frame);
    }
    InterfacePtr<ITextModel> StoryOf(const UIDRef& frame) {
        return text_building::Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    }
    UIDRef StoryRef(const UIDRef& frame) {
        return UIDRef(fDataBase, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    }

    // A script request on `item` for 'BRsd': its error, and a get's answer in `answer`.
    ErrorCode Script(const UIDRef& item, ScriptRequest::Kind kind, const std::string& text = std::string(),
                     std::string* answer = nullptr) {
        ScriptRequest request(kind, PMString::FromUTF8(text, PMString::kNoTranslate));
        const ErrorCode error = host::RunScriptRequest(item, ScriptID(0x42527364), &request);
        // The answer is copied even when the request failed, so callers check the error as well.
        if (answer)
            *answer = request.GetAnswer().GetUTF8String();
        return error;
    }
    std::string GetTagText(const UIDRef& item) {
        std::string answer;
        EXPECT_EQ(Script(item, ScriptRequest::kGet, std::string(), &answer), kSuccess);
        return answer;
    }

    // An item that has no adornment list answers false, the same as one without the icon.
    bool HasTagIcon(const UIDRef& item) {
        InterfacePtr<IPageItemAdornmentList> adornments(item, UseDefaultIID());
        return adornments && adornments->HasAdornment(kBrimsetFrameTagAdornmentBoss);
    }

    ErrorCode Undo() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        return processor->Undo(fDataBase);
    }
    PMString LastStepName() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        // Index 0 is the newest step. The count is asked first so that an empty history answers an
        // empty string.
        return processor->CountUndoSteps(fDataBase) > 0 ? processor->GetUndoStepName(fDataBase, 0)
                                                        : PMString();
    }

    // The stored text of set 1's defaults tagged as set 1.
    static std::string DefaultTagText() {
        prm settings;
        SetDefaultFitSettings(&settings);
        brimsetslug tag = MakeFrameTag(settings, 1);
        // Swaps the bytes in place before the hex is taken from the struct's memory; formatted
        // first, the text would show the unswapped order.
        SwapFrameTagBytes(&tag);
        return FormatFrameTagHex(reinterpret_cast<const uint8*>(&tag), sizeof tag);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};
