/*
 * Orders gangsters by the shared sort rules, bosses first, and gathers those assigned nowhere as
 * plain pointers that the player's map still owns.
 */
#include "economy/IdleGangsters.h"

#include "app/kit/GangsterSort.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

bool byBossThenEnhance(const stGangsterData* a, const stGangsterData* b)
{
    return gangster_sort::before(gangster_sort::bossFirst, *a, *b, false);
}

std::vector<stGangsterData*> idleGangsters()
{
    std::vector<stGangsterData*> idle;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster->part == assignment::none)
            idle.push_back(gangster.get());
    return idle;
}
