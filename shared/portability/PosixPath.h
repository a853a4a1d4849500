// Whether path constants use POSIX separators: the host installation marks it with a file.
#pragma once

// True when "ENABLE_POSIX_PATH" exists in the "Resources/Cookies" folder of the host application's
// installation folder. Computed once per process; later calls return the first answer.
bool IsPosixPathEnabled();
