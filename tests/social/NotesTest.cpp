/*
 * Plays the notes popup through its buttons against a local server, with a second player who
 * speaks to that server directly through request envelopes. A tap sends a request, the helpers
 * wait until the loading popup is gone, and the tests then compare the rows, labels and messages
 * with what they expect or with what the server tells the peer. The stages of a test build on each
 * other, so their order matters. Helpers that assert return only from themselves, which is why
 * tests check HasFatalFailure after the longer ones.
 */
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "net/ANetManager.h"
#include "net/wire/Envelope.h"
#include "social/FullNotePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/Naming.h"
#include "tests/support/ChatPeer.h"

#include <gtest/gtest.h>

using test::ChatPeer;
using test::GameDriver;

namespace {

// The limit given to each wait for a reply or a message; a wait ends as soon as its condition
// holds.
constexpr float replyLimit = 10;
constexpr int inboxRequest = 7601;
constexpr int sendRequest = 7605;
constexpr int addFavouriteRequest = 7607;
constexpr int blockRequest = 7611;
constexpr int unblockRequest = 7612;
/// The favourites' limit of the journey's server (the shipped one keeps 30).
constexpr int favouriteLimit = 3;

// Looks the words up in the game's own table, so the same expectation serves the English and the
// Korean runs.
std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

/// The other player: an account of the game's world that speaks the notes' requests through the envelope.
class NotesPeer {
public:
    NotesPeer(const GameDriver& game, const std::string& name) : account(game.httpPort(), name), http(game.httpPort())
    {}

    // Sends one request and opens the reply. With no `session` it speaks as the peer; given the
    // game's session key it speaks as the player, which lets a test fill or read the player's own
    // lists without the screen. A reply that cannot be opened comes back as a default Json instead
    // of ending the test.
    Json call(int number, const Json& body, const std::string& session = {})
    {
        const test::HttpPeer::Reply raw =
            http.post(wire::requestEnvelope(number, session.empty() ? account.session : session, body).dump());
        return wire::openReply(raw.body).value_or(Json());
    }

    // A refused note ends only this call, so a caller that sends several goes on with the next
    // one.
    void send(int to, const std::string& note)
    {
        Json body;
        body["suid"] = to;
        body["text"] = note;
        body["maingster"] = 100010001;
        ASSERT_EQ(call(sendRequest, body)["ret"].int_value(), 1) << note;
    }

    // Builds a body that holds just one player's uid. The key depends on the request: "buid" to
    // block and unblock, "zuid" to add a favourite.
    Json withPlayer(const char* key, int uid)
    {
        Json body;
        body[key] = uid;
        return body;
    }

    int uid() const { return account.uid; }

