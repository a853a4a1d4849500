/*
 * Brings text files with style tags into a story and reads the formatting in effect at a text
 * position. ImportTaggedTextFile reads the file, runs the current definition's import table over
 * the bytes and converts the markup to Tagged Text. Import mode 1 then inserts the result and
 * passes the inserted range to ParseTaggedText; any other mode completes the header and replaces
 * the range. Both ways first shrink a longer range to one character through NarrowRange. The
 * formatting readers supply the header tags, so the header has to be built before the text at that
 * position is replaced.
 */
#include "links/tags/LVTRTaggedTextImport.h"

#include "CmdUtils.h"
#include "FileChooser.h"
#include "IAttributeBossList.h"
#include "IAttributeStrand.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFontFamily.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ISwatchUtils.h"
#include "ITextAttrFont.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "StyleIDs.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/TransTable.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRTextAttributeLookup.h"
#include "links/tags/LVTRStyleTags.h"
#include "links/tags/LVTRTextImport.h"
#include "links/tags/LVTRTypedTags.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr char16_t kHeaderStart[] =
    u"<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";
// Holds for both "<ASCII-MAC>" and "<ASCII-WIN>", which are 11 characters long;
// NormalizeTaggedText relies on that.
constexpr int32 kHeaderTagLength = 11;
constexpr char kNoParagraphStyle[] = "[No paragraph style]";
constexpr char kNoCharacterStyle[] = "[No character style]";
constexpr char kNormalParagraphStyle[] = "NormalParagraphStyle";
// The fill colour of text: a swatch of the document by UID.
constexpr ClassID kFillColorAttributeClass{0x1B01};
// Numbered errors of the file import.
constexpr int16 kErrorOpenFile = 34;
constexpr int16 kErrorReadFile = 35;
constexpr int16 kErrorMemory = 70;
constexpr int16 kErrorFileLength = 206;
// The host command that sets a boolean of a settings object: the story's change tracking.
constexpr ClassID kSetSettingsFlagCmdBoss{573};

// Indexed by the alignment value GetTextFormatAt returns, so the order is fixed, and the 0 to 9
// test in FormattingHeader must change along with the number of entries.
const char* const kAlignmentNames[] = {"Left",        "Center",        "Right",        "JustifyFull",
                                       "JustifyLeft", "JustifyCenter", "JustifyRight", "Auto",
                                       "ToSpine",     "AwayFromSpine"};

PMString StyleName(IDataBase* database, UID style) {
    // An invalid UID or a missing database gives a null pointer and then an empty name, which
    // callers read as no style.
    InterfacePtr<IStyleInfo> info(database && style.IsValid()
                                      ? static_cast<IStyleInfo*>(database->Instantiate(style, IID_ISTYLEINFO))
                                      : nullptr);
    return info ? info->GetName() : PMString("", PMString::kNoTranslate);
}

bool Contains(const std::u16string& text, const char16_t* part) {
    return text.find(part) != std::u16string::npos;
}

std::u16string U16(const PMString& text) {
    return WideString(text).GetUTF16();
}

std::u16string U16(const char* ascii) {
    // Widens byte by byte, which is right for ASCII only; text in other encodings has to go
    // through the PMString overload.
    return std::u16string(ascii, ascii + std::strlen(ascii));
}

// Up to 4 decimals, no trailing zeros: "10", "10.5".
std::u16string PointSizeText(PMReal size) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.4f", static_cast<double>(size));
    std::string text = digits;
    // 12 prints as "12.0000", loses its zeros to become "12." and then its point. The point also
    // stops this loop, so the zeros of 100 survive.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return U16(text.c_str());
}

std::u16string Tagged(const char* tag, const std::u16string& value) {
    return U16(tag) + value + u">";
}

