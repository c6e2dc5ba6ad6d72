#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "guild/BottomChatPopup.h"
#include "net/ANetManager.h"
#include "social/RenamePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/Naming.h"
#include "tests/support/ChatPeer.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::ChatPeer;
using test::GameDriver;
using test::nameThroughThePopup;

namespace {

constexpr float replyLimit = 10;
constexpr int loadingTag = 7777;

std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

/// The port of an address such as "http://127.0.0.1:1234/".
int portOf(const std::string& address)
{
    const std::size_t colon = address.rfind(':');
    return std::stoi(address.substr(colon + 1));
}

/// The game's own world, as the server client addresses it.
std::string address(int table)
{
    ANetManager& net = *ANetManager::getInstance();
    return net.serverUrl(table + UserDataManager::getInstance()->serverIndex.get());
}

bool chatShown()
{
    return BottomChatPopup::layer && BottomChatPopup::layer->isShown();
}

/// The shown texts of the world room's rows, oldest first.
std::vector<std::string> worldRows()
{
    std::vector<std::string> found;
    if (BottomChatPopup::layer)
        for (const auto& row : BottomChatPopup::layer->rowsOf(BottomChatPopup::worldChannel))
            found.push_back(row->name->getString() + ": " + row->msg->getString());
    return found;
}

bool hasRow(const std::string& row)
{
    const std::vector<std::string> rows = worldRows();
    return std::ranges::find(rows, row) != rows.end();
}

/// Two players talk in the world's room; the pictures carry the language and the screen in their names.
void talkInTheWorldRoom(engine::Size frame, GameDriver::Speaks language, const std::string& suffix)
{
    {
        GameDriver game(frame, language, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        game.advance(1);
        ChatPeer bruno(portOf(address(ANetManager::httpAddresses)), "Bruno");
        bruno.join(address(ANetManager::mainAddresses));
        ASSERT_TRUE(game.advanceUntil([&] { return bruno.entry.is_object(); }, replyLimit));

        if (language == GameDriver::Speaks::Korean)
            UserDataManager::getInstance()->setCountry("kr");
        // The chat asks for a name first; once it is taken, the chat connects and opens behind the indicator.
        game.tap("chatButton");
        nameThroughThePopup(game, "Tony");
        ASSERT_TRUE(game.advanceUntil(chatShown, replyLimit));
        EXPECT_EQ(MainScene::layer->getChildByTag(loadingTag), nullptr);
        ASSERT_TRUE(game.advanceUntil(
            [&] {
                return std::ranges::any_of(bruno.heard, [](const Json& p) {
                    return p["p"].int_value() == 8104 && p["count"].int_value() == 2;
                });
            },
            replyLimit))
            << "the room hears the game come in";
        EXPECT_EQ(game.text("count", game.find("menu1")), "2/100");
        // A room that nobody has spoken in says so, until its first message comes.
        const engine::Node* note = findNamed(BottomChatPopup::layer, "noMessage");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible()) << "the empty room is a bare box";

        bruno.say("Anyone at the docks?");
        ASSERT_TRUE(game.advanceUntil([] { return hasRow("Bruno: Anyone at the docks?"); }, replyLimit));
        EXPECT_FALSE(note->isVisible());

        // Typing a line and pressing Return sends it; the server's echo is what shows it, in the player's colour.
        game.tap("keyboardButton");
        EXPECT_FALSE(game.find("keyboardButton")) << "the keyboard button hides while the keyboard is up";
        game.type("On my way\n");
        ASSERT_TRUE(game.advanceUntil(
            [&] {
                const auto heard = bruno.messages();
                return !heard.empty() && heard.back()["msg"].string_value() == "On my way";
            },
            replyLimit));
        EXPECT_EQ(bruno.messages().back()["name"].string_value(), "Tony");
        ASSERT_TRUE(game.advanceUntil([] { return hasRow("Tony: On my way"); }, replyLimit));
        const auto& rows = BottomChatPopup::layer->rowsOf(BottomChatPopup::worldChannel);
        EXPECT_EQ(rows.back()->msg->getTextColor(), (engine::Color{255, 255, 119, 255}));
        EXPECT_EQ(rows.front()->msg->getTextColor(), (engine::Color{255, 255, 255, 255}));
        EXPECT_EQ(BottomChatPopup::layer->getInput()->getString(), "");
        game.back();
        game.advance(0.5f);
        game.savePicture("chat-" + suffix);

        // The guild's room needs a guild.
        game.tap("menu2");
        EXPECT_EQ(game.text("title", MainScene::layer->getPopupNode()), text("#NoGuild"));
        game.tap("okButton");
        EXPECT_EQ(BottomChatPopup::layer->getChannel(), BottomChatPopup::worldChannel);

        // Closed, the chat keeps listening: the bubble shows the next line and the button its mark.
        game.tap("topMenu/closeButton");
        EXPECT_FALSE(chatShown());
        bruno.say("You there?");
        ASSERT_TRUE(game.advanceUntil([&] { return game.find("chatBack") != nullptr; }, replyLimit));
        game.advance(0.5f);
        EXPECT_EQ(game.text("chatText"), "[Bruno] You there?");
        EXPECT_NE(game.find("chatNew"), nullptr);
        game.savePicture("chat-bubble-" + suffix);

        // Opened again on the same server, the kept chat comes back with its rows and without a connection.
        game.tap("chatButton");
        EXPECT_TRUE(chatShown());
        EXPECT_EQ(MainScene::layer->getChildByTag(loadingTag), nullptr);
        EXPECT_EQ(game.find("chatNew"), nullptr);
        EXPECT_TRUE(hasRow("Bruno: You there?"));
    }
}

} // namespace

