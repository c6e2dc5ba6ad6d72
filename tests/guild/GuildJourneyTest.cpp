/*
 * Plays a guild's life through the game's own screens against a local server: founding, searching,
 * joining, managing members, changing settings, rankings, re-founding and the guild's chat room. A
 * journey usually starts with openTheList, founds or joins a guild, and then taps its way through
 * popups whose static layer pointers tell which screen is open. Other players are ChatPeers that
 * act over HTTP or speak in the chat, and some states are written straight into the server's
 * database, which the game sees once it asks the server again. Results are read from widget texts,
 * from the messages' text keys and from guildSummary in MainScene. Since answers arrive after the
 * tap, waits run on advanceUntil up to replyLimit.
 */
#include "GuildSteps.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "guild/BottomChatPopup.h"
#include "guild/GuildBanSettingPopup.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildMarkSelectPopup.h"
#include "guild/GuildOthersPopup.h"
#include "guild/GuildRankPopup.h"
#include "guild/GuildReorganizationPopup.h"
#include "guild/GuildReqListPopup.h"
#include "guild/GuildSettingPopup.h"
#include "guild/GuildUserListPopup.h"
#include "guild/GuildUserRankPopup.h"
#include "net/ANetManager.h"
#include "server/Database.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/Naming.h"
#include "tests/support/ChatPeer.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace guildsteps;
using test::GameDriver;

namespace {

constexpr int nameFreeRequest = 7015;
constexpr int wireOffset = 35007;

// Counts how often the server heard a request, under its plain number or raised by wireOffset: for
// 7015 both 7015 and 42022 count. A result of 0 shows that the game turned something down by
// itself, without asking the server.
int heard(const GameDriver& game, int number)
{
    const auto requests = game.requestsHeard();
    return static_cast<int>(std::ranges::count_if(requests, [number](const auto& request) {
        return request.first == number || request.first == number + wireOffset;
    }));
}

/// Writes into the local server's own records, as what happens elsewhere in its world would.
void onTheServer(GameDriver& game, const std::string& statement, const std::vector<server::SqlValue>& values)
{
    // Opens the server's database file from the test and runs the statement in one transaction.
    // The running game is not told: its own copies stay as they were until a screen asks the
    // server again, so a caller has to reopen the lobby or open a list afterwards.
    server::Database db(game.folder() / "server" / "server.sqlite");
    db.transaction([&] { db.execute(statement, values); });
}

// Compares red, green and blue exactly and leaves the alpha out. The lighter yellow of the
// player's own chat lines, with 119 in blue, does not pass.
bool isYellow(engine::Color colour)
{
    return colour.r == 255 && colour.g == 255 && colour.b == 0;
}

/// Closes the lobby and opens it again with the guild button, which asks the server for the guild anew.
void reopenTheLobby(GameDriver& game)
{
    game.tap(game.find("closeButton", GuildLobbyPopup::layer));
    // The layer must be gone before the button is tapped. Otherwise the wait below would be
    // satisfied by the old lobby at once, and the test would go on with the old values.
    ASSERT_EQ(GuildLobbyPopup::layer, nullptr);
    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
}

// Finds a row by the guild's exact name and passes over hidden rows, whatever guild they hold.
// Null means that no shown row has the name, which lets a wait use the lookup itself as its
// condition.
GuildRow* rowNamed(GuildListPopup::RowList& list, std::string_view name)
{
    for (const auto& row : list.getRows())
        if (row->widget->isVisible() && row->guild.gname == name)
            return row.get();
    return nullptr;
}

} // namespace

// The name has to pass two checks before the guild can be founded: a rule that the game applies
// itself, and the server's word that the name is free. The journey meets each refusal in turn
// before it gets through.
TEST(GuildJourney, APlayerFoundsAGuildWithANameTheServerFreedAndTheChosenEmblem)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    GuildListPopup& list = *GuildListPopup::layer;
    EXPECT_EQ(list.currentTab(), GuildListPopup::tabCreate);
    game.savePicture("guild-create-en");

    // No name has been checked yet, so creating is stopped with a message instead of a request.
    game.tap("createButton");
    EXPECT_EQ(message(game), text("#NickFirstCheck"));
    game.tap("okButton");

    auto* name = dynamic_cast<engine::TextField*>(game.find("inputName"));
    ASSERT_NE(name, nullptr);
    game.tap("inputName");
    game.type("abc");
    game.tap("checkButton");
    EXPECT_EQ(message(game), text("#NickSmallText"));
    EXPECT_EQ(heard(game, nameFreeRequest), 0) << "a name the rule refuses is not asked of the server";
    game.tap("okButton");

    game.tap("inputName");
    // The refused letters are still in the field and would end up in the new name.
    clearField(name);
    game.type("Dock Kings");
    game.tap("checkButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#GuildNameOK"));
    // This name passes the game's own rule, so the server is asked exactly once.
    EXPECT_EQ(heard(game, nameFreeRequest), 1);
    game.tap("okButton");
    EXPECT_TRUE(list.creation().nameConfirmed());

    game.tap("selectButton");
    ASSERT_NE(GuildMarkSelectPopup::layer, nullptr);
    game.tap(game.find("back3", GuildMarkSelectPopup::layer));
    // The dragging scrolls the emblems so that mark45, further down the list, can be tapped.
    game.drag("mark1", {0, 600});
    game.advance(0.5f);
    game.tap(game.find("mark45", GuildMarkSelectPopup::layer));
    game.savePicture("guild-emblem-en");
    game.tap(game.find("selectButton", GuildMarkSelectPopup::layer));
    // Widgets are numbered from 1 and the stored indices from 0: back3 gives 2 and mark45 gives
    // 44.
    EXPECT_EQ(GuildMarkSelectPopup::markBackIndex, 2);
    EXPECT_EQ(GuildMarkSelectPopup::markIconIndex, 44);

    game.tap("createButton");
    // A successful founding leads straight to the lobby, and the list popup goes away with it.
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(1);
    EXPECT_EQ(GuildListPopup::layer, nullptr);
    const GuildSummary& guild = MainScene::layer->guildSummary;
    EXPECT_EQ(guild.grade, 1);
    EXPECT_EQ(guild.info.markBack, 2) << "the server keeps the emblem that the request carried";
    EXPECT_EQ(guild.info.markIcon, 44);
    EXPECT_EQ(game.text("count"), "1/50");
    // The lookup is confined to the lobby's main part, as other rows and panels have a widget
    // called name too.
    EXPECT_EQ(game.text("name", game.find("main")), "Dock Kings");
    // The label may hold more than the grade's name, so the test searches for the name within it.
    EXPECT_NE(game.text("grade").find(text("#GuildGrade_1")), std::string::npos);
    game.savePicture("guild-lobby-en");

    // The guild button now opens the lobby again.
    game.tap("closeButton");
    EXPECT_EQ(GuildLobbyPopup::layer, nullptr);
    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
}

