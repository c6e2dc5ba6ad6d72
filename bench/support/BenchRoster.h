/*
 * Fills the shared data and user singletons with a small made-up table and a player of 400
 * gangsters. The order matters: table rows come first because gangsters and medals are made from
 * pointers to them, then the save path, then loading, then the roster. The object owns the
 * temporary save folder, so it must outlive every save of that player.
 */
#pragma once

#include "core/DataLoader.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"
#include "tests/support/TestPaths.h"

#include <functional>

namespace bench {

/// A player with a full roster of gangsters on a small table of forty rows, each wearing a medal; `shape` gives the
/// n-th gangster the levels or rarities the benchmark wants.
class Roster {
public:
    static constexpr int rosterSize = 400;
    static constexpr int tableRows = 40;

    explicit Roster(const std::function<void(stGangsterData& gangster, int n)>& shape)
    {
        auto& data = *DataLoader::getInstance();
        for (int id = 1; id <= tableRows; ++id) {
            auto& row = data.gangsterTable[id];
            row.id = id;
            // Cycles through 1 to 4: row 3 gets 4, row 4 gets 1.
            row.startRarity = 1 + id % 4;
            row.atk = row.health = row.special = 100 + id;
            row.powerRate = 1.5f;
        }
        data.toolTable[1].id = 1;
        auto& medal = data.medalTable[1];
        medal.id = 1;
        medal.medalType = 1;
        medal.startRarity = 1;
        medal.endRarity = 5;
        for (auto& spread : medal.offsetValues)
            spread.set(10);
        data.areaTable[1].seq = 1;
        data.areaTable[1].cool = 60;
        DataLoader::maxAreaKey = 1;
        data.questTable[1].seq = 1;

        auto& user = *UserDataManager::getInstance();
        user.setSavePath(folder.path());
        user.initValue();
        user.endServerSelect(5);
        user.loadUserData();
        // Tops up whatever loading left in the roster; gangsters already there are neither shaped
        // nor given a medal. Row numbers start at 1 and repeat: n = 39 takes row 40, n = 40 row 1.
        for (int n = static_cast<int>(UserDataManager::mapGangsterData.size()); n < rosterSize; ++n) {
            auto* gangster = user.addGangsterData(&data.gangsterTable[1 + n % tableRows]);
            shape(*gangster, n);
            auto* worn = user.addMedalData(&medal, 0, true);
            gangster->medals[0] = worn;
            (*gangster->medalDictionary)[worn->uidText] = engine::ValueMap{{"id", 1}, {"rarity", worn->grade}};
        }
        // Lets the saves queued by this setup finish before anything is measured.
        UserDataManager::waitForSaves();
    }

    test::TemporaryFolder folder;
};

} // namespace bench