    ChatPeer account;
    test::HttpPeer http;
};

int gameUid()
{
    return ANetManager::getInstance()->userId;
}

// Needs the popup to be open. Closing it clears the layer, so take pages and rows from here again
// after reopening instead of keeping old references.
FullNotePopup& popup()
{
    return *FullNotePopup::layer;
}

/// Waits until the box shows what its last request brought.
bool boxFilled(GameDriver& game, FullNotePopup::Tab tab)
{
    return game.advanceUntil(
        [tab] {
            // Both parts are needed: the pager must have taken in a reply, and the loading popup
            // must be gone.
            return FullNotePopup::layer && FullNotePopup::layer->boxPage(tab).pager.everFilled() &&
                   !FullNotePopup::layer->getChildByTag(loadingTag);
        },
        replyLimit);
}

// Holds whenever the popup is open with no loading popup on it, so it is also true at once when
// the tap before it sent no request. It tells that the waiting is over, not that the reply was a
// good one.
bool settled(GameDriver& game)
{
    return game.advanceUntil([] { return FullNotePopup::layer && !FullNotePopup::layer->getChildByTag(loadingTag); },
                             replyLimit);
}

/// The text of the question or message over the popup, or "" when none stands.
std::string modalText(GameDriver& game)
{
    engine::Node* modal = FullNotePopup::layer ? FullNotePopup::layer->getChildByTag(FullNotePopup::modalTag) : nullptr;
    return modal ? game.text("title", modal) : std::string();
}

/// Waits for the message and answers it with OK.
void expectMessage(GameDriver& game, std::string_view key)
{
    // The loading popup must go first, and only then is the message waited for. After OK no text
    // may be left, so a second message standing in its place would fail the test.
    ASSERT_TRUE(settled(game));
    ASSERT_TRUE(game.advanceUntil([&] { return !modalText(game).empty(); }, replyLimit));
    EXPECT_EQ(modalText(game), text(key));
    game.tap("okButton");
    EXPECT_TRUE(modalText(game).empty());
}

// Does not wait: the question must already stand when this is called, right after the tap that
// raises it. What follows "yes" is left to the caller to wait for.
void answerYes(GameDriver& game, std::string_view question)
{
    EXPECT_EQ(modalText(game), text(question));
    game.tap("yesButton");
}

/// Writes `note` in the compose panel that a row's button opened, and sends it; `picture` names a picture of the
/// panel before it goes.
void compose(GameDriver& game, engine::Node* writeButton, std::string_view note, const std::string& picture = {})
{
    // Returns straight after the send, so the caller must wait for the outcome, mostly through
    // expectMessage. The button is passed in because rows of the search, the inbox and the sent
    // box all lead to the same panel.
    game.tap(writeButton);
    ASSERT_TRUE(popup().isComposing());
    game.type(note);
    if (!picture.empty())
        game.savePicture(picture);
    game.tap("feedButton");
}

// Reads the labels on the rows rather than the records behind them, from the top down. Hidden rows
// are left out, so a last page of five notes gives five texts.
std::vector<std::string> shownNotes(FullNotePopup::Tab tab)
{
    std::vector<std::string> shown;
    for (const auto& row : popup().boxPage(tab).rows)
        if (row->widget->isVisible())
            shown.push_back(row->msg->getString());
    return shown;
}

/// Opens the notes from the main scene, naming the player first when it has no name.
void openNotes(GameDriver& game, std::string_view name = {})
{
    game.tap("noteButton");
    if (!name.empty()) {
        // Named, the player taps the notes again.
        test::nameThroughThePopup(game, name);
        game.advance(0.5f);
        game.tap("noteButton");
    }
    // The popup may stand before its first listing arrives, so the inbox is waited for separately.
    ASSERT_TRUE(game.advanceUntil([] { return FullNotePopup::layer != nullptr; }, replyLimit));
    ASSERT_TRUE(boxFilled(game, FullNotePopup::tabInbox));
}

// The popup has to be gone before openNotes runs again, since that waits for a layer to exist and
// an old one would satisfy it at once.
void closeNotes(GameDriver& game)
{
    game.tap("titleBack/closeButton");
    game.advance(0.5f);
    EXPECT_EQ(FullNotePopup::layer, nullptr);
}

/// Names the player, has `from` send it `notes`, and opens the notes on them.
void openWithNotes(GameDriver& game, NotesPeer& from, const std::vector<std::string>& notes)
{
    // Opens the notes twice: the first time names the player and loads the box before anything is
    // sent, the second asks the server again and so brings the new notes. They go out in the given
    // order, so the last one ends on top.
    openNotes(game, "Tony");
    if (::testing::Test::HasFatalFailure())
        return;
    for (const std::string& note : notes)
        from.send(gameUid(), note);
    closeNotes(game);
    openNotes(game);
}

// The number tells a note's age. Of 25 notes, listed newest first, page 1 holds 25 to 16, page 2
// holds 15 to 6 and page 3 holds 5 to 1.
std::vector<std::string> numberedNotes(int count)
{
    std::vector<std::string> notes;
    for (int index = 1; index <= count; ++index)
        notes.push_back("note " + std::to_string(index));
    return notes;
}

/// A server whose favourites fill up after a few, so that a journey reaches the limit.
server::ServerConfig fewFavourites()
{
    server::ServerConfig settings;
    settings.notes.maxFavourites = favouriteLimit;
    return settings;
}

TEST(Notes, TwoPlayersWriteAnswerBlockAndKeepEachOtherAsFavourites)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, fewFavourites());
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    NotesPeer bea(game, "Beatrice");

    openNotes(game, "Tony");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // An empty box still counts as one page, with both arrows and the delete-all button off.
    EXPECT_TRUE(game.find("noData"));
    EXPECT_EQ(game.text("page1/page"), "1/1");
    const FullNotePopup::BoxPage& inbox = popup().boxPage(FullNotePopup::tabInbox);
    EXPECT_FALSE(inbox.leftButton->isEnabled());
    EXPECT_FALSE(inbox.rightButton->isEnabled());
    EXPECT_FALSE(inbox.allDelButton->isEnabled());

    // A finds B by a part of her name, in any case, and writes to her.
    game.tap("menu3");
    game.tap("page3/input");
    // "ATRI" matches the third to sixth letters of "Beatrice".
    game.type("ATRI");
    game.tap("searchButton");
    ASSERT_TRUE(settled(game));
    ASSERT_EQ(popup().searchPage().list.size(), 1u);
    FullNotePopup::PlayerRow& found = *popup().searchPage().rows[0];
    EXPECT_EQ(found.name->getString(), "Beatrice");
    EXPECT_TRUE(found.second->isEnabled());
    compose(game, found.writeButton, "hello");
    game.advance(0.2f);
    game.savePicture("notes-sent");
    expectMessage(game, "#NoteSendOK");
    EXPECT_FALSE(popup().isComposing());
    // Asked with the peer's own session, this shows that the note reached the server's inbox for
    // her, not just that the sender saw a message.
    const Json beasInbox = bea.call(inboxRequest, Json());
    ASSERT_EQ(beasInbox["count"].int_value(), 1);
    EXPECT_EQ(beasInbox["list"][0]["text"].string_value(), "hello");
    EXPECT_EQ(beasInbox["list"][0]["sname"].string_value(), "Tony");

    // B's answer lights A's badge at the next start; the new mark shows once.
    bea.send(gameUid(), "hi Tony");
    closeNotes(game);
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    EXPECT_TRUE(game.find("noteButton/eventNew")) << "the notes badge is lit";
    openNotes(game);
    EXPECT_EQ(game.text("page1/page"), "1/1");
    ASSERT_EQ(shownNotes(FullNotePopup::tabInbox), (std::vector<std::string>{"hi Tony"}));
    // The mark is visible on this first opening; the box is then closed and opened again to see it
    // gone.
    EXPECT_TRUE(popup().boxPage(FullNotePopup::tabInbox).rows[0]->recvNew->isVisible());
    game.savePicture("notes-inbox");
    closeNotes(game);
    EXPECT_FALSE(game.find("noteButton/eventNew"));
    openNotes(game);
    EXPECT_FALSE(popup().boxPage(FullNotePopup::tabInbox).rows[0]->recvNew->isVisible()) << "seen once, not new";

    // A answers from the row; the sent box lists both notes, newest first.
    compose(game, popup().boxPage(FullNotePopup::tabInbox).rows[0]->writeButton, "see you");
    expectMessage(game, "#NoteSendOK");
    EXPECT_EQ(bea.call(inboxRequest, Json())["list"][0]["text"].string_value(), "see you");
    game.tap("menu2");
    ASSERT_TRUE(settled(game));
    EXPECT_EQ(shownNotes(FullNotePopup::tabSent), (std::vector<std::string>{"see you", "hello"}));
    game.savePicture("notes-sent-box");

    // B blocks A; A's note is refused until B lifts it.
    ASSERT_EQ(bea.call(blockRequest, bea.withPlayer("buid", gameUid()))["ret"].int_value(), 1);
    compose(game, popup().boxPage(FullNotePopup::tabSent).rows[0]->writeButton, "still there?");
    expectMessage(game, "#NoteSendBan");
    // The reply is not looked at here; the note that goes through next shows that the block is
    // lifted.
    bea.call(unblockRequest, bea.withPlayer("buid", gameUid()));
    compose(game, popup().boxPage(FullNotePopup::tabSent).rows[0]->writeButton, "back again");
    expectMessage(game, "#NoteSendOK");
    ASSERT_TRUE(settled(game));
    EXPECT_EQ(shownNotes(FullNotePopup::tabSent).front(), "back again") << "the sent box starts again from the top";

    // A blocks B from her portrait and lifts it in the block list.
    game.tap("menu1");
    ASSERT_TRUE(settled(game));
    game.tap(popup().boxPage(FullNotePopup::tabInbox).rows[0]->icon);
    answerYes(game, "#GuildBan_Q");
    expectMessage(game, "#BanOK");
    // The portrait asks the same question although she is blocked already; the reply then gives a
    // different message, and the block list below still holds one entry.
    game.tap(popup().boxPage(FullNotePopup::tabInbox).rows[0]->icon);
    answerYes(game, "#GuildBan_Q");
    expectMessage(game, "#BanAlredy");
    game.tap("menu5");
    ASSERT_TRUE(settled(game));
    ASSERT_EQ(popup().blocksPage().list.size(), 1u);
    FullNotePopup::BanRow& blocked = *popup().blocksPage().rows[0];
    EXPECT_EQ(blocked.name->getString(), "Beatrice");
    game.savePicture("notes-blocked");
    game.tap(blocked.freeButton);
    answerYes(game, "#GuildBanR_Q");
    expectMessage(game, "#BanFreeOK");
    // The row stays in the list after the block is lifted and only its button goes off, so
    // `blocked` can still be read.
    EXPECT_FALSE(blocked.freeButton->isEnabled());

    // Favourites: added from the search, listed, removed; a full list refuses.
    game.tap("menu3");
    game.tap("page3/input");
    game.type("atri");
    game.tap("searchButton");
    ASSERT_TRUE(settled(game));
    // `second` is a different button on each page: in the search it adds the player as a favourite
    // without a question, in the favourites it removes her after one.
    game.tap(popup().searchPage().rows[0]->second);
    expectMessage(game, "#ZzimOK");
    EXPECT_FALSE(popup().searchPage().rows[0]->second->isEnabled());
    game.tap("menu4");
    ASSERT_TRUE(settled(game));
    ASSERT_EQ(popup().favouritesPage().list.size(), 1u);
    EXPECT_EQ(popup().favouritesPage().rows[0]->name->getString(), "Beatrice");
    game.savePicture("notes-favourites");
    game.tap(popup().favouritesPage().rows[0]->second);
    answerYes(game, "#PostDelQ");
    ASSERT_TRUE(settled(game));
    EXPECT_TRUE(popup().favouritesPage().list.empty());
    EXPECT_TRUE(game.find("page4/noData"));

    // With the player's own session key, the peer's connection adds the favourites in the player's
    // name. Three pals fill the limit of 3, so Beatrice, removed above, would be the fourth.
    const std::string session = ANetManager::getInstance()->sessionKey;
    std::vector<std::unique_ptr<ChatPeer>> pals;
    for (int index = 0; index < favouriteLimit; ++index) {
        pals.push_back(std::make_unique<ChatPeer>(game.httpPort(), "pal" + std::to_string(index)));
        ASSERT_EQ(bea.call(addFavouriteRequest, bea.withPlayer("zuid", pals.back()->uid), session)["ret"].int_value(),
                  1);
    }
    game.tap("menu4");
    ASSERT_TRUE(settled(game));
    game.tap("menu3");
    // Searching again gives a fresh row whose button can be tapped; the one used earlier was
    // switched off when she was added.
    game.tap("searchButton");
    ASSERT_TRUE(settled(game));
    game.tap(popup().searchPage().rows[0]->second);
    expectMessage(game, "#ZzimOver");
    EXPECT_FALSE(popup().searchPage().rows[0]->second->isEnabled()) << "refused, the button stays off";
}