TEST(Chat, PlayersTalkInTheWorldRoomAndTheBubbleCarriesWhatArrivesWhileTheChatIsClosed)
{
    talkInTheWorldRoom({750, 1334}, GameDriver::Speaks::English, "en");
}

TEST(Chat, TheChatSpeaksKoreanAndFillsALongScreen)
{
    talkInTheWorldRoom({1080, 2340}, GameDriver::Speaks::Korean, "ko-1080x2340");
}

TEST(Chat, AMutedSenderDisappearsFromTheRoomsUntilHeIsHeardAgain)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    ChatPeer bruno(portOf(address(ANetManager::httpAddresses)), "Bruno");
    bruno.join(address(ANetManager::mainAddresses));
    game.tap("chatButton");
    nameThroughThePopup(game, "Tony");
    ASSERT_TRUE(game.advanceUntil(chatShown, replyLimit));
    bruno.say("first");
    ASSERT_TRUE(game.advanceUntil([] { return hasRow("Bruno: first"); }, replyLimit));

    // The player's own row does not react; another's asks, and yes mutes him everywhere.
    game.tap("keyboardButton");
    game.type("mine\n");
    ASSERT_TRUE(game.advanceUntil([] { return hasRow("Tony: mine"); }, replyLimit));
    game.back();
    const auto& rows = BottomChatPopup::layer->rowsOf(BottomChatPopup::worldChannel);
    game.tap(rows.back()->icon);
    EXPECT_EQ(game.find("yesButton"), nullptr);
    game.tap(rows.front()->icon);
    EXPECT_EQ(game.text("title", MainScene::layer->getPopupNode()), text("#GuildBan_Q"));
    game.tap("yesButton");
    EXPECT_TRUE(rows.front()->ban->isVisible());
    EXPECT_FALSE(rows.front()->msg->isVisible());
    const std::vector<int>& muted = UserDataManager::getInstance()->banChat;
    EXPECT_NE(std::ranges::find(muted, bruno.uid), muted.end());

    bruno.say("ignored");
    bruno.say("still ignored");
    game.tap("keyboardButton");
    game.type("sync\n");
    ASSERT_TRUE(game.advanceUntil([] { return hasRow("Tony: sync"); }, replyLimit));
    EXPECT_FALSE(hasRow("Bruno: ignored"));

    game.back();
    game.tap(rows.front()->ban);
    EXPECT_EQ(game.text("title", MainScene::layer->getPopupNode()), text("#GuildBanR_Q"));
    game.tap("yesButton");
    EXPECT_TRUE(rows.front()->msg->isVisible());
    bruno.say("back again");
    ASSERT_TRUE(game.advanceUntil([] { return hasRow("Bruno: back again"); }, replyLimit));
}

