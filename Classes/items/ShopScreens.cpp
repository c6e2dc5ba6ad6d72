#include "app/Features.h"
#include "app/MainScene.h"
#include "items/MainBottomShopLayer.h"
#include "items/TopPostboxPopup.h"

void installShopScreens()
{
    MainScene::tabPanels[MainScene::tabShop] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomShopLayer::create());
    };
    MainScene::topMenuScreens[MainScene::topMenuPost] = [] {
        return engine::Ref<engine::Node>(TopPostboxPopup::create());
    };
}