// The header's formatting tags, repeating what is in effect at the position.
std::u16string FormattingHeader(const std::u16string& text, ITextModel* model, int32 position) {
    std::u16string header;
    // A paragraph style named anywhere in the text wins over the one at the position. The
    // character-level tags below are added in either case.
    if (!Contains(text, u"<ParaStyle:") && !Contains(text, u"<pstyle:")) {
        PMString name = GetParaStyleNameAt(model, position);
        // Having no paragraph style is written as the NormalParagraphStyle name, so the tag is
        // never empty.
        if (name.empty() || name == PMString(kNoParagraphStyle, PMString::kNoTranslate))
            name = PMString(kNormalParagraphStyle, PMString::kNoTranslate);
        header += Tagged("<pstyle:", U16(name));
    }
    PMString characterStyle;
    int32 at = position;
    GetCharStyleNameAt(characterStyle, model, &at, 0);
    // No character style gives the empty "<cstyle:>", which clears the style instead of naming
    // one.
    header += Tagged("<cstyle:", characterStyle == PMString(kNoCharacterStyle, PMString::kNoTranslate)
                                     ? std::u16string()
                                     : U16(characterStyle));
    PMString family;
    PMString style;
    PMString colour;
    PMReal size = 0;
    int32 alignment = -1;
    GetTextFormatAt(model, position, &family, &style, &colour, &size, &alignment, nullptr);
    if (!family.empty())
        header += Tagged("<cf:", U16(family));
    if (!style.empty())
        header += Tagged("<ct:", U16(style));
    if (!colour.empty()) {
        std::u16string escaped;
        for (char16_t c : U16(colour)) {
            // "=" separates names from values in Tagged Text color definitions, so one inside a
            // swatch name needs a backslash: "C=100" becomes "C\=100".
            if (c == u'=')
                escaped += u'\\';
            escaped += c;
        }
        header += Tagged("<cc:", escaped);
    }
    // GetTextFormatAt reports 0 when no size is found, and no size tag is written then.
    if (size > 1e-8)
        header += Tagged("<cs:", PointSizeText(size));
    header += Tagged("<pta:", alignment >= 0 && alignment <= 9 ? U16(kAlignmentNames[alignment]) : u"");
    return header;
}

// The whole story but its last character for start and length 0; a longer range cut to its first
// character, the rest deleted. 0, or the delete's error.
int32 NarrowRange(ITextModel* model, int32* start, int32* length) {
    // The story's last character is left out: a total length of 101 gives a length of 100, and a
    // story of one character gives 0.
    if (*start == 0 && *length == 0)
        *length = model->TotalLength() - 1;
    if (*length <= 1)
        return 0;
    // For start 10 and length 5 this deletes the 4 characters from 11 on and keeps the one at 10,
    // which the caller's insert or replace then takes as its range of 1.
    int32 rest = *start + 1;
    const int32 result = DeleteTextRange(model, &rest, *length - 1);
    *length = 1;
    return result;
}

// The file that could not be opened is named in the alert: the user may not know which one was tried.
void ShowOpenFailed(const char* utf8Path) {
    Str255 path;
    TLWPMStringToPlatformPString(PMString::FromUTF8(utf8Path ? utf8Path : "", PMString::kNoTranslate), path,
                                 255);
    ShowNumberedErrorWithArgs(nullptr, kErrorOpenFile, path, nullptr, nullptr);
}

// The file's bytes; -1 after the numbered error.
int32 ReadStyleTagsFile(const char* utf8Path, std::vector<char>* bytes) {
    int16 error = 0;
    int16 file = 0;
    // A null path, an overlong one and a failed open all end in the same alert. The null test must
    // come first, since strlen cannot take null.
    if (!utf8Path || std::strlen(utf8Path) > static_cast<size_t>(kTaggedTextPathMax) ||
        TLWOpenFile(utf8Path, 1, &file, &error, 0) != 0) {
        ShowOpenFailed(utf8Path);
        return -1;
    }
    int32 length = 0;
    int32 result = 0;
    // From here on errors set `result` instead of returning, so that the file is closed on every
    // path.
    if (TLWGetEOF(file, &length, &error, 0) != 0 || length < 0) {
        ShowNumberedError(nullptr, kErrorFileLength);
        result = -1;
    } else {
        try {
            bytes->assign(static_cast<size_t>(length), '\0');
        } catch (const std::bad_alloc&) {
            ShowNumberedError(nullptr, kErrorMemory);
            result = -1;
        }
        int32 count = length;
        // Reading fewer bytes than the file's length counts as an error, so a partly filled buffer
        // is never converted.
        if (result == 0 && length > 0 &&
            (TLWReadFile(file, bytes->data(), &count, &error, 0) != 0 || count != length)) {
            ShowNumberedError(nullptr, kErrorReadFile);
            result = -1;
        }
    }
    TLWCloseFile(file);
    return result;
}
} // namespace

