#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "league/BottomPvPLegendLayer.h"
#include "league/BottomPvPRankLayer.h"
#include "league/MainBottomPvPLayer.h"
#include "net/wire/Envelope.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/support/HttpPeer.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float replyLimit = 15;
/// The height of the league tab's list middle, where a card's buttons take a tap.
constexpr float listMiddle = 450;

/// Another player of the world, speaking the server's protocol: reborn at a best round with lifetime marks, and
/// ranked in the PvP league by a won fight against the ladder's top rival, whose place it takes.
void rankedRival(int port, const std::string& name, int round, double marks)
{
    test::HttpPeer peer(port);
    std::string session;
    const auto ask = [&peer, &session](int number, const Json& body) {
        const test::HttpPeer::Reply raw = peer.post(wire::requestEnvelope(number, session, body).dump());
        return raw.status == 200 ? wire::openReply(raw.body).value_or(Json()) : Json();
    };
    session = ask(wire::loginRequest, Json::object{{"uid", 0}, {"uuid", ""}})["sskey"].string_value();
    ask(4002, Json::object{{"name", name}});
    ask(7028, Json::object{{"mr", round}, {"mark", marks}, {"ms", 0}});
    Json::array squad;
    for (int id = 100010001; id <= 100010005; ++id)
        squad.push_back(Json::object{{"id", std::to_string(id)}, {"e", 10}, {"r", 3}});
    ask(1900, Json::object{{"gster", squad}, {"elite", squad}, {"power", 5000.0}});
    // The ladder's top rival, Crazy Eddie, at the strongest of five steps among twelve rivals.
    constexpr std::int64_t rival = 4 * 12 + 4 + 1;
    ASSERT_EQ(ask(2006, Json::object{{"uid2", rival}, {"rev", 0}})["ret"].int_value(), 1);
    ASSERT_EQ(ask(2007, Json::object{{"ret", 1}, {"uid2", rival}, {"pvpCounting", 1}})["ret"].int_value(), 1);
}

engine::Node* card(int mode)
{
    for (MainBottomPvPLayer::Container* shown : MainBottomPvPLayer::vContainer)
        if (shown->mode == mode)
            return shown->widget;
    return nullptr;
}

struct Row {
    std::string rank;
    std::string name;
    std::string value;
    bool own;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.rank << " " << row.name << " " << row.value << (row.own ? " (own)" : "");
}

std::vector<Row> shownRows()
{
    std::vector<Row> rows;
    for (const auto& row : BottomPvPRankLayer::vContainer)
        if (row->widget->isVisible()) {
            const engine::Color color = row->widget->getColor();
            rows.push_back({row->rank->getString(), row->name->getString(), row->value->getString(),
                            color.r == 255 && color.g == 255 && color.b == 0});
        }
    return rows;
}

} // namespace