TEST(Notes, TwentyFiveNotesPageByTenAndDeletingKeepsThePage)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    NotesPeer bea(game, "Beatrice");
    openWithNotes(game, bea, numberedNotes(25));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(game.text("page1/page"), "1/3");
    EXPECT_EQ(shownNotes(FullNotePopup::tabInbox).front(), "note 25");
    // The same page object serves all three pages while the popup stays open, so this reference
    // sees each new listing.
    const FullNotePopup::BoxPage& inbox = popup().boxPage(FullNotePopup::tabInbox);
    game.tap(inbox.rightButton);
    ASSERT_TRUE(settled(game));
    EXPECT_EQ(game.text("page1/page"), "2/3");
    game.tap(inbox.rightButton);
    ASSERT_TRUE(settled(game));
    EXPECT_EQ(game.text("page1/page"), "3/3");
    EXPECT_EQ(inbox.pager.skip(), 20);
    EXPECT_EQ(shownNotes(FullNotePopup::tabInbox),
              (std::vector<std::string>{"note 5", "note 4", "note 3", "note 2", "note 1"}));
    EXPECT_FALSE(inbox.rightButton->isEnabled());
    game.savePicture("notes-third-page");

    // Deletes "note 5", the top row of the third page. The 24 notes left still need three pages,
    // so the box stays on page 3 with four rows.
    game.tap(inbox.rows[0]->delButton);
    answerYes(game, "#PostDelQ");
    ASSERT_TRUE(settled(game));
    EXPECT_EQ(game.text("page1/page"), "3/3");
    EXPECT_EQ(shownNotes(FullNotePopup::tabInbox).size(), 4u);
    EXPECT_EQ(shownNotes(FullNotePopup::tabInbox).front(), "note 4");

    game.tap(inbox.allDelButton);
    answerYes(game, "#PostDelQ");
    ASSERT_TRUE(settled(game));
    EXPECT_TRUE(shownNotes(FullNotePopup::tabInbox).empty());
    EXPECT_TRUE(game.find("page1/noData"));
    // Asked as the player, the server counts no notes at all: the button cleared the whole inbox,
    // not just the four rows on the page.
    EXPECT_EQ(bea.call(inboxRequest, Json(), ANetManager::getInstance()->sessionKey)["count"].int_value(), 0);
}