void NormalizeTaggedText(PMString& text, ITextModel* model, int32* position, int32 length) {
    (void)length;
    std::u16string units = U16(text);
    std::u16string lineBreak = u"\r\n";
    // Picks the break the text already uses, CR LF before LF before CR; text with no break at all
    // gets CR LF.
    if (!Contains(units, u"\r\n")) {
        if (Contains(units, u"\n"))
            lineBreak = u"\n";
        else if (Contains(units, u"\r"))
            lineBreak = u"\r";
    }
    size_t header = units.find(u"<ASCII-MAC>");
    // npos is the largest size_t, so the minimum is the earlier of the tags found, and npos only
    // when neither is present.
    header = std::min(header, units.find(u"<ASCII-WIN>"));
    if (header != std::u16string::npos) {
        // Right after the header tag, wherever it stands.
        const size_t after = header + kHeaderTagLength;
        // A break already in place is not doubled. When the tag ends the text, the comparison sees
        // zero characters, differs, and the break is added at the end.
        if (units.compare(after, lineBreak.size(), lineBreak) != 0)
            units.insert(after, lineBreak);
        units += lineBreak;
    } else {
        std::u16string built = kHeaderStart;
        // Without a model there is no formatting to read, and the header is the fixed start alone.
        // A null position reads the formatting at 0.
        if (model)
            built += FormattingHeader(units, model, position ? *position : 0);
        units = built + units + lineBreak;
    }
    text = PMString(units, PMString::kNoTranslate);
    text.SetTranslatable(kFalse);
}

int32 InsertTaggedTextAt(ITextModel* model, const char* bytes, int32 byteCount, int32 start, int32 length,
                         int32* insertedLength, uint8 resetStyles, int16 importOption) {
    (void)importOption;
    // Zeroed before anything can fail, so each early return leaves a count of 0.
    if (insertedLength)
        *insertedLength = 0;
    if (!model)
        return 1;
    // Covers the whole story except its last character, not just the range being replaced, so
    // passing resetStyles affects text outside the insertion too.
    if (resetStyles && model->TotalLength() > 1) {
        ApplyParagraphStyleByName(model, 0, model->TotalLength() - 1, nullptr);
        ApplyCharacterStyleByName(model, 0, model->TotalLength() - 1, nullptr);
    }
    if (int32 result = NarrowRange(model, &start, &length))
        return result;
    const std::string platform(bytes ? bytes : "",
                               bytes && byteCount > 0 ? static_cast<size_t>(byteCount) : 0);
    const PMString text(platform.c_str(), PMString::kNoTranslate);
    int16 done = 0;
    int32 inserted = 0;
    int32 importedKind = 0;
    // The insert call gets this copy, because `start` is still needed below to locate the end of
    // the inserted text.
    int32 at = start;
    const int32 result = InsertTextWithAttributes(model, &at, length, text, 0, 0, &done, &inserted,
                                                  kTextKindTaggedText, &importedKind);
    if (result != 0)
        return result;
    // The import ends its last paragraph with a return of its own; only that is taken away.
    if (done && inserted > 0 && model->GetChar(start + inserted - 1) == kTextChar_CR) {
        // With start 10 and 5 characters inserted, the last one is at 14.
        int32 last = start + inserted - 1;
        // The count drops only when the delete succeeds, so it keeps matching what is in the
        // story.
        if (DeleteTextRange(model, &last, 1) == 0)
            --inserted;
    }
    if (insertedLength)
        *insertedLength = inserted;
    return 0;
}