TEST(GuildJourney, APlayerBrowsesSearchesAsksAManualGuildAndJoinsAnOpenOne)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Sonny");
    GuildListPopup& list = *GuildListPopup::layer;

    game.tap("topMenu/menu2");
    ASSERT_TRUE(game.advanceUntil([&] { return !GuildListPopup::Page2::vGuildInfo.empty(); }, replyLimit));
    game.advance(0.5f);
    // The list is static and the name is a reference to it, so it shows whatever the last answer
    // put there. Greatest power must come first.
    const auto& strongest = GuildListPopup::Page2::vGuildInfo;
    ASSERT_GE(strongest.size(), 10u);
    EXPECT_TRUE(std::ranges::is_sorted(strongest, std::ranges::greater{}, &stGuildInfo::power));
    EXPECT_EQ(game.text("page"), "1/1");
    game.savePicture("guild-browse-en");
    // The kind of list and the page shown are awaited together, so the test goes on when the first
    // page of the other kind is up and not merely when the tab was tapped.
    game.tap("menu5");
    ASSERT_TRUE(
        game.advanceUntil([&] { return list.browsing().listType == 1 && list.browsing().shownPage == 1; }, replyLimit));

    game.tap("topMenu/menu3");
    game.tap("input");
    // Part of a name in small letters is enough: "lantern" has to find "Red Lanterns", and
    // "harbor" has to find "Harbor Rats".
    game.type("lantern");
    game.tap("searchButton");
    ASSERT_TRUE(game.advanceUntil([&] { return rowNamed(list.searching(), "Red Lanterns") != nullptr; }, replyLimit));
    GuildRow* manual = rowNamed(list.searching(), "Red Lanterns");
    EXPECT_EQ(game.text("joinLabel", manual->widget), text("#ReqJoin"));
    // This guild takes requests, so joining leads to no lobby. The button goes dead once the
    // request is in, its label changes, and the summary remembers the guild as asked.
    game.tap(manual->joinButton);
    ASSERT_TRUE(game.advanceUntil([&] { return !manual->joinButton->isEnabled(); }, replyLimit));
    EXPECT_EQ(game.text("joinLabel", manual->widget), text("#ReqComplete"));
    EXPECT_TRUE(MainScene::layer->guildSummary.asked(manual->guild.guid));
    game.savePicture("guild-search-en");

    auto* field = dynamic_cast<engine::TextField*>(game.find("input"));
    game.tap("input");
    // The field still holds the first search, so it is cleared before the next word is typed.
    clearField(field);
    game.type("harbor");
    game.tap("searchButton");
    ASSERT_TRUE(game.advanceUntil([&] { return rowNamed(list.searching(), "Harbor Rats") != nullptr; }, replyLimit));
    GuildRow* open = rowNamed(list.searching(), "Harbor Rats");
    EXPECT_EQ(game.text("joinLabel", open->widget), text("#AutoJoin"));
    // An open guild takes the player at once. The message comes first, and the lobby opens after
    // it has been confirmed.
    game.tap(open->joinButton);
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#GuildJoinRet_OK"));
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(1);
    EXPECT_EQ(game.text("name", game.find("main")), "Harbor Rats");
    // A newcomer starts with grade 5; the founder of a guild has grade 1.
    EXPECT_EQ(MainScene::layer->guildSummary.grade, 5);
    EXPECT_NE(game.text("grade").find(text("#GuildGrade_5")), std::string::npos);
    game.savePicture("guild-lobby-joined-en");

    // The guild's chat room takes the new member.
    game.tap("closeButton");
    game.tap("chatButton");
    ASSERT_TRUE(
        game.advanceUntil([] { return BottomChatPopup::layer && BottomChatPopup::layer->isShown(); }, replyLimit));
    game.tap("menu2");
    EXPECT_EQ(BottomChatPopup::layer->getChannel(), BottomChatPopup::guildChannel);
    game.tap("keyboardButton");
    // The line break at the end sends the line. The wait then looks through the whole guild
    // channel, since the line need not be the only one there.
    game.type("Hello crew\n");
    ASSERT_TRUE(game.advanceUntil(
        [] {
            const auto& rows = BottomChatPopup::layer->rowsOf(BottomChatPopup::guildChannel);
            return std::ranges::any_of(rows, [](const auto& row) { return row->msg->getString() == "Hello crew"; });
        },
        replyLimit));
    game.back();
    game.advance(0.5f);
    game.savePicture("guild-chat-en");
}