TEST(Notes, AFailedPageLeavesTheLabelAndTheNotesAgreeing)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    NotesPeer bea(game, "Beatrice");
    openWithNotes(game, bea, numberedNotes(25));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const FullNotePopup::BoxPage& inbox = popup().boxPage(FullNotePopup::tabInbox);
    game.tap(inbox.rightButton);
    ASSERT_TRUE(settled(game));
    ASSERT_EQ(game.text("page1/page"), "2/3");

    // From here requests fail. Page 2 is the useful place to stand, as both arrows are on and
    // either would change the label if a failed turn were kept.
    game.stopServer();
    // Right would ask from 20 and left from 0, yet after each failure the offset must be 10 again,
    // with "note 15" still on top. Running them one after the other also shows that the first
    // failure leaves nothing behind for the second.
    for (engine::Button* arrow : {inbox.rightButton, inbox.leftButton}) {
        game.tap(arrow);
        ASSERT_TRUE(settled(game));
        EXPECT_EQ(game.text("page1/page"), "2/3");
        EXPECT_EQ(shownNotes(FullNotePopup::tabInbox).front(), "note 15");
        EXPECT_EQ(inbox.pager.skip(), 10) << "the next request asks for the page shown";
        EXPECT_TRUE(inbox.leftButton->isEnabled());
        EXPECT_TRUE(inbox.rightButton->isEnabled());
    }
}

