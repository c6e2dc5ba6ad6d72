#include "app/Features.h"
#include "app/MainScene.h"
#include "items/MainBottomShopLayer.h"

void installShopScreens()
{
    MainScene::tabPanels[MainScene::tabShop] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomShopLayer::create());
    };
}
