/*
 * Registers how the main scene and the reward windows build the shop's screens. Calling
 * installShopScreens builds no screen: it stores one function per tab, top menu entry or reward
 * detail popup, and each function creates a fresh screen when it is called.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "app/kit/RewardGrant.h"
#include "gangster/TopGsterInfoLayer.h"
#include "items/MainBottomShopLayer.h"
#include "items/TopMedalInfoLayer.h"
#include "items/TopPostboxPopup.h"
#include "items/TopTicketPopup.h"
#include "items/TopToolInfoLayer.h"

void installShopScreens()
{
    MainScene::tabPanels[MainScene::tabShop] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomShopLayer::create());
    };
    MainScene::topMenuScreens[MainScene::topMenuPost] = [] {
        return engine::Ref<engine::Node>(TopPostboxPopup::create());
    };
    MainScene::topMenuScreens[MainScene::topMenuTickets] = [] {
        return engine::Ref<engine::Node>(TopTicketPopup::create());
    };
    // The three detail functions share one pattern: data is set only on a popup that was created.
    // Otherwise an empty reference goes back, and `closed` is not passed on.
    reward::detailPopups().gangster = [](const stGangster* row, reward::DetailPopups::Closed closed) {
        auto popup = TopGsterInfoLayer::create();
        if (popup)
            popup->dataSet(row, std::move(closed), false);
        return engine::Ref<engine::Node>(popup);
    };
    reward::detailPopups().tool = [](const stTool* tool, reward::DetailPopups::Closed closed) {
        auto popup = TopToolInfoLayer::create();
        if (popup)
            popup->dataSet(tool, std::move(closed));
        return engine::Ref<engine::Node>(popup);
    };
    reward::detailPopups().medal = [](stMedalData* medal, reward::DetailPopups::Closed closed) {
        auto popup = TopMedalInfoLayer::create();
        if (popup)
            popup->dataSet(medal, std::move(closed));
        return engine::Ref<engine::Node>(popup);
    };
}
