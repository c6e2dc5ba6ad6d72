/*
 * Fills two tables in MainScene, one of event screens and one of rank screens, with functions that
 * build a popup when called. The tables are keyed by constants, so code that holds a key can open
 * a screen without including its popup's header.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "social/EventGiftPopups.h"
#include "social/EventInfoPopups.h"
#include "social/EventRankPopups.h"

void installEventScreens()
{
    // The popup is built when the stored function is called, not here. Converting to a Ref of
    // engine::Node gives the entries one return type.
    MainScene::eventScreens[MainScene::eventChusuk] = [] {
        return engine::Ref<engine::Node>(FullEventChusukPopup::create());
    };
    MainScene::eventScreens[MainScene::eventSecondInfo] = [] {
        return engine::Ref<engine::Node>(FullEvent2ndInfoPopup::create());
    };
    MainScene::eventScreens[MainScene::eventOtherInfo] = [] {
        return engine::Ref<engine::Node>(FullEventOtherInfoPopup::create());
    };
    MainScene::eventScreens[MainScene::eventChusukGift] = [] {
        return engine::Ref<engine::Node>(FullEventChusukGiftPopup::create());
    };
    MainScene::eventScreens[MainScene::eventOneStGift] = [] {
        return engine::Ref<engine::Node>(FullEventOneStGiftPopup::create());
    };
    MainScene::rankScreens[MainScene::rankChusuk] = [] {
        return engine::Ref<engine::Node>(FullEventChusukRankPopup::create());
    };
    MainScene::rankScreens[MainScene::rankEvent20] = [] {
        return engine::Ref<engine::Node>(FullEvent20RankPopup::create());
    };
    MainScene::rankScreens[MainScene::rankOther] = [] {
        return engine::Ref<engine::Node>(FullEventOtherRankPopup::create());
    };
}
