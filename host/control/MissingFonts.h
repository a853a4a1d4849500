// Text the composer cannot measure.
#pragma once

#include <string>

namespace host {
// Text whose font has no face file in the font folders (the installation's Fonts folder first, then the
// system's) cannot be measured: it is laid on no line (it is overset), and the font's name ("Liberation
// Serif Regular") is kept until taken here, so that whoever made the text compose fails naming it.
// Empty when every font was found since the last call.
std::string TakeMissingFontName();
} // namespace host
