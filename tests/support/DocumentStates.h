// A document's states for tests of undo, redo and saving: the dump without its root lines and its name
// (a document saved as a file is named after it), and a walk back and forth through the states a test
// took step by step.
#pragma once

#include "HostDocumentFiles.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The dump without the lines naming the document, which a save as another file changes.
inline std::vector<std::string> DumpWithoutName(IDocument* document) {
    std::vector<std::string> lines = host::DocumentFile::Dump(document);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   return line.rfind("document \"", 0) == 0 ||
                                          line.find(" document.name ") != std::string::npos;
                               }),
                lines.end());
    return lines;
}

inline std::vector<std::string> DumpWithoutRoot(IDocument* document) {
    std::vector<std::string> lines = DumpWithoutName(document);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.rfind("root ", 0) == 0; }),
                lines.end());
    return lines;
}

// `states` are the dumps before the first step and after each one. Undoes back through them, redoes
// forward again, then saves under `path`, closes and reopens the document: the last state must come back.
// *document is then the reopened document.
inline void ExpectUndoRedoAndReopen(IDocument** document, const std::vector<std::vector<std::string>>& states,
                                    const std::string& path) {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(processor, nullptr);
    IDataBase* database = GetDataBase(*document);
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_EQ(processor->Undo(database), kSuccess);
        EXPECT_EQ(DumpWithoutRoot(*document), states[i - 1]) << "undo back to state " << i - 1;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_EQ(processor->Redo(database), kSuccess);
        EXPECT_EQ(DumpWithoutRoot(*document), states[i]) << "redo to state " << i;
    }
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(*document, IDFile(path), &problem), kSuccess) << problem;
    host::DocumentFile::Close(*document);
    *document = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(*document, nullptr) << problem;
    EXPECT_EQ(DumpWithoutRoot(*document), states.back());
}