/// The notes popup, and its compose panel, on a small and a tall screen. The device speaks one language a process.
void onEveryShape(GameDriver::Speaks language, const std::string& suffix)
{
    for (const engine::Size frame : {engine::Size{768, 1024}, engine::Size{1080, 2340}}) {
        const std::string name =
            fmt::format("notes-{}x{}-{}", static_cast<int>(frame.width), static_cast<int>(frame.height), suffix);
        // Built inside the loop, so each frame size gets a game and a server of its own, and the
        // first is gone before the second starts.
        GameDriver game(frame, language, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        game.advance(1);
        NotesPeer bea(game, "Beatrice");
        openWithNotes(game, bea, {"Meet me at the docks at nine.", "Bring the money, and come alone."});
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(shownNotes(FullNotePopup::tabInbox).size(), 2u) << name;
        // Shows that the game really runs in the asked language, which the pictures alone would
        // not check.
        EXPECT_EQ(game.text("menu1/label"), language == GameDriver::Speaks::Korean ? "받은 쪽지" : "Inbox") << name;
        game.savePicture(name);
        compose(game, popup().boxPage(FullNotePopup::tabInbox).rows[0]->writeButton, "On my way", name + "-compose");
        expectMessage(game, "#NoteSendOK");
    }
}

TEST(Notes, ThePopupFitsEveryScreenInEnglish)
{
    onEveryShape(GameDriver::Speaks::English, "en");
}

TEST(Notes, ThePopupFitsEveryScreenInKorean)
{
    onEveryShape(GameDriver::Speaks::Korean, "ko");
}

} // namespace
