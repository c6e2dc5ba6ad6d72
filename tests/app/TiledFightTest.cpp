/*
 * Starts the group, war and real-time fights on each screen shape and compares the streets the
 * fighters use with the tiles drawn beneath them. The helpers field the opposing teams, find the
 * ground map in the running scene and read the blocked tiles from a map file. A new game is
 * started for each shape, and the three fights run in it one after the other. Each must therefore
 * hand the screen back to the rounds before the next can start.
 */
#include "app/MainScene.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/files/Files.h"
#include "engine/render/TileMap.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;

using test::onMainScene;

/// A dozen gangsters of the table, as the opponent of a league fight or a guild-war defender fields them.
std::vector<stMatchPlayer> opponents()
{
    // Follows the order of the table and stops at twelve. A shorter table would give a smaller
    // team.
    std::vector<stMatchPlayer> team;
    for (const auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        if (team.size() == 12)
            break;
        stMatchPlayer entry;
        entry.id = id;
        entry.r = 1;
        // The size before the entry is added serves as its index, so p runs 0, 1, 2, 0 and so on,
        // and twelve entries put four on each value.
        entry.p = static_cast<int>(team.size()) % 3;
        team.push_back(entry);
    }
    return team;
}

/// The first map of the fight's ground.
engine::TileMap* groundMap()
{
    // Looks exactly two levels below the camera node and returns the first map in child order. The
    // scene keeps ownership, so the pointer is good only while the fight's ground stands.
    for (const engine::Ref<engine::Node>& layer : ActionLayer::layer->getCameraNode()->getChildren())
        for (const engine::Ref<engine::Node>& tile : layer->getChildren())
            if (auto* map = dynamic_cast<engine::TileMap*>(tile.get()))
                return map;
    return nullptr;
}

/// The tiles of a map's tile set that no fighter should stand on, such as water and houses, as global ids.
std::set<std::uint32_t> blockedTiles(const std::string& mapFile)
{
    // A file that cannot be read gives an empty set, with which every tile would pass. The caller
    // therefore asserts that the set is not empty.
    const std::string text = engine::files::read(mapFile).value_or("");
    std::set<std::uint32_t> ids;
    // Matches the tile element only when it is written exactly like this, with the id before the
    // type and nothing after it.
    const std::regex blocked(R"re(<tile id="(\d+)" type="blocked"/>)re");
    // The iterator refers to the text and the pattern without copying them, so both are named
    // locals. Ids in a tile set count from 0 while the map's global ids start at 1 for its first
    // set, since 0 means an empty cell: tile 5 in the file is 6 in the map.
    for (auto match = std::sregex_iterator(text.begin(), text.end(), blocked); match != std::sregex_iterator(); ++match)
        ids.insert(static_cast<std::uint32_t>(std::stoul((*match)[1])) + 1);
    return ids;
}

} // namespace

/// Each full-screen fight on a tiled map, on each screen shape: the map fills the height, every street runs on open
/// ground with nothing standing in its way, and the main scene's quick button and hints stay out of the fight.
TEST(TiledFights, TheGroupWarAndRealTimeFightsFillTheScreenAndEveryStreetRunsOnGround)
{
    struct Fight {
        const char* name;
        std::function<void()> start;
        std::function<void()> end;
        /// A map that uses the fight's tile set.
        const char* mapFile;
    };
    // The lambdas read ActionLayer::layer when they are called and not here. This matters because
    // the table is built before any game has started and is used again with each new one.
    const Fight fights[] = {
        {"group", [] { ActionLayer::layer->startGroup(); }, [] { ActionLayer::layer->startGroupComplete(); },
         "tiled/map.tmx"},
        {"war", [] { ActionLayer::layer->startWar(DataLoader::getInstance()->warRegionList.front()); },
         [] { ActionLayer::layer->startWarComplete(); }, "tiled/road.tmx"},
        {"real-time", [] { ActionLayer::layer->startReal(1); }, [] { ActionLayer::layer->startRealComplete(); },
         "tiled/silmido.tmx"},
    };
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame);
        ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
        game.advance(1);
        // The height at which the rounds stand, kept to check that the action layer returns there
        // after each fight.
        const float listTop = GameMaster::getInstance()->getListPos().y;
        // Both teams have to be in place before a fight starts, and they can be filled only now,
        // because they come from the table of the loaded game.
        FightTeams::vMatchPlayer = opponents();
        stWarWave defender;
        defender.gster = opponents();
        FightTeams::vWarWave = {defender};
        ASSERT_NE(game.find("quickButton"), nullptr);
        EXPECT_NE(game.find("tutorial1"), nullptr) << "a new player's first hint stands over the rounds";
        const engine::Node* support = game.find("supportPanel");
        ASSERT_NE(support, nullptr);
        // Measured before the first fight, so each return is compared with the original place and
        // a small shift cannot add up unnoticed.
        const engine::Rect supportHome = test::screenBox(support);
        for (const Fight& fight : fights) {
            SCOPED_TRACE(fight.name);
            fight.start();
            game.advance(4);
            ASSERT_GE(ActionLayer::gameMode, battleMode::group);
            EXPECT_FLOAT_EQ(ActionLayer::layer->convertToWorldSpace({}).y, 0) << "the fight fills the screen";
            EXPECT_EQ(game.find("quickButton"), nullptr);
            EXPECT_EQ(game.find("tutorial1"), nullptr);
            engine::TileMap* map = groundMap();
            ASSERT_NE(map, nullptr);
            const std::set<std::uint32_t> blocked = blockedTiles(fight.mapFile);
            ASSERT_FALSE(blocked.empty());
            const engine::Size tiles = map->getMapSize();
            const float tileHeight = map->getTileSize().height * map->getScale();
            const float mapHeight = tiles.height * tileHeight;
            // One unit of tolerance leaves room for rounding in the map's scale.
            EXPECT_NEAR(mapHeight, engine::Director::getInstance()->getVisibleSize().height, 1);
            for (int street = 0; street < ActionLayer::layer->getStreetCount(); ++street) {
                const float y = AObject::getObjectPosY(street);
                // Heights count up from the bottom but map rows count down from the top, hence the
                // subtraction. With a map 1000 high and tiles of 50, a street at 320 lies 680
                // below the top, and 680 / 50 = 13.6 gives row 13.
                const int row = static_cast<int>(std::floor((mapHeight - y) / tileHeight));
                for (int column = 0; column < static_cast<int>(tiles.width); ++column) {
                    EXPECT_FALSE(blocked.contains(map->getTile("ground", column, row)))
                        << "street " << street << " at y " << y << " crosses tile " << column << "," << row;
                    // Things lie on a layer of their own, where 0 is an empty cell. Open ground
                    // alone is not enough: the whole row has to be empty here too.
                    EXPECT_EQ(map->getTile("things", column, row), 0u)
                        << "street " << street << " at y " << y << " runs into a thing at " << column << "," << row;
                }
            }
            game.savePicture(std::string("battle-tiled-") + fight.name + "-" + shape.name);
            fight.end();
            // Gives the scene time to return to the rounds before the checks, which the next fight
            // in the table also relies on.
            game.advance(3);
            EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
            EXPECT_FLOAT_EQ(ActionLayer::layer->convertToWorldSpace({}).y, listTop) << "the rounds stand in their band";
            EXPECT_NE(game.find("quickButton"), nullptr) << "the quick button is back with the rounds";
            EXPECT_EQ(test::screenBox(support), supportHome) << "the support call is back in its place on the street";
            game.savePicture(std::string("battle-tiled-") + fight.name + "-" + shape.name + "-after");
        }
    }
}
