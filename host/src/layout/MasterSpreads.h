// Host-internal side of master items: what the dump shows of them.
#pragma once

#include "UIDRef.h"

#include <string>

namespace host {
// " master-option on" for an item whose master-item option is on, " override-of UID" for a page's local
// item made from a master item; empty for anything else. Looks only where something was made.
std::string DescribeMasterItem(IDataBase* database, UID item);
} // namespace host