TEST(Chat, TheFiftyFirstMessageDropsTheOldestAndAReplacedChannelClosesTheChat)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    UserDataManager::getInstance()->setRenameCount(1);
    game.tap("chatButton");
    ASSERT_TRUE(game.advanceUntil(chatShown, replyLimit));
    BottomChatPopup& chat = *BottomChatPopup::layer;
    for (int i = 1; i <= 51; ++i) {
        Json packet;
        packet["p"] = 8102;
        packet["uid"] = 5000;
        packet["name"] = "Crowd";
        packet["msg"] = "line " + std::to_string(i);
        chat.jsonParse(packet, false);
    }
    const auto& rows = chat.rowsOf(BottomChatPopup::worldChannel);
    ASSERT_EQ(rows.size(), BottomChatPopup::maxRows);
    EXPECT_EQ(rows.front()->msg->getString(), "line 2");
    EXPECT_EQ(chat.listOf(BottomChatPopup::worldChannel)->getItemCount(), BottomChatPopup::maxRows);
    EXPECT_TRUE(chat.rowsOf(BottomChatPopup::guildChannel).empty());

    // A line that arrives while the player reads the middle of the room keeps the view; near either end, the newest
    // row comes into view.
    engine::ListView* list = chat.listOf(BottomChatPopup::worldChannel);
    for (const auto& [percent, jumps] : {std::pair{10.0f, true}, {50.0f, false}, {90.0f, true}}) {
        list->jumpToPercentVertical(percent);
        Json packet;
        packet["p"] = 8102;
        packet["uid"] = 5000;
        packet["msg"] = "more";
        chat.jsonParse(packet, false);
        if (jumps)
            EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100) << percent;
        else
            EXPECT_LT(list->getScrolledPercentVertical(), 80) << percent;
    }

    // Counts come from either of the two packets of a room; a guild line without a guild is dropped.
    for (const auto& [number, count] : {std::pair{8104, 7}, {8106, 9}}) {
        Json packet;
        packet["p"] = number;
        packet["count"] = count;
        chat.jsonParse(packet, false);
        EXPECT_EQ(game.text("count", game.find("menu1")), std::to_string(count) + "/100");
    }
    Json guildLine;
    guildLine["p"] = 8103;
    guildLine["msg"] = "family";
    chat.jsonParse(guildLine, false);
    EXPECT_TRUE(chat.rowsOf(BottomChatPopup::guildChannel).empty());

    // The player leaves the channel by hand: the chat goes, and the next opening connects again.
    game.tap("disconButton");
    EXPECT_EQ(BottomChatPopup::layer, nullptr);
    EXPECT_EQ(game.text("title", MainScene::layer->getModalNode()), text("#OnClose"));
    game.tap("okButton");
    game.tap("chatButton");
    EXPECT_NE(MainScene::layer->getChildByTag(loadingTag), nullptr);
    ASSERT_TRUE(game.advanceUntil(chatShown, replyLimit));
    EXPECT_TRUE(BottomChatPopup::layer->rowsOf(BottomChatPopup::worldChannel).empty());

    // The server going away closes the channel, and the chat with it.
    game.stopServer();
    ASSERT_TRUE(game.advanceUntil([] { return BottomChatPopup::layer == nullptr; }, replyLimit));
    EXPECT_EQ(game.text("title", MainScene::layer->getModalNode()), text("#OnClose"));
}