/// Joins the strongest open guild in each frame, leaving pictures of the list and the lobby. The language is the
/// device's, which a process takes once; each language has a test of its own.
static void joinInEachFrame(GameDriver::Speaks language, const std::string& code)
{
    const engine::Size frames[] = {{768, 1024}, {1080, 2340}};
    // Each pass builds a GameDriver of its own, which is destroyed at the end of the loop body, so
    // the player starts without a guild in both frames.
    for (const engine::Size frame : frames) {
        const std::string suffix = code + "-" + std::to_string(static_cast<int>(frame.width)) + "x" +
                                   std::to_string(static_cast<int>(frame.height));
        GameDriver game(frame, language, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        UserDataManager::getInstance()->rebirth.set(1);
        openTheList(game, "Nico");
        game.tap("topMenu/menu2");
        ASSERT_TRUE(game.advanceUntil([] { return !GuildListPopup::Page2::vGuildInfo.empty(); }, replyLimit));
        game.advance(0.5f);
        game.savePicture("guild-browse-" + suffix);
        // The guild has to be among the rows shown without any scrolling or search. The suffix in
        // the message tells which frame failed.
        GuildRow* open = rowNamed(GuildListPopup::layer->browsing(), "Corner Kings");
        ASSERT_NE(open, nullptr) << suffix;
        EXPECT_EQ(game.text("joinLabel", open->widget), text("#AutoJoin"));
        game.tap(open->joinButton);
        ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
        game.tap("okButton");
        ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
        game.advance(1);
        EXPECT_NE(game.text("grade").find(text("#GuildGrade_5")), std::string::npos);
        game.savePicture("guild-lobby-" + suffix);
    }
}

/// The guild's rankings and its re-founding in each frame, in the device's language, leaving a picture of each.
static void rankingsInEachFrame(GameDriver::Speaks language, const std::string& code)
{
    const engine::Size frames[] = {{768, 1024}, {1080, 2340}};
    for (const engine::Size frame : frames) {
        const std::string suffix = code + "-" + std::to_string(static_cast<int>(frame.width)) + "x" +
                                   std::to_string(static_cast<int>(frame.height));
        // Names the language and frame in every failure reported during this pass, including those
        // raised inside the helpers.
        SCOPED_TRACE(suffix);
        GameDriver game(frame, language, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        UserDataManager::getInstance()->rebirth.set(1);
        openTheList(game, "Nico");
        foundGuild(game, "Dock Kings");
        game.tap("button3");
        // The lobby has a button3 of its own, the one that opened this menu, so the second tap is
        // confined to the menu's layer.
        game.tap(game.find("button3", GuildOthersPopup::layer));
        ASSERT_TRUE(game.advanceUntil([] { return GuildRankPopup::layer && !GuildRankPopup::layer->getRows().empty(); },
                                      replyLimit));
        game.advance(0.5f);
        game.savePicture("guild-ranking-" + suffix);
        game.tap(game.find("closeButton", GuildRankPopup::layer));
        game.tap(game.find("button6", GuildOthersPopup::layer));
        // The popup can be up before its contents are. Its countValue is awaited as well, so that
        // the picture is taken of a filled form.
        ASSERT_TRUE(game.advanceUntil(
            [&] { return GuildReorganizationPopup::layer && game.find("countValue", GuildReorganizationPopup::layer); },
            replyLimit));
        game.advance(0.5f);
        game.savePicture("guild-reorganization-" + suffix);
        // The popups are closed from the top down. The member ranking is opened by a button of the
        // lobby, which lies beneath both of them.
        game.tap(game.find("closeButton", GuildReorganizationPopup::layer));
        game.tap(game.find("closeButton", GuildOthersPopup::layer));
        game.tap("button8");
        ASSERT_TRUE(game.advanceUntil(
            [] { return GuildUserRankPopup::layer && GuildUserRankPopup::layer->getRows().size() == 1; }, replyLimit));
        game.advance(0.5f);
        game.savePicture("guild-member-ranking-" + suffix);
    }
}

TEST(GuildJourney, TheRankingsAndTheReorganizationFitAnOldTabletAndALongPhone)
{
    rankingsInEachFrame(GameDriver::Speaks::English, "en");
}

TEST(GuildJourney, TheRankingsAndTheReorganizationSpeakKorean)
{
    rankingsInEachFrame(GameDriver::Speaks::Korean, "ko");
}

TEST(GuildJourney, TheListAndTheLobbyFitAnOldTabletAndALongPhone)
{
    joinInEachFrame(GameDriver::Speaks::English, "en");
}

TEST(GuildJourney, TheListAndTheLobbySpeakKorean)
{
    joinInEachFrame(GameDriver::Speaks::Korean, "ko");
}

// Checks that the chat server follows a change of membership made elsewhere. Bruno enters the chat
// without a guild, joins over HTTP while he stays connected, and must be heard in the guild's room
// without entering the chat again.
TEST(GuildJourney, APlayerWhoJoinsWhileInTheChatTalksInTheGuildRoomAtOnce)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Tony");
    ANetManager& net = *ANetManager::getInstance();
    const int world = UserDataManager::getInstance()->serverIndex.get();
    const int port = game.httpPort();
    test::ChatPeer bruno(port, "Bruno");
    // The address of the chat depends on the player's world, so the peer is sent to the same one
    // as the game. Otherwise the two would not meet.
    bruno.join(net.serverUrl(ANetManager::mainAddresses + world));
    // Bruno's entry becomes an object once the chat has let him in. Its guid of 0 sets the
    // starting point: he belongs to no guild yet.
    ASSERT_TRUE(game.advanceUntil([&] { return bruno.entry.is_object(); }, replyLimit));
    EXPECT_EQ(bruno.entry["guid"].int_value(), 0);

    // The game founds a guild and opens its room; Bruno, still connected, joins it over HTTP and speaks there.
    game.tap("inputName");
    game.type("Night Shift");
    game.tap("checkButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("okButton");
    game.tap("createButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    const int guid = MainScene::layer->guildSummary.guid;
    game.tap("closeButton");
    game.tap("chatButton");
    ASSERT_TRUE(
        game.advanceUntil([] { return BottomChatPopup::layer && BottomChatPopup::layer->isShown(); }, replyLimit));
    game.tap("menu2");
    // The room must be open before Bruno speaks, since the line is awaited among its rows.
    ASSERT_EQ(BottomChatPopup::layer->getChannel(), BottomChatPopup::guildChannel);

    Json join;
    join["guid"] = guid;
    join["power"] = 900.0;
    test::HttpPeer peer(port);
    // The join goes out in an envelope that carries the session of Bruno's existing connection. A
    // reply that cannot be opened is caught by the assertion before it is read, and a ret of 0
    // means that he is in.
    const auto joined = wire::openReply(peer.post(wire::requestEnvelope(7006, bruno.session, join).dump()).body);
    ASSERT_TRUE(joined);
    EXPECT_EQ((*joined)["ret"].int_value(), 0);
    bruno.say("Made it", 8103);
    ASSERT_TRUE(game.advanceUntil(
        [] {
            const auto& rows = BottomChatPopup::layer->rowsOf(BottomChatPopup::guildChannel);
            return std::ranges::any_of(rows, [](const auto& row) { return row->msg->getString() == "Made it"; });
        },
        replyLimit));
}

// The longest journey here, and each part leans on the one before: Bruno must be deputy before the
// guild can be handed to him, Carla must be barred before the bar can be lifted, and the player
// must have given up the mastership before leaving.
TEST(GuildJourney, AMasterGivesAGradeRemovesAMemberWithABarHandsTheGuildOverAndLeaves)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    foundGuild(game, "Harbor Kings");
    const int guid = MainScene::layer->guildSummary.guid;
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    test::ChatPeer carla(game.httpPort(), "Carla");
    Json join;
    join["guid"] = guid;
    join["power"] = 900.0;
    // The answer 0 means joined at once. The same join body is sent again for Carla later, where
    // it first has to be refused and then accepted.
    ASSERT_EQ(otherRequest(game, bruno, 7006, join), 0);
    ASSERT_EQ(otherRequest(game, carla, 7006, join), 0);

    game.tap("button1");
    ASSERT_TRUE(game.advanceUntil([] { return GuildUserListPopup::layer && !GuildUserListPopup::vGuildUser.empty(); },
                                  replyLimit));
    game.advance(0.5f);
    ASSERT_EQ(GuildUserListPopup::layer->getRows().size(), 3u);
    EXPECT_EQ(game.text("userCnt"), "3/50");
    EXPECT_EQ(GuildUserListPopup::layer->gradeCounter(5), 2);
    // The member list of the moment: it is built again each time it opens.
    const auto rowOf = [](std::string_view name) {
        for (const auto& row : GuildUserListPopup::layer->getRows())
            if (row->member.name == name)
                return row.get();
        return static_cast<GuildUserListPopup::Container*>(nullptr);
    };
    GuildUserListPopup::Container* own = rowOf("Vito");
    ASSERT_NE(own, nullptr);
    // In the player's own row this button hands the guild over instead of changing a grade. That
    // needs a deputy, so the first try ends in #HachaFail.
    EXPECT_EQ(game.text("label", game.find("modButton", own->widget)), text("#Hacha"));
    game.tap(game.find("modButton", own->widget));
    EXPECT_EQ(message(game), text("#HachaFail")) << "no deputy yet";
    game.tap("okButton");

    GuildUserListPopup::Container* second = rowOf("Bruno");
    // Bruno joined without telling his leader: a portrait still stands in his box.
    EXPECT_EQ(second->member.maingster, 0);
    const auto* portrait = dynamic_cast<engine::ImageView*>(game.find("icon", second->widget));
    ASSERT_NE(portrait, nullptr);
    EXPECT_NE(portrait->getTextureName(), "portrait_back.png");
    EXPECT_FALSE(portrait->getTextureName().empty());
    game.tap(game.find("modButton", second->widget));
    game.tap(game.find("gradeButton_2", second->widget));
    // The row stays in place while its member changes, so the same pointer serves for the wait and
    // for the checks after it.
    ASSERT_TRUE(game.advanceUntil([&] { return second->member.grade == 2; }, replyLimit));
    EXPECT_EQ(game.text("grade", second->widget), text("#GuildGrade_2"));
    EXPECT_EQ(GuildUserListPopup::layer->gradeCounter(2), 1);
    game.savePicture("guild-members-en");
    game.tap("sortMenuButton");
    game.tap("sortButton_5");
    // A reference to the list's own rows, so it shows the new order after the sort. By name from
    // the largest, Vito stands before Carla and Bruno. The number is the place in the list, so he
    // has 1.
    const auto& sorted = GuildUserListPopup::layer->getRows();
    EXPECT_EQ(sorted.front()->member.name, "Vito") << "names, the largest first";
    EXPECT_EQ(game.text("number", sorted.front()->widget), "1");
    game.tap("sortButton_1");
    EXPECT_EQ(GuildUserListPopup::layer->getRows().front()->member.grade, 1);

    GuildUserListPopup::Container* removed = rowOf("Carla");
    game.tap(game.find("modButton", removed->widget));
    EXPECT_FALSE(dynamic_cast<engine::Button*>(game.find("gradeButton_2", removed->widget))->isEnabled())
        << "the deputy's place is taken";
    // In another member's row this button stands for removal. A popup with several choices opens,
    // and the first one removes the member with a bar, as the refused join below confirms.
    game.tap(game.find("gradeButton_1", removed->widget));
    ASSERT_NE(BottomModalPopup3Layer::layer, nullptr);
    game.tap(game.find("type1Button", BottomModalPopup3Layer::layer));
    // The removed member's row stays in the list, marked as removed, so the pointer can still be
    // used. Only the counter drops, from 3 to 2.
    ASSERT_TRUE(game.advanceUntil([&] { return removed->member.removed; }, replyLimit));
    EXPECT_EQ(game.text("label", game.find("modButton", removed->widget)), text("#HegoEnd"));
    EXPECT_EQ(game.text("userCnt"), "2/50");
    // The server answers this join with 7 where the same body got 0 before. The bar is thus kept
    // on the server, not just in the master's screen.
    EXPECT_EQ(otherRequest(game, carla, 7006, join), 7) << "barred from coming back";

    // The master lifts the bar from the guild menu's list of bars.
    game.tap(game.find("closeButton", GuildUserListPopup::layer));
    game.tap("button3");
    game.tap(game.find("button7", GuildOthersPopup::layer));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildBanSettingPopup::layer && !GuildBanSettingPopup::layer->getRows().empty(); }, replyLimit));
    // The row is used again after the bar was lifted. Like a removed member, a freed one stays
    // listed until the popup closes, with its button dead and a new label.
    const auto& bar = GuildBanSettingPopup::layer->getRows().front();
    EXPECT_EQ(game.text("name", bar->widget), "Carla");
    game.tap(bar->freeButton);
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([&] { return !bar->freeButton->isEnabled(); }, replyLimit));
    EXPECT_EQ(game.text("label", bar->freeButton), text("#FreeEnd"));
    game.savePicture("guild-bars-en");
    EXPECT_EQ(otherRequest(game, carla, 7006, join), 0) << "the way back is open again";
    game.tap(game.find("closeButton", GuildBanSettingPopup::layer));
    // The intro's panel goes with its keyboard, as Return or a tap elsewhere lets the keyboard go.
    game.tap(game.find("button1", GuildOthersPopup::layer));
    engine::Node* intro = game.find("introBack", GuildOthersPopup::layer);
    ASSERT_TRUE(intro && intro->isVisible());
    auto* field = dynamic_cast<engine::TextField*>(game.find("introInput", intro));
    ASSERT_TRUE(field && field->hasKeyboard());
    field->detachKeyboard();
    // The panel does not have to vanish in the same moment as the keyboard, so the game is given a
    // short step to notice.
    game.advance(0.1f);
    EXPECT_FALSE(intro->isVisible());
    game.tap(game.find("closeButton", GuildOthersPopup::layer));
    game.tap("button1");
    // Carla is back, so the wait is for three rows and not just for any filled list.
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildUserListPopup::layer && GuildUserListPopup::layer->getRows().size() == 3; }, replyLimit));
    game.advance(0.5f);
    // The rows of the earlier list went with it when it closed, so the player's own row has to be
    // looked up again.
    own = rowOf("Vito");

    game.tap(game.find("modButton", own->widget));
    // With Bruno as deputy the same button now asks a question instead of reporting a failure.
    EXPECT_EQ(message(game), text("#HachaQ"));
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#HachaSucc"));
    // The two change places: the former master becomes deputy and the former deputy is named as
    // master. The summary has this before the message is confirmed.
    EXPECT_EQ(MainScene::layer->guildSummary.grade, 2);
    EXPECT_EQ(MainScene::layer->guildSummary.info.master_name, "Bruno");
    game.tap("okButton");
    EXPECT_EQ(GuildUserListPopup::layer, nullptr) << "the message closes the list";

    // Now a deputy, the player leaves: out at once, and the lobby goes with the message.
    game.advance(0.5f);
    game.tap("button3");
    ASSERT_NE(GuildOthersPopup::layer, nullptr);
    EXPECT_FALSE(dynamic_cast<engine::Button*>(game.find("button4", GuildOthersPopup::layer))->isEnabled())
        << "the settings are the master's";
    game.savePicture("guild-menu-en");
    game.tap(game.find("button2", GuildOthersPopup::layer));
    EXPECT_EQ(message(game), text("#GuildLeaveQuestion"));
    game.tap("yesButton");
    // The wait is for the guild to be gone from the summary, before the message is confirmed.
    // Leaving thus takes effect with the answer, and okButton only clears the screens away.
    ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer->guildSummary.guid == 0; }, replyLimit));
    EXPECT_EQ(message(game), text("#GuildLeave"));
    const GuildSummary& guild = MainScene::layer->guildSummary;
    // The bonuses come from the guild's buildings, so a player without a guild must not keep any
    // of them.
    EXPECT_TRUE(std::ranges::all_of(guild.buildingBonus, [](int bonus) { return bonus == 0; }));
    game.tap("okButton");
    EXPECT_EQ(GuildLobbyPopup::layer, nullptr);
    game.tap("eventButton");
    // The guild button leads to the list again, as it does for a player who belongs to no guild.
    ASSERT_TRUE(game.advanceUntil([] { return GuildListPopup::layer != nullptr; }, replyLimit));
}

