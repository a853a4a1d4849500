/*
 * Binds four widget classes to their implementation IDs, two as persistent implementations and two
 * as plain ones, through macros at file scope, so no function here has to be called.
 */
#include "ui/menus/LVTRWidgetClasses.h"

#include "registration/ImplementationRegistration.h"
#include "widgets/LVTRListColumnHeaderEH.h"
#include "widgets/PicIcoPictureWidgetEH.h"
#include "widgets/SelectableBorderWidgetCV.h"
#include "widgets/TLWRGBColorSample.h"

REGISTER_IMPLEMENTATION(LVTRListColumnHeaderEH, kLVTRListColumnHeaderEHImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SelectableBorderWidgetCV, kSelectableBorderWidgetCVImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(TLWRGBColorSample, kTLWRGBColorSampleImpl.Get());
REGISTER_IMPLEMENTATION(PicIcoPictureWidgetEH, kPicIcoPictureWidgetEHImpl.Get());
