#pragma once

#include "app/BottomModalPopupLayer.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/Naming.h"
#include "tests/support/ChatPeer.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

/// Steps that the guild's journeys share: reaching the list, founding or joining a guild, and other players' requests.
namespace guildsteps {

inline constexpr float replyLimit = 10;

inline std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

/// The text of the message standing open.
inline std::string message(test::GameDriver& game)
{
    return BottomModalPopupLayer::layer ? game.text("title", BottomModalPopupLayer::layer) : "";
}

/// Opens the guild button as a named player with a rebirth, which brings the guild list.
inline void openTheList(test::GameDriver& game, std::string_view name)
{
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    game.tap("eventButton");
    test::nameThroughThePopup(game, name);
    ASSERT_TRUE(game.advanceUntil([] { return GuildListPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
}

inline void clearField(engine::TextField* field)
{
    while (!field->getString().empty())
        field->pressKey(engine::Key::Backspace);
}

/// Founds a guild from the list's creation tab and waits for its lobby.
inline void foundGuild(test::GameDriver& game, std::string_view name)
{
    game.tap("inputName");
    game.type(name);
    game.tap("checkButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("okButton");
    game.tap("createButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
}

/// Finds an open guild by its name in the list's search and joins it, up to its lobby.
inline void joinBySearch(test::GameDriver& game, const std::string& name)
{
    game.tap("topMenu/menu3");
    game.tap("input");
    game.type(name);
    game.tap("searchButton");
    GuildRow* found = nullptr;
    ASSERT_TRUE(game.advanceUntil(
        [&] {
            for (const auto& row : GuildListPopup::layer->searching().getRows())
                if (row->widget->isVisible() && row->guild.gname == name)
                    found = row.get();
            return found != nullptr;
        },
        replyLimit));
    game.tap(found->joinButton);
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(1);
}

/// A request of another player over HTTP; its reply, or null when none came.
inline Json otherReply(const test::GameDriver& game, const test::ChatPeer& other, int number, const Json& body)
{
    test::HttpPeer peer(game.httpPort());
    return wire::openReply(peer.post(wire::requestEnvelope(number, other.session, body).dump()).body).value_or(Json());
}

/// The same, telling only its "ret"; -100 when no reply came.
inline int otherRequest(const test::GameDriver& game, const test::ChatPeer& other, int number, const Json& body)
{
    Json reply = otherReply(game, other, number, body);
    return reply.is_object() ? reply["ret"].int_value() : -100;
}

/// What the guild requests of the other players carry of their profile.
inline Json profileBody()
{
    Json body;
    body["power"] = 900.0;
    body["maingster"] = 100010001;
    body["maingster_r"] = 1;
    return body;
}

/// Another player joins the open guild `guid`.
inline int joinOver(const test::GameDriver& game, const test::ChatPeer& other, int guid)
{
    Json join = profileBody();
    join["guid"] = guid;
    return otherRequest(game, other, 7006, join);
}

inline constexpr int writeRequest = 7031;

/// Another member writes a post on the guild's board.
inline int writeOver(const test::GameDriver& game, const test::ChatPeer& author, const std::string& text)
{
    Json post = profileBody();
    post["text"] = text;
    post["name"] = "";
    post["grade"] = 1;
    post["langCode"] = "en";
    return otherRequest(game, author, writeRequest, post);
}

/// Founds a guild and opens the war lobby from the guild lobby's Guild War button, up to its first figures.
inline GuildWarReadyPopup& openWarLobby(test::GameDriver& game)
{
    openTheList(game, "Vito");
    foundGuild(game, "Family");
    game.tap(findNamed(GuildLobbyPopup::layer, "button9"));
    EXPECT_TRUE(game.advanceUntil(
        [] { return GuildWarReadyPopup::layer && GuildWarReadyPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    game.advance(0.5f);
    return *GuildWarReadyPopup::layer;
}

} // namespace guildsteps
