#include "ui/dialogs/prefs/LVTRSearchPathSupport.h"

#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWStringUtils.h"

#include <cstring>
#include <vector>

bool ChooseSearchFolder(const char* titleKey, std::string& path, size_t size) {
    Str255 title;
    TLWGetTranslatedPString(titleKey, title);
    // Room for paths far longer than a slot, so that a long one is told apart from a cut one.
    std::vector<char> chosen(size * 4 + 1, 0);
    if (!TLWChooseFolder(title, chosen.data(), static_cast<int32>(chosen.size())))
        return false;
    const size_t length = strnlen(chosen.data(), chosen.size());
    // A slot cut short would name another folder.
    if (length + 1 > size) {
        ShowErrorByKey("0x1B9D00kLVTRSearchPathTooLongKey");
        return false;
    }
    path.assign(chosen.data(), length);
    return true;
}