int32 ImportTaggedTextFile(ITextModel* model, const char* utf8Path, int16 importMode, int32 start,
                           int32 length) {
    std::vector<char> bytes;
    if (ReadStyleTagsFile(utf8Path, &bytes) != 0)
        return -1;
    // Without a current definition the bytes go on unchanged. A table that is switched off is
    // loaded as null.
    if (const RecordDefinition* definition = FindCurrentDefinition()) {
        const FlaggedStr255& table = definition->fixed.transTableImport;
        LoadTransTable(table.on ? table.text : nullptr);
        // Passed in as the byte count and read back as the new one, so the buffer is resized to
        // match before the conversion.
        int32 count = static_cast<int32>(bytes.size());
        ApplyTransTable(reinterpret_cast<uint8*>(bytes.data()), &count);
        bytes.resize(static_cast<size_t>(std::max(count, 0)));
    }
    // Sized by the conversion's worst growth, so no markup can outgrow it.
    const int64 room = static_cast<int64>(bytes.size()) * kStyleTagsGrowth + kStyleTagsHeaderRoom;
    std::vector<char> converted;
    try {
        // The room is computed in 64 bits because the conversion takes int32 lengths: 200,000,000
        // bytes times 12 is 2,400,000,000, above the limit of 2,147,483,647. Throwing here leads
        // to the same memory alert as a failed allocation.
        if (room > INT32_MAX)
            throw std::bad_alloc();
        converted.assign(static_cast<size_t>(room), '\0');
    } catch (const std::bad_alloc&) {
        ShowNumberedError(nullptr, kErrorMemory);
        return -1;
    }
    int32 sourceLength = static_cast<int32>(bytes.size());
    int32 convertedLength = static_cast<int32>(room);
    // The length goes in as the buffer's capacity and comes back as the output's size. No header
    // is requested, since NormalizeTaggedText adds one for the modes that use it.
    if (ConvertToTaggedText(bytes.data(), &sourceLength, converted.data(), &convertedLength, 0) != 0 ||
        !model)
        return -1;
    if (importMode == 1) {
        int32 inserted = 0;
        InsertTaggedTextAt(model, converted.data(), convertedLength, start, length, &inserted, 1, 0);
        // A count of 0 at the start of the story makes ParseTaggedText cover the whole story
        // except its last character.
        if (start == 0 && inserted == 0)
            inserted = model->TotalLength() - 1;
        ParseTaggedText(model, start, inserted);
        return 0;
    }
    PMString text(std::string(converted.data(), static_cast<size_t>(convertedLength)).c_str(),
                  PMString::kNoTranslate);
    // Reads the formatting at `start`, so it has to run before ReplaceTextRange overwrites the
    // character there.
    NormalizeTaggedText(text, model, &start, length);
    if (NarrowRange(model, &start, &length) == 0)
        ReplaceTextRange(model, &start, length, text, 1, 0);
    return 0;
}

void ChooseAndImportTaggedTextFile(ITextModel* model, int16 importMode, int32 start, int32 length) {
    IDFile chosen;
    // When no file is chosen nothing happens, and no alert appears.
    if (!host::ChooseFileToOpen(
            PMString("0x1B9B00kLVTRChooseTLWTaggedTextFileDialogTitleKey", PMString::kTranslatable), {},
            &chosen))
        return;
    // A path longer than the import takes is refused, never cut to another file's.
    if (chosen.GetPath().size() > static_cast<size_t>(kTaggedTextPathMax)) {
        ShowOpenFailed(chosen.GetPath().c_str());
        return;
    }
    ImportTaggedTextFile(model, chosen.GetPath().c_str(), importMode, start, length);
}

ErrorCode SetStoryTrackChanges(const UIDRef& story, bool16 on) {
    // The command carries its arguments in two data interfaces, the story to change and the new
    // value; both must be set before it is processed. If either is missing, kFailure is returned
    // and nothing is run.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetSettingsFlagCmdBoss));
    if (!command)
        return kFailure;
    InterfacePtr<IUIDData> target(command.get(), UseDefaultIID());
    InterfacePtr<IBoolData> value(command.get(), UseDefaultIID());
    if (!target || !value)
        return kFailure;
    target->Set(story);
    value->Set(on);
    return CmdUtils::ProcessCommand(command.get());
}

