// The 'LVvl' script property of text: the Catalog-mode data tag over the text as its id and data, so
// that a script can read, copy, set and remove a link in text. A set is applied as one undoable step.
#include "CPMUnknown.h"
#include "IDataBase.h"
#include "IScriptProvider.h"
#include "InterfacePtr.h"
#include "TextAttrScriptUtility.h"
#include "UtilsBoss.h"
#include "links/LVTRTagIdentity.h"
#include "links/LVTRTagScriptAccess.h"
#include "registration/ImplementationRegistration.h"

#include <memory>
#include <vector>

namespace {
constexpr ScriptID kTextTagProperty{0x4C56766C}; // 'LVvl'
constexpr ImplementationID kLVTextTagScriptProviderImpl{0xACE01};
constexpr ErrorCode kRefused = 1;
constexpr int16 kCatalogMode = 1;
} // namespace

// One request runs through three calls in order: PreAccessProperty builds the utility for the
// object, AccessProperty reads, adds or removes the attribute through it, and PostAccessProperty
// applies the change of a set and drops the utility.
class LVTextTagScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 GetNthProperty(int32 n, ScriptID* property, PMIID* objectInterface) const override {
        if (n != 0)
            return kFalse;
        *property = kTextTagProperty;
        *objectInterface = IID_ITEXTMODEL;
        return kTrue;
    }

    ErrorCode PreAccessProperty(ScriptID property, ScriptRequest* request, const UIDRef& object) override {
        if (property == kTextTagProperty)
            fUtility = std::make_unique<TextAttrScriptUtility>(object, request);
        return kSuccess;
    }

    ErrorCode AccessProperty(ScriptID property, ScriptRequest* request, const UIDRef&) override {
        if (property != kTextTagProperty)
            return kScriptRequestNotHandled;
        if (!request || !fUtility || request->GetTargetKind() != ScriptRequest::kText)
            return kRefused;
        // Get and set both work on this fresh tag, which starts with its own id and no data and
        // takes over the id and a copy of the data of the tag found in the text.
        InterfacePtr<IDataTagAttr> tag(NewCatalogTag());
        if (!tag)
            return kRefused;
        IPMUnknown* found = nullptr;
        const ErrorCode report = fUtility->ReportAttribute(kCatalogDataTagAttrBoss, IID_IDATATAGATTR, &found);
        // The InterfacePtr takes charge of the reference before the status is tested, so that the
        // early return releases it too.
        InterfacePtr<IDataTagAttr> current(static_cast<IDataTagAttr*>(found));
        // A missing attribute is no failure: a set may tag text that has no link yet, and a get
        // answers nothing.
        if (report != kSuccess && report != kScriptAttributeNotFoundError)
            return report;
        if (current) {
            tag->SetUniqueID(current->GetUniqueID());
            tag->SetData(current->CopyData());
        }
        if (request->IsGet()) {
            if (report == kScriptAttributeNotFoundError || tag->GetDataLength() <= 0) {
                request->SetAnswerNothing();
                return kSuccess;
            }
            request->SetAnswerList(TagScriptAnswer(*tag));
            return kSuccess;
        }
        return Set(request, tag.get());
    }

    ErrorCode PostAccessProperty(ScriptID property, ScriptRequest* request, const UIDRef&) override {
        if (property != kTextTagProperty)
            return kSuccess;
        ErrorCode error = kSuccess;
        if (fUtility && request && request->IsSet())
            error = fUtility->ApplyScriptCommand();
        // Dropped whether or not the command succeeded, so that no utility outlives its request.
        fUtility.reset();
        return error;
    }

private:
    static IDataTagAttr* NewCatalogTag(const char* owner = "Valorin") {
        tagDataRec identity;
        InitTagDataRec(&identity, kCatalogMode);
        // An empty owner blanks all four identity strings, not the owner alone.
        if (!owner[0])
            identity = tagDataRec{};
        return CreateDataTagAttribute(identity.owner, identity.highlight, identity.color, identity.spare,
                                      nullptr, kCatalogMode);
    }

    // A "nothing" value removes the tag, and a list with data adds one. The test for nothing has
    // to come first, because TakeTagScriptValue reports whatever is not a string list as the wrong
    // type.
    ErrorCode Set(ScriptRequest* request, IDataTagAttr* tag) {
        InterfacePtr<IScriptDataUtils> values(UtilsBoss::QueryUtils<IScriptDataUtils>());
        if (values && values->IsNothing(request))
            return fUtility->RemoveAttribute(kCatalogDataTagAttrBoss);
        if (!TakeTagScriptValue(request, tag))
            return kRefused;
        // A valid value with an id but no data succeeds without touching the text: it neither adds
        // a tag nor removes the present one.
        if (tag->GetDataLength() <= 0)
            return kSuccess;
        // The tag the text takes: a new object with the identity, id and data of the one read.
        InterfacePtr<IDataTagAttr> applied(NewCatalogTag(""));
        if (!applied)
            return kRefused;
        CopyTagInto(*tag, applied.get());
        return fUtility->AddAttribute(applied.get());
    }

    // From PreAccessProperty to PostAccessProperty of one request.
    std::unique_ptr<TextAttrScriptUtility> fUtility;
};

REGISTER_IMPLEMENTATION(LVTextTagScriptProvider, kLVTextTagScriptProviderImpl);
