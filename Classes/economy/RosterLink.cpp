/*
 * Passes each call on to the roster tab's layer while one exists; without it, both calls do
 * nothing.
 */
#include "economy/RosterLink.h"

#include "gangster/MainBottomGsterELayer.h"

namespace roster {

void setGsterPart(stGangsterData* gangster, bool refresh)
{
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->setGsterPart(gangster, refresh);
}

void dataReset()
{
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->dataReset();
}

} // namespace roster