PMString& GetCharStyleNameAt(PMString& name, ITextModel* model, int32* position, int32 length) {
    (void)length;
    // Set before any test, so a missing model, position or style gives the "[No character style]"
    // name instead of an empty one. The result is the caller's own `name`, and `position` is only
    // read.
    name = PMString(kNoCharacterStyle, PMString::kNoTranslate);
    if (!model || !position)
        return name;
    const PMString found =
        StyleName(model->GetStoryDataBase(), StyleAt(model, kCharAttrStrandBoss, *position));
    if (!found.empty())
        name = found;
    name.SetTranslatable(kFalse);
    return name;
}

PMString GetParaStyleNameAt(ITextModel* model, int32 position) {
    // Gives an empty string when there is no style, unlike GetCharStyleNameAt; FormattingHeader
    // supplies the substitute name.
    if (!model)
        return PMString("", PMString::kNoTranslate);
    return StyleName(model->GetStoryDataBase(), StyleAt(model, kParaAttrStrandBoss, position));
}

void GetTextFormatAt(ITextModel* model, int32 position, PMString* family, PMString* style, PMString* colour,
                     PMReal* pointSize, int32* alignment, PMString* fullName) {
    // With no model the outputs are left untouched, so callers must set defaults first, as
    // FormattingHeader does with an alignment of -1. Each output may be null and is then skipped.
    if (!model)
        return;
    IDataBase* database = model->GetStoryDataBase();
    PMString familyName("", PMString::kNoTranslate);
    PMString styleName("", PMString::kNoTranslate);
    {
        // The font attribute holds only the UID of a font family, so the name comes from
        // instantiating that family in the story's database. The style name is a separate
        // attribute, read below.
        InterfacePtr<ITextAttrUID> font(static_cast<ITextAttrUID*>(
            QueryTextAttributeAt(model, position, kTextAttrFontUIDBoss, IID_ITEXTATTRUID)));
        InterfacePtr<IFontFamily> fontFamily(
            font && database && font->GetUIDData().IsValid()
                ? static_cast<IFontFamily*>(database->Instantiate(font->GetUIDData(), IID_IFONTFAMILY))
                : nullptr);
        if (fontFamily)
            familyName = fontFamily->GetFamilyName();
        InterfacePtr<ITextAttrFontStyle> fontStyle(static_cast<ITextAttrFontStyle*>(
            QueryTextAttributeAt(model, position, kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE)));
        if (fontStyle)
            styleName = fontStyle->GetStyleName();
    }
    if (family)
        *family = familyName;
    if (style)
        *style = styleName;
    // Appends to what the caller's string already holds, so it should come in empty: family
    // "Times" with style "Bold" adds "Times Bold". Without a family nothing is added.
    if (fullName && !familyName.empty()) {
        fullName->Append(familyName);
        if (!styleName.empty()) {
            fullName->Append(PMString(" ", PMString::kNoTranslate));
            fullName->Append(styleName);
        }
    }
    if (pointSize) {
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            QueryTextAttributeAt(model, position, kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
        *pointSize = size ? size->GetRealNumber() : 0;
    }
    if (alignment) {
        // Alignment belongs to the paragraph, so it is read from the paragraph strand. A missing
        // attribute gives 0, which kAlignmentNames lists as "Left".
        InterfacePtr<ITextAttrInt16> align(static_cast<ITextAttrInt16*>(QueryStrandAttribute(
            model, kParaAttrStrandBoss, position, kTextAttrAlignmentBoss, IID_ITEXTATTRINT16)));
        *alignment = align ? align->GetInt16() : 0;
    }
    if (colour) {
        *colour = PMString("", PMString::kNoTranslate);
        // The fill attribute holds a swatch UID that the utility turns into a name; if any piece
        // is missing, the color stays empty and FormattingHeader writes no color tag.
        InterfacePtr<ITextAttrUID> fill(static_cast<ITextAttrUID*>(
            QueryTextAttributeAt(model, position, kFillColorAttributeClass, IID_ITEXTATTRUID)));
        InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
        if (fill && swatches && database)
            *colour = swatches->GetSwatchName(database, fill->GetUIDData());
    }
}
