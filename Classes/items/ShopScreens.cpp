#include "app/Features.h"
#include "app/MainScene.h"
#include "items/MainBottomShopLayer.h"
#include "items/TopPostboxPopup.h"
#include "items/TopTicketPopup.h"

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
}
