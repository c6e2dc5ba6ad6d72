#include "EventSettings.h"
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "engine/ui/TextField.h"
#include "social/EventGiftPopups.h"
#include "social/EventInfoPopups.h"
#include "social/EventRankPopups.h"
#include "social/FullNotePopup.h"
#include "social/NoticePopups.h"
#include "social/RenamePopup.h"
#include "social/TopOptionPopup.h"
#include "social/TopUserInfoPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using test::GameDriver;
using test::ShapedScreen;
using test::shownLayer;

namespace {

constexpr float startLimit = 60;
constexpr float replyLimit = 10;
/// The coupon that the local server gives gems for.
constexpr const char* coupon = "##CORNERKINGS";

/// A tap that opens `Layer`, up to its first answer.
template <class Layer>
std::function<void(GameDriver&)> opening(const char* button)
{
    return [button](GameDriver& game) {
        game.tap(button);
        ASSERT_TRUE(game.advanceUntil(
            [] {
                return Layer::layer && !Layer::layer->getChildByTag(loadingTag) &&
                       !MainScene::layer->getChildByTag(loadingTag);
            },
            replyLimit))
            << button;
        game.advance(0.5f);
    };
}

std::function<void(GameDriver&)> tapping(const char* button)
{
    return [button](GameDriver& game) {
        game.tap(button);
        game.advance(0.5f);
    };
}

/// The first-time naming; the profile and what it opens: the country, the rename and a coupon typed there; the notice
/// from the options.
std::vector<ShapedScreen> accountScreens()
{
    return {
        // The first-time naming, as a player with a rebirth and no name yet meets it at the event button.
        {"naming",
         [](GameDriver& game) {
             UserDataManager::getInstance()->setRebirth(1);
             UserDataManager::getInstance()->setRenameCount(0);
             game.tap("eventButton");
             game.advance(0.5f);
         },
         shownLayer<CommonRenamePopup>, true,
         [](GameDriver& game) {
             game.tap(game.find("cancelButton", CommonRenamePopup::layer));
             ASSERT_TRUE(game.advanceUntil([] { return CommonRenamePopup::layer == nullptr; }, replyLimit));
             UserDataManager::getInstance()->setRenameCount(1);
             game.advance(0.3f);
         }},
        {"profile", opening<TopUserInfoPopup>("topLNode/iconButton"), shownLayer<TopUserInfoPopup>, false},
        {"profile-country", opening<TopUserInfoCountryPopup>("falgButton"), shownLayer<TopUserInfoCountryPopup>, true,
         tapping("closeButton")},
        {"profile-rename", opening<CommonRenamePopup>("nickButton"), shownLayer<CommonRenamePopup>, true},
        {"coupon",
         [](GameDriver& game) {
             auto* field = dynamic_cast<engine::TextField*>(game.find("input", CommonRenamePopup::layer));
             ASSERT_NE(field, nullptr);
             field->setString("");
             game.tap(field);
             game.type(coupon);
             game.tap("checkButton");
             ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
             game.advance(0.5f);
         },
         [] { return static_cast<engine::Node*>(BottomModalPopupLayer::layer); }, true,
         [](GameDriver& game) {
             game.tap("okButton");
             ASSERT_TRUE(game.advanceUntil([] { return CommonRenamePopup::layer == nullptr; }, replyLimit));
             game.tap(game.find("closeButton", TopUserInfoPopup::layer));
             game.advance(0.5f);
         }},
        {"notice",
         [](GameDriver& game) {
             game.tap("topButton1");
             game.advance(0.5f);
             opening<FullNoticsPopup>("optionButton1")(game);
         },
         shownLayer<FullNoticsPopup>, true,
         [](GameDriver& game) {
             game.tap("okButton");
             game.advance(0.5f);
             game.tap(game.find("closeButton", TopOptionPopup::layer));
             game.advance(0.5f);
         }},
    };
}

/// The notes' tabs past the inbox, whose pictures the notes' own walk leaves: the sent notes, the search and the
/// two lists of contacts.
std::vector<ShapedScreen> noteScreens()
{
    std::vector<ShapedScreen> screens{
        {"notes-inbox", opening<FullNotePopup>("noteButton"), shownLayer<FullNotePopup>, false}};
    for (const auto& [tab, name] : {std::pair{"menu2", "notes-sent"}, std::pair{"menu3", "notes-search"},
                                    std::pair{"menu4", "notes-favourites"}, std::pair{"menu5", "notes-blocked"}})
        screens.push_back({name,
                           [tab](GameDriver& game) {
                               game.tap(game.find(tab, FullNotePopup::layer));
                               ASSERT_TRUE(game.advanceUntil(
                                   [] { return !MainScene::layer->getChildByTag(loadingTag); }, replyLimit));
                               game.advance(0.5f);
                           },
                           shownLayer<FullNotePopup>, false});
    // Too tall for the list area of a short screen, the notes take all of it there.
    for (ShapedScreen& screen : screens)
        screen.fillsAShortScreen = true;
    screens.back().close = [](GameDriver& game) {
        game.tap("titleBack/closeButton");
        game.advance(0.5f);
    };
    return screens;
}

/// A ranking with nobody in it says so, and shows no slider beside its empty day list.
void expectNoSliderBesideAnEmptyRanking(const engine::Node* popup)
{
    const engine::Node* noData = test::namedUnder(popup, "noData");
    const engine::Node* slider = test::namedUnder(popup, "slider");
    ASSERT_TRUE(noData && slider);
    if (noData->isShown()) {
        EXPECT_FALSE(slider->isShown()) << "a slider beside an empty ranking";
    }
}

/// An event's information and its ranking, then the gifts on offer beside it.
template <class Info, class Rank>
std::vector<ShapedScreen> eventScreens(const std::string& name, bool gifts)
{
    std::vector<ShapedScreen> screens{
        {name + "-info", opening<Info>("chusukButton"), shownLayer<Info>, true},
        {name + "-ranking",
         [](GameDriver& game) {
             opening<Rank>("viewButton")(game);
             ASSERT_FALSE(testing::Test::HasFatalFailure());
             expectNoSliderBesideAnEmptyRanking(Rank::layer);
         },
         shownLayer<Rank>, true,
         [](GameDriver& game) {
             game.tap("scrollNode/okButton");
             game.advance(0.5f);
             game.tap("okButton");
             game.advance(0.5f);
         }},
    };
    if (gifts) {
        screens.push_back({"gift-first-stage", opening<FullEventOneStGiftPopup>("ostButton"),
                           shownLayer<FullEventOneStGiftPopup>, true, tapping("closeButton")});
        screens.push_back({"gift-holiday", opening<FullEventChusukGiftPopup>("giftButton"),
                           shownLayer<FullEventChusukGiftPopup>, true, tapping("closeButton")});
    }
    return screens;
}

/// An event of `kind` beside both gifts.
server::ServerConfig eventWithGifts(int kind)
{
    server::ServerConfig settings = test::eventOf(kind);
    settings.events.onestGift = 100;
    settings.events.chusukGift = 100;
    return settings;
}

/// A named player on the server of an event, standing on the main screen.
void standAtTheEvent(GameDriver& game)
{
    test::standNamedOnTheServer(game, startLimit);
    UserDataManager::getInstance()->addGem(100'000, false, false);
    game.advance(1);
}

/// The account's screens, the notes' tabs and every kind of event on every shape, in the device's language.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        {
            GameDriver game(shape.frame, language, eventWithGifts(1));
            standAtTheEvent(game);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            test::walkTheScreens(game, accountScreens(), "", shape, tongue);
            test::walkTheScreens(game, noteScreens(), "", shape, tongue);
            test::walkTheScreens(game,
                                 eventScreens<FullEventChusukPopup, FullEventChusukRankPopup>("event-holiday", true),
                                 "", shape, tongue);
        }
        {
            GameDriver game(shape.frame, language, test::eventOf(3));
            standAtTheEvent(game);
            test::walkTheScreens(game, eventScreens<FullEvent2ndInfoPopup, FullEvent20RankPopup>("event-second", false),
                                 "", shape, tongue);
        }
        {
            GameDriver game(shape.frame, language, test::eventOf(4));
            standAtTheEvent(game);
            test::walkTheScreens(game,
                                 eventScreens<FullEventOtherInfoPopup, FullEventOtherRankPopup>("event-other", false),
                                 "", shape, tongue);
        }
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(AccountScreenShapes, TheProfileTheNoticeTheEventsAndTheGiftsStandOnEveryShapeInEnglish)
{
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(AccountScreenShapes, TheProfileTheNoticeTheEventsAndTheGiftsStandOnEveryShapeInKorean)
{
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
