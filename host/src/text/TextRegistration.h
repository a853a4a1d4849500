// Each file of the text model registers its implementations; RegisterTextImplementations registers
// them all.
#pragma once

namespace host {
void RegisterTextImplementations();
void RegisterTextAttributeImplementations();
void RegisterTextModelImplementations();
void RegisterTextCommandImplementations();
void RegisterTableImplementations();
void RegisterTextFrameImplementations();
} // namespace host
