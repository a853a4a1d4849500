/*
 * Turns a tag into its script value, a list of strings, takes such a value back into a tag, and
 * copies one tag onto another. TakeTagScriptValue parses the list and allocates the new block
 * before its first write to the tag, so a refused value or a failed allocation leaves the tag
 * unchanged.
 */
#include "links/LVTRTagScriptAccess.h"

#include "IScriptProvider.h"
#include "ITagAttr.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "links/LVTRScriptValues.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

std::vector<PMString> TagScriptAnswer(const ITagAttr& tag) {
    const uint8* bytes = static_cast<const uint8*>(tag.GetData());
    const int32 length = tag.GetDataLength();
    const std::vector<uint8> data =
        bytes && length > 0 ? std::vector<uint8>(bytes, bytes + length) : std::vector<uint8>();
    std::vector<PMString> answer;
    for (const std::string& text : WriteTagValue(*tag.GetUniqueID(), data))
        answer.push_back(PMString(text.c_str(), PMString::kNoTranslate));
    return answer;
}

bool TakeTagScriptValue(ScriptRequest* request, ITagAttr* tag) {
    if (request->GetValueKind() != ScriptRequest::kStringList) {
        InterfacePtr<IScriptUtils> scripting(UtilsBoss::QueryUtils<IScriptUtils>());
        if (scripting)
            scripting->ReportError(request, kScriptWrongTypeError);
        return false;
    }
    std::vector<std::string> list;
    for (const PMString& item : request->GetList())
        list.push_back(item.GetUTF8String());
    // The parse works on a copy of the id, so that a refused list cannot leave a half-read id on
    // the tag.
    int32 id = *tag->GetUniqueID();
    std::vector<uint8> data;
    if (!ReadTagValue(list, &id, &data))
        return false;
    Ptr block = nullptr;
    if (!data.empty()) {
        block = TLWNewPtr(static_cast<uint32>(data.size()));
        if (!block)
            return false;
        std::memcpy(block, data.data(), data.size());
    }
    tag->SetUniqueID(&id);
    // The block stays null for empty data and is still set, so that data from before does not
    // remain under the new id.
    tag->SetData(block);
    return true;
}

void CopyTagInto(const ITagAttr& from, ITagAttr* to) {
    to->SetOwner(from.GetOwner());
    to->SetHighlight(from.GetHighlight());
    to->SetColor(from.GetColor());
    to->SetSpare(from.GetSpare());
    to->SetUniqueID(from.GetUniqueID());
    // CopyData instead of GetData: each tag ends up with its own block, and `from` keeps the one
    // it has.
    to->SetData(from.CopyData());
}