TEST(RankingJourney, EveryRankingOpensByTappingWithThePlayersOwnRowInYellow)
{
    test::Player player;
    player.rebirths(1).name("Vinnie").gems(0).round(40);
    for (int id = 100010001; id <= 100010005; ++id)
        player.gangster(id, 30, 3);
    GameDriver game(player, GameDriver::Network::LocalServer);
    UserDataManager::getInstance()->setRenameCount(1);
    int answered = 0;
    const auto counted = [&answered](int, bool ok, const engine::ValueMap&) { answered += ok ? 1 : 0; };
    sendRequest(4002, {{"name", "Vinnie"}}, counted);
    sendRequest(7028, {{"mr", 90}, {"mark", 500000.0}, {"ms", 0}}, counted);
    ASSERT_TRUE(game.advanceUntil([&answered] { return answered == 2; }, replyLimit));
    // The rivals join the player's world.
    rankedRival(game.httpPort(), "Nicky", 150, 2'000'000);
    rankedRival(game.httpPort(), "Sal", 60, 100'000);

    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    game.tap(card(leagueMode::pvp)->child("descPlace/rankButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPRankLayer::layer != nullptr; }, replyLimit));
    game.advance(0.5f);

    struct Page {
        const char* tap;
        int mainTab;
        int subTab;
        std::vector<Row> rows;
        const char* picture;
    };
    // Nicky and Sal each beat the ladder's top rival, who now stands third above the other eleven. The player has
    // fought no league fight: unranked there, yet in the list around the player, below the last rival.
    const std::vector<Page> pages{
        {nullptr, 0, 3, {{"1", "Nicky", "1W 0L", false}, {"2", "Sal", "1W 0L", false}}, "league-ranking"},
        {"topMenu/menu5", 0, 4, {{"-", "Vinnie", "0W 0L", true}}, "league-ranking-around"},
        {"topMenu/menu2",
         1,
         3,
         {{"1", "Nicky", "2,000K", false}, {"2", "Vinnie", "500K", true}, {"3", "Sal", "100K", false}},
         "league-ranking-marks"},
        {"topMenu/menu3",
         2,
         3,
         {{"1", "Nicky", "150", false}, {"2", "Vinnie", "90", true}, {"3", "Sal", "60", false}},
         "league-ranking-rounds"},
        {"topMenu/menu5",
         2,
         4,
         {{"1", "Nicky", "150", false}, {"2", "Vinnie", "90", true}, {"3", "Sal", "60", false}},
         "league-ranking-rounds-around"},
    };
    // The league's pages hold the rivals too: the top page, fourteen rows, begins with the rows named; the page
    // around the player, from the tenth place above the player's, ends with them.
    const auto leaguePart = [](const Page& page, const std::vector<Row>& shown) {
        if (page.mainTab != 0 || shown.size() != (page.subTab == 3 ? 14U : 11U))
            return shown;
        return page.subTab == 3 ? std::vector<Row>(shown.begin(), shown.begin() + 2)
                                : std::vector<Row>(shown.end() - 1, shown.end());
    };
    for (const Page& page : pages) {
        if (page.tap)
            game.tap(page.tap);
        game.advanceUntil([&] { return leaguePart(page, shownRows()) == page.rows; }, replyLimit);
        const std::vector<Row> shown = shownRows();
        EXPECT_EQ(leaguePart(page, shown), page.rows) << page.picture;
        if (page.mainTab == 0 && page.subTab == 3) {
            ASSERT_EQ(shown.size(), 14U);
            EXPECT_EQ(shown[2].name, "Crazy Eddie");
            EXPECT_EQ(shown[13].rank, "14");
        } else if (page.mainTab == 0) {
            ASSERT_EQ(shown.size(), 11U);
            EXPECT_EQ(shown.front().rank, "5");
        }
        EXPECT_EQ(BottomPvPRankLayer::layer->selectedMain(), page.mainTab) << page.picture;
        EXPECT_EQ(BottomPvPRankLayer::layer->selectedSub(), page.subTab) << page.picture;
        // The league's ranking is live; the marks and rounds tell the time left to their end.
        const std::string time = game.text("rankTime");
        EXPECT_EQ(time.rfind("Ranking: ", 0), 0U) << time;
        EXPECT_EQ(time == "Ranking: live", page.mainTab == 0) << time;
        game.savePicture(page.picture);
    }

    // The elite ranking, which nobody has fought in, shows none of the PvP league's rows: its rivals alone.
    game.advance(0.5f);
    game.tap("closeButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPRankLayer::layer == nullptr; }, replyLimit));
    game.tap(card(leagueMode::elite)->child("descPlace/rankButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPRankLayer::layer != nullptr; }, replyLimit));
    game.advanceUntil([] { return shownRows().size() == 12; }, replyLimit);
    game.advance(0.5f);
    EXPECT_EQ(&BottomPvPRankLayer::layer->getLeague(), &leagues::elite);
    const std::vector<Row> elite = shownRows();
    ASSERT_EQ(elite.size(), 12U);
    EXPECT_EQ(elite.front().rank, "1");
    EXPECT_EQ(elite.front().name, "Crazy Eddie");
    EXPECT_TRUE(std::ranges::none_of(elite, [](const Row& row) { return row.name == "Nicky" || row.own; }));
    const engine::Node* noData = game.find("noData", BottomPvPRankLayer::layer);
    EXPECT_TRUE(noData == nullptr || !noData->isVisible());
    game.savePicture("league-ranking-elite-rivals");
    game.tap("closeButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPRankLayer::layer == nullptr; }, replyLimit));

    // Before any season has finished, the player's own seasons are an empty list, with no slider beside it.
    struct Mode {
        int mode;
        const char* picture;
    };
    for (const Mode& mode :
         {Mode{leagueMode::pvp, "league-my-legend-empty"}, Mode{leagueMode::elite, "league-my-legend-empty-elite"},
          Mode{leagueMode::group, "league-my-legend-empty-group"},
          Mode{leagueMode::defence, "defence-my-legend-empty"}}) {
        SCOPED_TRACE(mode.picture);
        ASSERT_NE(card(mode.mode), nullptr);
        // The group card stands below the fold: up into the middle of the list.
        engine::Node* mine = card(mode.mode)->child("descPlace/myButton");
        if (const float below = listMiddle - mine->convertToWorldSpace({}).y; below > 0) {
            game.drag(card(leagueMode::pvp)->getParent(), {0, below}, 0.5f);
            game.advance(1);
        }
        game.tap(mine);
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPLegendLayer::layer && BottomPvPLegendLayer::layer->isRunning(); }, replyLimit));
        game.advance(0.5f);
        EXPECT_TRUE(game.find("noData", BottomPvPLegendLayer::layer)->isVisible());
        const engine::Node* list = game.find("scrollNode", BottomPvPLegendLayer::layer);
        ASSERT_NE(list, nullptr);
        const auto* slider = list->findChild<engine::Slider>("slider");
        ASSERT_NE(slider, nullptr);
        EXPECT_FALSE(slider->isVisible());
        game.savePicture(mode.picture);
        game.tap("closeButton");
        ASSERT_TRUE(game.advanceUntil([] { return BottomPvPLegendLayer::layer == nullptr; }, replyLimit));
    }
}