TEST(GuildJourney, AMasterSeesTheBadgeAcceptsARequestAndTheLobbyCountsTheNewMember)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    game.tap("manualJoin");
    // A joinType of 1 makes the guild take requests. It has to be chosen before the founding, as
    // the request to create the guild carries it.
    EXPECT_EQ(GuildListPopup::layer->creation().getJoinType(), 1);
    foundGuild(game, "Quiet Kings");
    EXPECT_EQ(game.text("count"), "1/50");
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    Json join;
    join["guid"] = MainScene::layer->guildSummary.guid;
    join["power"] = 900.0;
    // The answer is 4 and not 0: the request was filed, but Bruno is no member yet and the lobby's
    // count stays at 1.
    ASSERT_EQ(otherRequest(game, bruno, 7006, join), 4) << "the guild takes requests";

    game.tap("button1");
    ASSERT_TRUE(game.advanceUntil([] { return GuildUserListPopup::layer && !GuildUserListPopup::vGuildUser.empty(); },
                                  replyLimit));
    game.advance(0.5f);
    EXPECT_NE(game.find("rmark"), nullptr) << "the badge tells of the waiting request";
    game.tap("reqButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildReqListPopup::layer && !GuildReqListPopup::vGuildReq.empty(); },
                                  replyLimit));
    game.advance(0.5f);
    // On this screen the counter tells the waiting requests, not the members. It goes from 1/50 to
    // 0/50 when Bruno is accepted, although the guild grows to two.
    EXPECT_EQ(game.text("userCnt"), "1/50");
    game.savePicture("guild-requests-en");
    const auto& row = GuildReqListPopup::layer->getRows().front();
    EXPECT_EQ(game.text("name", row->widget), "Bruno");
    game.tap(game.find("acceptButton", row->widget));
    // The test waits for the number of open requests instead of a missing row, and noData then
    // fills the empty list.
    ASSERT_TRUE(game.advanceUntil([] { return GuildReqListPopup::layer->waitingCount() == 0; }, replyLimit));
    EXPECT_EQ(game.text("userCnt"), "0/50");
    EXPECT_NE(game.find("noData"), nullptr);

    game.tap(game.find("closeButton", GuildReqListPopup::layer));
    game.tap(game.find("closeButton", GuildUserListPopup::layer));
    // Nothing is tapped to refresh the lobby. Once both lists are closed it must learn of the
    // second member by itself, first in the summary and then in its label.
    ASSERT_TRUE(game.advanceUntil([&] { return MainScene::layer->guildSummary.info.count == 2; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("count"), "2/50");
}

TEST(GuildJourney, TheMasterChangesTheSettingsAndANameGoesOnlyOnceTheServerFreedIt)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    foundGuild(game, "Dock Kings");
    // Needs the lobby in front with no popup open. A failed assertion leaves just this lambda, so
    // the steps after the call would still run.
    const auto openSettings = [&game] {
        game.tap("button3");
        game.tap(game.find("button4", GuildOthersPopup::layer));
        ASSERT_NE(GuildSettingPopup::layer, nullptr);
    };
    // Covers the way from the settings back to the lobby: the answer must be a success, confirming
    // it closes the settings, and the menu beneath is closed by hand. Afterwards openSettings can
    // be called again.
    const auto save = [&game] {
        game.tap(game.find("completeButton", GuildSettingPopup::layer));
        ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
        EXPECT_EQ(message(game), text("#GuildModSucc"));
        game.tap("okButton");
        EXPECT_EQ(GuildSettingPopup::layer, nullptr);
        game.tap(game.find("closeButton", GuildOthersPopup::layer));
        game.advance(1);
    };

    openSettings();
    EXPECT_EQ(game.text("inputName", GuildSettingPopup::layer), "Dock Kings");
    auto* name = dynamic_cast<engine::TextField*>(game.find("inputName", GuildSettingPopup::layer));
    game.tap(name);
    clearField(name);
    // This name is typed but not checked with the server. Saving must still carry the description
    // and the join type, and leave the name out.
    game.type("Unchecked");
    auto* desc = dynamic_cast<engine::TextField*>(game.find("inputDesc", GuildSettingPopup::layer));
    game.tap(desc);
    game.type("Docks at dawn");
    game.tap(game.find("manualJoin", GuildSettingPopup::layer));
    save();
    // A reference to the live summary, so the same variable shows the values of the second save
    // further down.
    const stGuildInfo& info = MainScene::layer->guildSummary.info;
    EXPECT_EQ(info.gname, "Dock Kings") << "a name without a check is not sent";
    EXPECT_EQ(info.gdesc, "Docks at dawn");
    EXPECT_EQ(info.joinType, 1);

    openSettings();
    game.savePicture("guild-settings-en");
    // The settings popup was closed and opened again, so the field found earlier is gone and has
    // to be looked up anew.
    name = dynamic_cast<engine::TextField*>(game.find("inputName", GuildSettingPopup::layer));
    game.tap(name);
    clearField(name);
    game.type("Dock Queens");
    game.tap(game.find("checkButton", GuildSettingPopup::layer));
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#GuildNameOK"));
    game.tap("okButton");
    // The name typed this time was confirmed as free, so saving sends it. That check is the one
    // difference from the first round.
    save();
    EXPECT_EQ(info.gname, "Dock Queens");
    EXPECT_EQ(game.text("name", game.find("main")), "Dock Queens");
}

