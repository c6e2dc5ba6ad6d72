#include "app/MainScene.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/render/TileMap.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;

bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning();
}

/// A dozen gangsters of the table, as the opponent of a league fight or a guild-war defender fields them.
std::vector<stMatchPlayer> opponents()
{
    std::vector<stMatchPlayer> team;
    for (const auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        if (team.size() == 12)
            break;
        stMatchPlayer entry;
        entry.id = id;
        entry.r = 1;
        entry.p = static_cast<int>(team.size()) % 3;
        team.push_back(entry);
    }
    return team;
}

/// The first map of the fight's ground.
engine::TileMap* groundMap()
{
    for (const engine::Ref<engine::Node>& layer : ActionLayer::layer->getCameraNode()->getChildren())
        for (const engine::Ref<engine::Node>& tile : layer->getChildren())
            if (auto* map = dynamic_cast<engine::TileMap*>(tile.get()))
                return map;
    return nullptr;
}

/// Tiles that no fighter should stand on: the turf map's houses and water, the road sheet's water.
const std::set<std::uint32_t>& unwalkable(const std::string& sheet)
{
    static const std::set<std::uint32_t> turf{3, 4, 5};
    static const std::set<std::uint32_t> road{6};
    return sheet == "map" ? turf : road;
}

} // namespace

TEST(TiledFights, TheGroupWarAndRealTimeFightsFillTheScreenAndEveryStreetRunsOnGround)
{
    GameDriver game;
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    game.advance(1);
    const float listTop = GameMaster::getInstance()->getListPos().y;
    FightTeams::vMatchPlayer = opponents();
    stWarWave defender;
    defender.gster = opponents();
    FightTeams::vWarWave = {defender};

    struct Fight {
        const char* name;
        std::function<void()> start;
        std::function<void()> end;
        const char* sheet;
    };
    const Fight fights[] = {
        {"group", [] { ActionLayer::layer->startGroup(); }, [] { ActionLayer::layer->startGroupComplete(); }, "map"},
        {"war", [] { ActionLayer::layer->startWar(DataLoader::getInstance()->warRegionList.front()); },
         [] { ActionLayer::layer->startWarComplete(); }, "road"},
        {"real-time", [] { ActionLayer::layer->startReal(1); }, [] { ActionLayer::layer->startRealComplete(); },
         "road"},
    };
    for (const Fight& fight : fights) {
        SCOPED_TRACE(fight.name);
        fight.start();
        game.advance(4);
        ASSERT_GE(ActionLayer::gameMode, battleMode::group);
        EXPECT_FLOAT_EQ(ActionLayer::layer->convertToWorldSpace({}).y, 0) << "the fight fills the screen";
        engine::TileMap* map = groundMap();
        ASSERT_NE(map, nullptr);
        const engine::Size tiles = map->getMapSize();
        const float tileHeight = map->getTileSize().height * map->getScale();
        const float mapHeight = tiles.height * tileHeight;
        EXPECT_NEAR(mapHeight, engine::Director::getInstance()->getVisibleSize().height, 1);
        for (int street = 0; street < ActionLayer::layer->getStreetCount(); ++street) {
            const float y = AObject::getObjectPosY(street);
            const int row = static_cast<int>(std::floor((mapHeight - y) / tileHeight));
            for (int column = 0; column < static_cast<int>(tiles.width); ++column)
                EXPECT_FALSE(unwalkable(fight.sheet).contains(map->getTile("ground", column, row)))
                    << "street " << street << " at y " << y << " crosses tile " << column << "," << row;
        }
        game.savePicture(std::string("battle-tiled-") + fight.name);
        fight.end();
        game.advance(3);
        EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
        EXPECT_FLOAT_EQ(ActionLayer::layer->convertToWorldSpace({}).y, listTop) << "the rounds stand in their band";
    }
}
