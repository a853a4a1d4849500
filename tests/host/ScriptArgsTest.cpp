// The session's script arguments: set, replaced, read and cleared; one set for the whole session.
#include "HostFixture.h"

#include "IScriptArgs.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {
// Checks that the session keeps script arguments as name and value pairs, that lookups of missing
// names or indexes give empty text, and that a second interface pointer to the session sees what
// the first one set.
class ScriptArgs : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
    static PMString Text(const char* text) { return PMString(text, PMString::kNoTranslate); }
};

TEST_F(ScriptArgs, ArePairsKeptInFirstSetOrderUntilCleared) {
    InterfacePtr<IScriptArgs> args(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(args);
    EXPECT_EQ(args->GetCount(), 0);
    EXPECT_FALSE(args->IsDefined(Text("mode")));
    EXPECT_EQ(args->Get(Text("mode")), Text(""));

    args->Set(Text("mode"), Text("VDP"));
    args->Set(Text("job"), Text(""));
    // Setting a name again replaces its value in place: the count stays 2 and mode keeps index 0,
    // ahead of job.
    args->Set(Text("mode"), Text("Catalog"));
    EXPECT_EQ(args->GetCount(), 2);
    EXPECT_EQ(args->GetName(0), Text("mode"));
    EXPECT_EQ(args->GetName(1), Text("job"));
    EXPECT_EQ(args->GetName(2), Text(""));
    EXPECT_EQ(args->GetName(-1), Text(""));
    EXPECT_EQ(args->Get(Text("mode")), Text("Catalog"));
    // Get gives empty text both for a missing name and for an empty value, so IsDefined is what
    // tells the two apart.
    EXPECT_TRUE(args->IsDefined(Text("job"))) << "an empty value is still defined";
    EXPECT_FALSE(args->IsDefined(Text("Mode"))) << "names are compared exactly";

    // Letting go of the first pointer before asking again shows that the values belong to the
    // session and not to the pointer.
    args.reset();
    InterfacePtr<IScriptArgs> again(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(again->Get(Text("mode")), Text("Catalog")) << "one set for the session";
    again->Clear();
    EXPECT_EQ(again->GetCount(), 0);
    EXPECT_FALSE(again->IsDefined(Text("mode")));
}
} // namespace
