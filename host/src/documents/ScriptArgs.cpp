// The session's script arguments.
#include "IScriptArgs.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"

#include <utility>
#include <vector>

namespace host {
namespace {
// Holds name and value pairs in the order the names were first set. A name appears once at most,
// because Set looks it up before it appends.
class ScriptArgsImpl : public CPMUnknown<IScriptArgs> {
public:
    using CPMUnknown::CPMUnknown;

    void Clear() override { fArgs.clear(); }
    void Set(const PMString& name, const PMString& value) override {
        // Setting a known name replaces the value in its place: after a=1, b=2, a=3 the count is 2
        // and GetName(0) is still a.
        if (Argument* arg = Find(name)) {
            arg->second = value;
            return;
        }
        fArgs.emplace_back(name, value);
    }
    bool16 IsDefined(const PMString& name) const override { return Find(name) ? kTrue : kFalse; }
    PMString Get(const PMString& name) const override {
        const Argument* arg = Find(name);
        // An undefined name reads like one set to an empty value; IsDefined tells them apart.
        return arg ? arg->second : PMString("", PMString::kNoTranslate);
    }
    int32 GetCount() const override { return static_cast<int32>(fArgs.size()); }
    PMString GetName(int32 i) const override {
        if (i < 0 || i >= GetCount())
            return PMString("", PMString::kNoTranslate);
        return fArgs[static_cast<size_t>(i)].first;
    }

private:
    using Argument = std::pair<PMString, PMString>;
    const Argument* Find(const PMString& name) const {
        for (const Argument& arg : fArgs)
            if (arg.first == name)
                return &arg;
        return nullptr;
    }
    Argument* Find(const PMString& name) {
        // The cast is sound because this overload runs only on a non-const object. The pointer
        // goes into fArgs, so a later append or Clear can invalidate it.
        return const_cast<Argument*>(static_cast<const ScriptArgsImpl*>(this)->Find(name));
    }

    std::vector<Argument> fArgs;
};
} // namespace

void RegisterScriptArgsImplementation() {
    RegisterHostImplementation<ScriptArgsImpl>(kScriptArgsImpl);
}
} // namespace host
