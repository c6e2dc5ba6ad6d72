#pragma once

#include "BattleWorld.h"
#include "battle/AObject.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <deque>
#include <vector>

/// The first fight's searcher and enemies, placed by hand on rows of their own.
struct Field {
    BattleWorld world;
    AObject* searcher = nullptr;
    std::vector<AObject*> enemies;
    std::deque<stGangster> rows;

    explicit Field(std::size_t count)
    {
        searcher = AObject::objects[0].front().get();
        searcher->setPosition(0, 80);
        searcher->setTargetPos({100, 80});
        searcher->getTargetDistance();
        while (AObject::objects[1].size() < count) {
            stGangsterData* record = AObject::allocRecord();
            *record = *searcher->getData();
            AObject::allocObject(record, 1);
        }
        for (std::size_t i = 0; i < AObject::objects[1].size(); ++i) {
            AObject* enemy = AObject::objects[1][i].get();
            if (i >= count) {
                enemy->setHp(0);
                continue;
            }
            if (enemy->getMaxHp() <= 0)
                enemy->setMaxHp(100);
            enemy->setHp(enemy->getMaxHp());
            enemy->SetInitialState(UnitState::STATE_IDLE);
            enemies.push_back(enemy);
        }
        searcher->setTarget(enemies.front());
    }

    /// Puts an enemy at a distance ahead (negative: behind) with a table range, a crowd marker and a boss marker.
    void place(std::size_t index, float x, float tableRange, int wideSkill = 0, bool boss = false)
    {
        AObject* enemy = enemies[index];
        rows.push_back(*enemy->getGangster());
        rows.back().range = tableRange * 70;
        rows.back().wideSkill = wideSkill;
        enemy->getData()->row = &rows.back();
        enemy->getData()->beBossPlain = boss ? bossMarker : 0;
        enemy->dataSet(enemy->getData());
        enemy->setPosition(x, 80);
    }
};
