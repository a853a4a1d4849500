// The host kit's own resource file, compiled into the kit.
#pragma once

namespace host {
const char* GetHostKitResourceText();
}
