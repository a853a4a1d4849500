// The notice a frame's old content gets before a pasted picture takes its place: the content is handed
// to a kReplacedContentBoss and the notice command is processed on it. Nothing of the document changes;
// the host keeps a record of both for tests to read.
#include "CPMUnknown.h"
#include "Command.h"
#include "HostPlacedContent.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IReplacedContentData.h"
#include "PlacedContent.h"

#include <string>
#include <vector>

namespace host {
namespace {
// Bounded, so that a long run that never reads the record does not grow without end.
constexpr size_t kMostNotices = 10000;

std::vector<std::string>& Notices() {
    static std::vector<std::string> notices;
    return notices;
}

void Record(const std::string& notice) {
    if (Notices().size() >= kMostNotices)
        Notices().erase(Notices().begin());
    Notices().push_back(notice);
}

class ReplacedContentDataImpl : public CPMUnknown<IReplacedContentData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& content) override {
        fContent = content;
        Record("handed " + std::to_string(content.GetUID().Get()));
    }
    UIDRef Get() const override { return fContent; }

private:
    UIDRef fContent;
};

// Records each item of its list; an empty list, or an item its database does not hold, fails.
class ReplaceContentNoticeCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        if (!database || GetItemList().IsEmpty()) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i)
            if (!database->IsValidUID(GetItemList().At(i))) {
                SetError(kFailure);
                return;
            }
        for (int32 i = 0; i < GetItemList().Length(); ++i)
            Record("replace " + std::to_string(GetItemList().At(i).Get()));
    }
    PMString CreateName() override { return PMString("Replace Content", PMString::kNoTranslate); }
};
} // namespace

std::vector<std::string> ReplacedContentNotices() {
    return Notices();
}

void ClearReplacedContentNotices() {
    Notices().clear();
}

void RegisterReplacedContentImplementations() {
    RegisterHostImplementation<ReplacedContentDataImpl>(kReplacedContentDataImpl);
    RegisterHostImplementation<ReplaceContentNoticeCmd>(kReplaceContentNoticeCmdImpl);
}
} // namespace host
