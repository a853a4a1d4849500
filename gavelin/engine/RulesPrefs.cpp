#include "engine/RulesPrefs.h"

RulesPrefsRecord gRulesPrefs;
