// The shared widget classes the rules palette's resources name.
#include "registration/ImplementationRegistration.h"
#include "ui/common/RulesDialogIDs.h"
#include "widgets/TLWRGBColorSample.h"

REGISTER_PERSISTENT_IMPLEMENTATION(TLWRGBColorSample, kTLWRGBColorSampleImpl);
