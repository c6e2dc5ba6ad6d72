/*
 * Follows a name through CommonRenamePopup: typed, measured in columns, checked, approved and then
 * set, with the rename count left alone when the server refuses. Tests that need a chosen answer
 * or a record of the requests put a NamingServer in place of the game's own request port. Its
 * replies go through the game thread's queue, so the game has to be advanced before they take
 * effect. Build it after the GameDriver and before the tap whose request it should catch.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/base/Tasks.h"
#include "engine/ui/TextField.h"
#include "social/RenamePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// Upper bound for waits on the local server; advanceUntil stops earlier, as soon as its condition
// holds.
constexpr float replyLimit = 10;

std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

/// Answers the naming requests from a script, on the next frame as a server would, and keeps what it was sent.
class NamingServer : public RequestPort {
public:
    // Takes the place of the current port for its own lifetime and puts that port back when
    // destroyed, so UserDataManager is not left with a pointer to a dead object. Tests declare it
    // after the GameDriver, which means it is destroyed first.
    NamingServer() : before(UserDataManager::getInstance()->getRequestPort())
    {
        UserDataManager::getInstance()->setRequestPort(this);
    }
    ~NamingServer() override { UserDataManager::getInstance()->setRequestPort(before); }

    bool isEnableNet() const override { return true; }
    void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool) override
    {
        sent.emplace_back(request, body);
        // A request without a scripted answer gets ret 0, a refusal, because operator[] adds a
        // zero for an unknown key.
        const engine::ValueMap answer{{"ret", answers[request]}};
        // Posted, not called directly, so the popup's handler does not run inside its own send
        // call. The lambda holds copies and no this, so a late reply does not touch the fake.
        engine::gameThread::post([request, answer, reply = std::move(reply)] { reply(request, true, answer); });
    }
    void goOffline() override {}

    int count(int request) const
    {
        return static_cast<int>(std::ranges::count(sent, request, &std::pair<int, engine::ValueMap>::first));
    }

    std::map<int, int> answers;
    std::vector<std::pair<int, engine::ValueMap>> sent;

private:
    // Not owned; kept only to be restored.
    RequestPort* before;
};

/// Opens the naming popup as the guild button does for a player with a rebirth and no name yet.
void openNaming(GameDriver& game)
{
    // Set before the tap, because the button leads to naming only for a player with a rebirth.
    UserDataManager::getInstance()->setRebirth(1);
    game.tap("eventButton");
    ASSERT_NE(CommonRenamePopup::layer, nullptr);
}

void enterName(GameDriver& game, std::string_view name)
{
    auto* field = dynamic_cast<engine::TextField*>(game.find("input"));
    ASSERT_NE(field, nullptr);
    // Emptied first, since typing adds to what the field already holds; the tap then gives it the
    // focus.
    field->setString("");
    game.tap("input");
    game.type(name);
}

} // namespace

TEST(Naming, WidthsCountLettersOnceAndOtherCharactersTwice)
{
    struct Case {
        std::string text;
        int width;
    };
    // Five Hangul syllables measure 10. Leading hashes count one each, but a hash after a letter
    // or a sign such as ! makes the whole name invalid, which is -1. An empty name is 0, not -1,
    // and 21 letters give 21: the function only measures and leaves the limit to its callers.
    const Case cases[] = {
        {"abc", 3},
        {"abcd", 4},
        {std::string(20, 'a'), 20},
        {std::string(21, 'a'), 21},
        {"김철수영희", 10},
        {"#boss", 5},
        {"##ab", 4},
        {"ab#c", -1},
        {"bad!", -1},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonRenamePopup::nameWidth(c.text), c.width) << c.text;
}

TEST(Naming, AFirstNameIsCheckedWithTheServerKeptAndShownOnTheTopBar)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    openNaming(game);
    // A first name is free, so no price is shown.
    EXPECT_FALSE(game.find("payTitle"));
    enterName(game, "Rocco");
    game.savePicture("naming");

    game.tap("checkButton");
    ASSERT_TRUE(game.advanceUntil([] { return CommonRenamePopup::layer->isNameApproved(); }, replyLimit));
    EXPECT_EQ(game.text("title", CommonRenamePopup::layer), text("#NickOK"));
    game.tap("okButton");
    game.tap("renameButton");
    ASSERT_TRUE(game.advanceUntil([] { return CommonRenamePopup::layer == nullptr; }, replyLimit));

    UserDataManager* user = UserDataManager::getInstance();
    EXPECT_EQ(user->getNickName(), "Rocco");
    EXPECT_EQ(user->getRenameCount(), 1);
    // Searched inside the top bar's icon button, so another node called "name" cannot satisfy the
    // check.
    EXPECT_EQ(game.text("name", game.find("iconButton", game.find("topLNode"))), "Rocco");
}

TEST(Naming, TypingStopsAtTwentyColumnsAndTheCheckSaysWhyANameFails)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    NamingServer server;
    openNaming(game);

    // Eleven Hangul syllables are wider than twenty: the eleventh is refused as it is typed.
    enterName(game, "김철수영희김철수영희");
    game.type("김");
    // Ten syllables fill the limit exactly, 10 x 2 = 20, and one more would make 22.
    EXPECT_EQ(CommonRenamePopup::layer->getCurrentText(), "김철수영희김철수영희");

    struct Case {
        std::string name;
        std::string_view message;
    };
    const Case cases[] = {{"abc", "#NickSmallText"}, {"a!bcd", "#NickSpecialText"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = dynamic_cast<engine::TextField*>(game.find("input"));
        // Put into the field without keystrokes, so the text reaches the check as it stands: "abc"
        // measures 3 and is too short, "a!bcd" measures -1.
        field->setString(c.name);
        game.tap("checkButton");
        EXPECT_EQ(game.text("title", CommonRenamePopup::layer), text(c.message));
        game.tap("okButton");
    }
    // Both names fail inside the popup, so the server was not asked. Without an approval the
    // rename button must not send anything either.
    EXPECT_EQ(server.count(CommonRenamePopup::nameFreeRequest), 0);
    game.tap("renameButton");
    EXPECT_EQ(game.text("title", CommonRenamePopup::layer), text("#NickFirstCheck"));
    game.tap("okButton");
    EXPECT_EQ(server.count(CommonRenamePopup::setNameRequest), 0);
}

TEST(Naming, AnApprovedNameIsCheckedAgainAndARefusalIsNeitherKeptNorPaid)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    NamingServer server;
    // The script approves the name at the check and refuses it when it is set, as if someone else
    // had taken it in between.
    server.answers[CommonRenamePopup::nameFreeRequest] = 1;
    server.answers[CommonRenamePopup::setNameRequest] = 0;
    openNaming(game);
    enterName(game, "Rocco");
    game.tap("checkButton");
    game.advance(0.5f);
    ASSERT_TRUE(CommonRenamePopup::layer->isNameApproved());
    game.tap("okButton");

    // Edited after the approval: too short, or a coupon code, never goes out as a name.
    auto* field = dynamic_cast<engine::TextField*>(game.find("input"));
    for (const char* edited : {"ab", "##abcd"}) {
        SCOPED_TRACE(edited);
        // The approval belongs to "Rocco" and must not cover a changed text. "##abcd" is wide
        // enough at 6, so only its leading hashes keep it from going out as a name.
        field->setString(edited);
        game.tap("renameButton");
        game.advance(0.5f);
        EXPECT_NE(CommonRenamePopup::layer->getChildren().size(), 0U);
        game.tap("okButton");
    }
    EXPECT_EQ(server.count(CommonRenamePopup::setNameRequest), 0);

    // Back to the approved text: one request goes out without a new check.
    field->setString("Rocco");
    game.tap("renameButton");
    game.advance(0.5f);
    ASSERT_EQ(server.count(CommonRenamePopup::setNameRequest), 1);
    ASSERT_NE(CommonRenamePopup::layer, nullptr);
    EXPECT_EQ(game.text("title", CommonRenamePopup::layer), text("#NickFail"));
    // The count sets the price of the next rename, so a refusal must leave it at 0.
    EXPECT_EQ(UserDataManager::getInstance()->getRenameCount(), 0);
    game.tap("okButton");

    // Cancel closes without a name.
    game.tap("cancelButton");
    EXPECT_EQ(CommonRenamePopup::layer, nullptr);
    EXPECT_EQ(UserDataManager::getInstance()->getRenameCount(), 0);
}

TEST(Naming, ARenameCostsTheBasePriceTimesOneMoreThanTheNamesBefore)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    const std::int64_t base = DataLoader::getInstance()->getEtcData(CommonRenamePopup::renamePriceKey)->buyGem.get();
    UserDataManager* user = UserDataManager::getInstance();
    // One earlier name makes the price base x (1 + 1), the 2 * base expected below. The popup is
    // created directly because openNaming is for a player without a name.
    user->setRenameCount(1);
    auto popup = CommonRenamePopup::create();
    popup->dataSet(true, {});
    MainScene::layer->getModalNode()->addChild(popup);
    game.advance(0.2f);
    EXPECT_EQ(game.text("value", game.find("payTitle")), std::to_string(2 * base));
    EXPECT_FALSE(game.find("freeTitle"));
    game.savePicture("renaming");

    // Short of gems: nothing is asked of the server.
    NamingServer server;
    server.answers[CommonRenamePopup::nameFreeRequest] = 1;
    // Adding the negative balance leaves exactly 0 gems. The name still gets its approval, so the
    // message about gems comes from the price test, which must stop the rename before it is sent.
    user->addGem(-user->getGem(), true, false);
    enterName(game, "Rocco");
    game.tap("checkButton");
    game.advance(0.5f);
    game.tap("okButton");
    game.tap("renameButton");
    EXPECT_EQ(game.text("title", CommonRenamePopup::layer), text("#GemNeed"));
    EXPECT_EQ(server.count(CommonRenamePopup::setNameRequest), 0);
}

TEST(Naming, ACodeThatStartsWithTwoHashesGoesOutAsACouponNotAName)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    NamingServer server;
    openNaming(game);
    enterName(game, "##ab");
    game.tap("checkButton");
    game.advance(0.5f);
    // Exactly one request, carrying the code with its hashes under "id". The script holds no
    // answer for it, so it comes back as 0, and a refusal must not close the popup.
    ASSERT_EQ(server.sent.size(), 1U);
    EXPECT_EQ(server.sent[0].first, 21);
    EXPECT_EQ(engine::valueAt(server.sent[0].second, "id").asString(), "##ab");
    EXPECT_EQ(server.count(CommonRenamePopup::nameFreeRequest), 0);
    EXPECT_NE(CommonRenamePopup::layer, nullptr) << "a refused code leaves the popup open";
}

TEST(Naming, ThePopupReadsInKorean)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::Korean);
    ASSERT_TRUE(game.waitForMainScene());
    NamingServer server;
    openNaming(game);
    EXPECT_EQ(game.text("heading"), "닉네임");
    // Nothing has been typed yet, so the hint is read from the placeholder and not from the
    // field's text.
    EXPECT_EQ(dynamic_cast<engine::TextField*>(game.find("input"))->getPlaceholder(), "이름 입력");
    game.savePicture("naming-ko");
}