TEST(GuildJourney, TheRankingListsTheWorldsGuildsByEachKindFromTheTopAndAroundThePlayersOwn)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    foundGuild(game, "Dock Kings");
    const int mine = MainScene::layer->guildSummary.guid;
    game.tap("button3");
    game.tap(game.find("button3", GuildOthersPopup::layer));
    // True as soon as the list has any rows. That is enough for the first opening, but rows of an
    // earlier tab satisfy it too, so the waits after a change of tab also ask for topTab.
    const auto answered = [] { return GuildRankPopup::layer && !GuildRankPopup::layer->getRows().empty(); };
    ASSERT_TRUE(game.advanceUntil(answered, replyLimit));
    game.advance(0.5f);
    GuildRankPopup& ranking = *GuildRankPopup::layer;
    EXPECT_FALSE(GuildOthersPopup::layer->getScrollNode()->isVisible()) << "the menu steps aside";
    // Finds the player's guild by its id, since names say less than ids do. Null means that the
    // list shown does not include it, so it is asserted before use.
    const auto ownRow = [&]() -> GuildRankPopup::Container* {
        for (const auto& row : ranking.getRows())
            if (row->row.guild.guid == mine)
                return row.get();
        return nullptr;
    };
    const auto rankOf = [&](const GuildRankPopup::Container& row) {
        return dynamic_cast<engine::Text*>(game.find("rank", row.widget));
    };
    ASSERT_GE(ranking.getRows().size(), 13u) << "twelve built-in guilds and the player's";
    // The first list is complete and ordered, so the place shown must be the row's position plus
    // one. The comparison on the colour works both ways: the player's guild must be yellow, and no
    // other may be.
    for (std::size_t i = 0; i < ranking.getRows().size(); ++i) {
        const GuildRankPopup::Container& row = *ranking.getRows()[i];
        EXPECT_EQ(rankOf(row)->getString(), std::to_string(i + 1));
        EXPECT_EQ(isYellow(rankOf(row)->getTextColor()), row.row.guild.guid == mine) << row.row.guild.gname;
    }
    EXPECT_EQ(ranking.getRows().front()->row.guild.gname, "Velvet Mob") << "the strongest first";
    ASSERT_NE(ownRow(), nullptr);
    game.savePicture("guild-ranking-en");

    // By stock the new guild has none, and so no place; around it, its own row stands with those above it.
    game.tap("menu2");
    // topTab moves on with the answer and not with the tap, as the failed request at the end of
    // the test shows. Waiting for it keeps the power list from being read as the stock list.
    ASSERT_TRUE(game.advanceUntil([&] { return answered() && ranking.topTab() == 1; }, replyLimit));
    game.advance(0.5f);
    // A guild with nothing to rank by gets a dash for its place, yet keeps its row. The top of the
    // list is still numbered from 1.
    EXPECT_EQ(rankOf(*ownRow())->getString(), "-");
    EXPECT_EQ(rankOf(*ranking.getRows().front())->getString(), "1");
    game.tap("menu5");
    ASSERT_TRUE(game.advanceUntil([&] { return GuildRankPopup::vGuildRank[0].size() > 0; }, replyLimit));
    game.advance(0.5f);
    ASSERT_NE(ownRow(), nullptr);
    EXPECT_EQ(ranking.getRows().back().get(), ownRow()) << "the weakest stands last of those around it";
    EXPECT_TRUE(isYellow(rankOf(*ownRow())->getTextColor()));
    game.savePicture("guild-ranking-around-en");
    game.tap("menu3");
    // Checked right after the tap, before any answer: the choice between the top and the player's
    // surroundings falls back at once.
    EXPECT_EQ(ranking.subTab(), GuildRankPopup::tabTop) << "a new kind starts from the top";
    ASSERT_TRUE(game.advanceUntil([&] { return answered() && ranking.topTab() == 2; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(rankOf(*ownRow())->getString(), "-") << "no buildings";

    // A ranking the server cannot give leaves the tabs and the list as they were.
    const std::size_t shown = ranking.getRows().size();
    game.stopServer();
    game.tap("menu1");
    // A failed request changes nothing that could be waited for, so a fixed three seconds pass
    // before the tab and the number of rows are compared.
    game.advance(3);
    EXPECT_EQ(ranking.topTab(), 2);
    EXPECT_EQ(ranking.getRows().size(), shown);
    game.tap(game.find("closeButton", GuildRankPopup::layer));
    EXPECT_EQ(GuildRankPopup::layer, nullptr);
    EXPECT_TRUE(GuildOthersPopup::layer->getScrollNode()->isVisible());
}

TEST(GuildJourney, TheMemberRankingPlacesMembersByPowerAndByDonationsWithThePlayersRowInYellow)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    foundGuild(game, "Dock Kings");
    const int guid = MainScene::layer->guildSummary.guid;
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    test::ChatPeer carla(game.httpPort(), "Carla");
    // The powers are far apart, 1 for Bruno and 9e12 for Carla, so that the player's own falls
    // between them and the order by power is fixed.
    for (const auto& [peer, power] : {std::pair{&bruno, 1.0}, std::pair{&carla, 9e12}}) {
        Json join;
        join["guid"] = guid;
        join["power"] = power;
        ASSERT_EQ(otherRequest(game, *peer, 7006, join), 0);
    }
    // The donation is written before the ranking is opened for the first time. The ranking asks
    // the server itself, so the lobby need not be reopened.
    onTheServer(game, "UPDATE guild_members SET donate = 500 WHERE name = 'Bruno'", {});

    game.tap("button8");
    const auto shown = [] { return GuildUserRankPopup::layer && GuildUserRankPopup::layer->getRows().size() == 3; };
    ASSERT_TRUE(game.advanceUntil(shown, replyLimit));
    game.advance(0.5f);
    EXPECT_FALSE(GuildLobbyPopup::layer->getScrollNode()->isVisible());
    // Reads one named text from each row, from the top down, so that a whole column can be
    // compared in one step.
    const auto column = [&](std::string_view name) {
        std::vector<std::string> texts;
        for (const auto& row : GuildUserRankPopup::layer->getRows())
            texts.push_back(game.text(name, row->widget));
        return texts;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(column("name"), (Texts{"Carla", "Vito", "Bruno"}));
    EXPECT_EQ(column("rank"), (Texts{"1", "2", "3"}));
    EXPECT_EQ(column("grade"), (Texts{text("#GuildGrade_5"), text("#GuildGrade_1"), text("#GuildGrade_5")}));
    const auto& rows = GuildUserRankPopup::layer->getRows();
    // Here the whole row is coloured, not the text in it. Vito stands second, so the row above him
    // serves as the counterexample.
    EXPECT_FALSE(isYellow(rows[0]->widget->getColor()));
    EXPECT_TRUE(isYellow(rows[1]->widget->getColor())) << "the player's own row";
    game.savePicture("guild-member-ranking-en");

    game.tap("menu2");
    // Three rows were already there from the ranking by power, so their number alone would end the
    // wait too early. The filled second list shows that the donations have come.
    ASSERT_TRUE(game.advanceUntil(
        [] {
            return GuildUserRankPopup::layer->getRows().size() == 3 &&
                   GuildUserRankPopup::vGuildUserRank[1].size() == 3;
        },
        replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(column("name").front(), "Bruno");
    EXPECT_EQ(column("rank"), (Texts{"1", "-", "-"})) << "who gave nothing has no place";
    // Bruno's 500 moves him from last to first. The other two gave nothing, so they show 0 and a
    // dash instead of a place.
    EXPECT_EQ(column("value"), (Texts{"500", "0", "0"}));
    game.savePicture("guild-member-ranking-donations-en");
    game.back();
    game.advance(0.5f);
    EXPECT_EQ(GuildUserRankPopup::layer, nullptr);
    // The lobby was hidden while the ranking stood over it and must come back once the ranking
    // closes.
    EXPECT_TRUE(GuildLobbyPopup::layer->getScrollNode()->isVisible());
}

// Re-founding costs a million skulls: with 999,999 the form is locked, and 1,500,000 leaves
// 500,000 behind. The balance is set in the server's records, and the lobby is opened anew each
// time so that the game learns of it.
TEST(GuildJourney, TheMasterRefoundsTheGuildForSkullsOnceTheFormOpensAndTheNameIsFreed)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    foundGuild(game, "Dock Kings");
    const int founded = MainScene::layer->guildSummary.guid;
    // Expects the lobby in front. The counter is awaited along with the popup, because the buttons
    // are judged right afterwards.
    const auto openTheForm = [&] {
        game.tap("button3");
        game.tap(game.find("button6", GuildOthersPopup::layer));
        ASSERT_TRUE(game.advanceUntil(
            [&] { return GuildReorganizationPopup::layer && game.find("countValue", GuildReorganizationPopup::layer); },
            replyLimit));
        game.advance(0.5f);
    };
    // Looks the button up on each call, since the form is closed and opened several times and a
    // kept pointer would belong to an old one.
    const auto completeButton = [&] {
        return dynamic_cast<engine::Button*>(game.find("completeButton", GuildReorganizationPopup::layer));
    };

    // One skull short of the price, the form stays locked.
    onTheServer(game, "UPDATE players SET skull = 999999 WHERE name = 'Vito'", {});
    // The form judges by the balance that the game holds, so the changed record has no effect
    // until the lobby has fetched the guild again.
    reopenTheLobby(game);
    openTheForm();
    EXPECT_EQ(game.text("countValue"), "0/3");
    EXPECT_FALSE(completeButton()->isEnabled());
    EXPECT_FALSE(dynamic_cast<engine::Button*>(game.find("checkButton"))->isEnabled());
    game.tap(game.find("closeButton", GuildReorganizationPopup::layer));
    // The menu has to be closed as well, because reopenTheLobby taps the lobby's own close button.
    game.tap(game.find("closeButton", GuildOthersPopup::layer));

    onTheServer(game, "UPDATE players SET skull = 1500000 WHERE name = 'Vito'", {});
    reopenTheLobby(game);
    openTheForm();
    ASSERT_TRUE(completeButton()->isEnabled());
    // The price is covered, but no name has been checked. As when a guild is created, the tap ends
    // in a message and the server hears nothing of it.
    game.tap(completeButton());
    EXPECT_EQ(message(game), text("#NickFirstCheck"));
    EXPECT_EQ(heard(game, GuildReorganizationPopup::refoundRequest), 0);
    game.tap("okButton");

    game.tap("inputName");
    game.type("Dock Lords");
    game.tap("checkButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#GuildNameOK"));
    game.tap("okButton");
    game.tap("inputDesc");
    game.type("Under new colours.");
    game.tap("manualJoin");
    game.tap("selectButton");
    ASSERT_NE(GuildMarkSelectPopup::layer, nullptr);
    game.tap(game.find("back4", GuildMarkSelectPopup::layer));
    game.tap(game.find("mark18", GuildMarkSelectPopup::layer));
    game.tap(game.find("selectButton", GuildMarkSelectPopup::layer));
    // The chosen emblem goes to this form, again counted from 0: back4 gives 3 and mark18 gives
    // 17.
    EXPECT_EQ(GuildReorganizationPopup::layer->getMarkBack(), 3);
    EXPECT_EQ(GuildReorganizationPopup::layer->getMarkIcon(), 17);
    game.savePicture("guild-reorganization-en");

    game.tap(completeButton());
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#GuildReorgOK"));
    const GuildSummary& guild = MainScene::layer->guildSummary;
    // The player ends up in a new guild with an id of its own, as its master, instead of in the
    // old one under another name.
    EXPECT_NE(guild.guid, founded);
    EXPECT_GT(guild.guid, 0);
    EXPECT_EQ(guild.grade, 1);
    EXPECT_EQ(guild.skull.get(), 500000);
    game.tap("okButton");
    EXPECT_EQ(GuildLobbyPopup::layer, nullptr) << "the lobby and every guild screen go";
    EXPECT_EQ(GuildReorganizationPopup::layer, nullptr);

    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("name", game.find("main")), "Dock Lords");
    // The summary is still the same object, filled again when the lobby opened. These values come
    // back from the server, so the join type and emblem chosen in the form were really stored.
    EXPECT_EQ(guild.info.joinType, 1);
    EXPECT_EQ(guild.info.markBack, 3);
    EXPECT_EQ(guild.info.markIcon, 17);
    game.tap("button3");
    game.tap(game.find("button6", GuildOthersPopup::layer));
    ASSERT_TRUE(game.advanceUntil(
        [&] { return GuildReorganizationPopup::layer && game.find("countValue", GuildReorganizationPopup::layer); },
        replyLimit));
    // The counter has gone from 0/3 to 1/3 with the re-founding. The form is locked again, because
    // the 500,000 skulls left do not cover another one.
    EXPECT_EQ(game.text("countValue"), "1/3");
    EXPECT_FALSE(completeButton()->isEnabled()) << "half a million skulls are short of the price";
}

TEST(GuildJourney, TheGuildRoomColoursItsSpeakersTheBubbleCarriesItAndAMuteHoldsAcrossARestart)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    game.tap(game.find("closeButton", GuildListPopup::layer));
    const auto chatShown = [] { return BottomChatPopup::layer && BottomChatPopup::layer->isShown(); };
    // Gives each line as "name: text" and leaves out hidden rows. The check on muting depends on
    // this, since a line that is merely hidden must count as gone.
    const auto guildRows = [] {
        std::vector<std::string> found;
        for (const auto& row : BottomChatPopup::layer->rowsOf(BottomChatPopup::guildChannel))
            if (row->msg->isVisible())
                found.push_back(row->name->getString() + ": " + row->msg->getString());
        return found;
    };
    const auto hasGuildRow = [&](const std::string& row) { return std::ranges::count(guildRows(), row) > 0; };

    // Without a guild the guild's room says so and the world room stays.
    game.tap("chatButton");
    ASSERT_TRUE(game.advanceUntil(chatShown, replyLimit));
    game.tap("menu2");
    // The title is looked up under the main scene's popup node, because other screens have a
    // widget called title too.
    EXPECT_EQ(game.text("title", MainScene::layer->getPopupNode()), text("#NoGuild"));
    game.tap("okButton");
    // Refusing the guild's room must not leave the chat between two rooms, so the channel has to
    // be the world's still.
    EXPECT_EQ(BottomChatPopup::layer->getChannel(), BottomChatPopup::worldChannel);
    game.tap("topMenu/closeButton");

    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildListPopup::layer != nullptr; }, replyLimit));
    foundGuild(game, "Dock Kings");
    game.tap(game.find("closeButton", GuildLobbyPopup::layer));
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    Json join;
    join["guid"] = MainScene::layer->guildSummary.guid;
    join["power"] = 900.0;
    // Bruno joins the guild before he enters the chat, so the chat already knows him as a member
    // when he speaks.
    ASSERT_EQ(otherRequest(game, bruno, 7006, join), 0);
    ANetManager& net = *ANetManager::getInstance();
    bruno.join(net.serverUrl(ANetManager::mainAddresses + UserDataManager::getInstance()->serverIndex.get()));
    ASSERT_TRUE(game.advanceUntil([&] { return bruno.entry.is_object(); }, replyLimit));

    // The player's own line in the player's colour, the other's in white.
    game.tap("chatButton");
    ASSERT_TRUE(game.advanceUntil(chatShown, replyLimit));
    game.tap("menu2");
    ASSERT_EQ(BottomChatPopup::layer->getChannel(), BottomChatPopup::guildChannel);
    bruno.say("Evening, boss", 8103);
    ASSERT_TRUE(game.advanceUntil([&] { return hasGuildRow("Bruno: Evening, boss"); }, replyLimit));
    // The game came into the chat before it had a guild; the room's count follows it there all the same.
    ASSERT_TRUE(game.advanceUntil([&] { return game.text("count", game.find("menu2")) == "2/50"; }, replyLimit))
        << game.text("count", game.find("menu2"));
    game.tap("keyboardButton");
    game.type("Welcome in\n");
    ASSERT_TRUE(game.advanceUntil([&] { return hasGuildRow("Vito: Welcome in"); }, replyLimit));
    game.back();
    // Bruno spoke first and the player second, so the front row is white and the back row has the
    // player's light yellow. The rows are a reference and are compared before anything else is
    // said.
    const auto& rows = BottomChatPopup::layer->rowsOf(BottomChatPopup::guildChannel);
    EXPECT_EQ(rows.front()->msg->getTextColor(), (engine::Color{255, 255, 255, 255}));
    EXPECT_EQ(rows.back()->msg->getTextColor(), (engine::Color{255, 255, 119, 255}));
    game.advance(0.5f);
    game.savePicture("guild-chat-room-en");

    // Closed, the chat's bubble carries the guild's next line.
    game.tap("topMenu/closeButton");
    bruno.say("See you at the docks", 8103);
    // The bubble has to appear by itself while the chat is closed, with the speaker's name in
    // brackets before the text.
    ASSERT_TRUE(game.advanceUntil([&] { return game.find("chatBack") != nullptr; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("chatText"), "[Bruno] See you at the docks");
    game.savePicture("guild-chat-bubble-en");

    // Muted, Bruno stays unheard after the game starts again.
    game.tap("chatButton");
    ASSERT_TRUE(chatShown());
    game.tap("menu2");
    // The front row is Bruno's first line. Tapping the icon beside it raises the question about
    // muting its speaker.
    game.tap(BottomChatPopup::layer->rowsOf(BottomChatPopup::guildChannel).front()->icon);
    EXPECT_EQ(game.text("title", MainScene::layer->getPopupNode()), text("#GuildBan_Q"));
    game.tap("yesButton");
    // Muting also works backwards: the line that was already in the room disappears at once.
    EXPECT_FALSE(hasGuildRow("Bruno: Evening, boss"));
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    game.tap("chatButton");
    ASSERT_TRUE(game.advanceUntil(chatShown, replyLimit));
    game.tap("menu2");
    ASSERT_EQ(BottomChatPopup::layer->getChannel(), BottomChatPopup::guildChannel);
    bruno.say("Still muted?", 8103);
    // That a line does not arrive cannot be waited for. So the player sends one after Bruno's:
    // once "sync" is in the room, Bruno's earlier line would have come too, and its absence is due
    // to the mute and not to a delay.
    game.tap("keyboardButton");
    game.type("sync\n");
    ASSERT_TRUE(game.advanceUntil([&] { return hasGuildRow("Vito: sync"); }, replyLimit));
    EXPECT_FALSE(hasGuildRow("Bruno: Still muted?"));
    // The mute is kept by the player's id, not by the name, and the list read here is the one
    // loaded after the restart.
    const std::vector<int>& muted = UserDataManager::getInstance()->banChat;
    EXPECT_NE(std::ranges::find(muted, bruno.uid), muted.end());
}
