// Text the composer cannot measure.
#pragma once

#include <map>
#include <string>

namespace host {
// Text whose font has no face file in the font folders (the installation's Fonts folder first, then the
// system's) cannot be measured: it is laid on no line (it is overset), and the font's name ("Liberation
// Serif Regular") is kept until taken here, so that whoever made the text compose fails naming it.
// Empty when every font was found since the last call.
std::string TakeMissingFontName();
// The face files of the font folders as a new walk finds them, by lower-case name without extension
// (the session keeps the walk of its first use). Memory running out ends it with std::bad_alloc.
std::map<std::string, std::string> WalkFontFolders();
} // namespace host
