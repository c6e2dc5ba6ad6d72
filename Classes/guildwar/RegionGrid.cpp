/*
 * Stores one scroll percent in the player's settings, cut to a whole number, and reads it back.
 */
#include "guildwar/RegionGrid.h"

#include "state/UserDataManager.h"

void regionGrid::keepScroll(float percent)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setScrollRegion(static_cast<int>(percent));
    user->saveSettingFile(true);
}

float regionGrid::keptScroll()
{
    return static_cast<float>(UserDataManager::getInstance()->getScrollRegion());
}
