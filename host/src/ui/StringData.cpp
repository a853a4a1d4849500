// The one text a boss holds (IStringData), such as the text a dialog's opener passes in and reads back.
#include "IStringData.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "WidgetSupport.h"

namespace host {
namespace {
class StringDataImpl : public CPMUnknown<IStringData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& text) override { fText = text; }
    PMString GetString() const override { return fText; }

private:
    PMString fText;
};
} // namespace

void RegisterStringDataImplementation() {
    RegisterHostImplementation<StringDataImpl>(kStringDataImpl);
}
} // namespace host
