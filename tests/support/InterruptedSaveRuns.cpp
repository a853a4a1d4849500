/*
 * Measures how many file changes an undisturbed save makes, then repeats the save once per change,
 * stopping it at that one and reading the file after a restart.
 */
#include "InterruptedSaveRuns.h"

#include "FileStreamControl.h"
#include "TempFolder.h"
#include "UIScript.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

std::string ContentsOrMissing(const std::string& path) {
    return boost::filesystem::is_regular_file(path) ? ReadWholeFile(path) : std::string("(missing)");
}

void StopSaveAtEachChange(const std::string& path, const std::function<std::string()>& prepare,
                          const std::function<void()>& save, const std::function<void()>& restart,
                          std::vector<std::string>& problems) {
    const std::string before = prepare();
    const int32 start = host::FileStreamControl::ChangesMade();
    save();
    // The difference leaves out changes counted before the save: a counter going from 5 to 8 gives
    // 3, so the loop stops at 1, 2 and 3.
    const int32 changes = host::FileStreamControl::ChangesMade() - start;
    restart();
    const std::string after = ContentsOrMissing(path);
    ASSERT_NE(after, before) << "the save changes the file";
    ASSERT_GT(changes, 1);
    for (int32 n = 1; n <= changes; ++n) {
        SCOPED_TRACE("stopped at change " + std::to_string(n) + " of " + std::to_string(changes));
        ASSERT_EQ(prepare(), before);
        host::FileStreamControl::StopAtNthChange(n);
        // What the stopped save says of its failure is no concern here: a killed process says nothing.
        host::UIScript::SetAllowUnexpected(true);
        save();
        // Lifted before the restart, so that only the save meets the fault.
        host::FileStreamControl::ResetFaults();
        host::UIScript::Reset();
        host::UIScript::SetAllowUnexpected(false);
        problems.clear();
        restart();
        const std::string found = ContentsOrMissing(path);
        EXPECT_TRUE(found == before || found == after) << found;
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
}
