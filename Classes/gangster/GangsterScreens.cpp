#include "app/Features.h"
#include "app/MainScene.h"
#include "gangster/MainBottomGsterELayer.h"

void installGangsterScreens()
{
    MainScene::tabPanels[MainScene::tabRoster] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomGsterELayer::create());
    };
}
