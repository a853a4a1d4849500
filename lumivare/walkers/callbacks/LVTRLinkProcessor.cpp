/*
 * Forwards one page item to the shared text pass, with null in place of the caller's frame
 * processor.
 */
#include "walkers/callbacks/LVTRLinkProcessor.h"

#include "walkers/callbacks/LVTRPageItemTextPass.h"

int32 LVTRLinkStoryCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                             IFrameCallback*) {
    return RunPageItemTextPass(database, item, story, nullptr, cancelFlag);
}
