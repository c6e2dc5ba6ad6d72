#include "app/Features.h"
#include "app/MainScene.h"
#include "gangster/BottomGsterHireLayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/RosterScreens.h"

std::function<void(engine::Node*, int, const stGangster*)> openTableGangsterView;

void popupBottomGsterHire()
{
    if (MainScene::layer)
        MainScene::layer->hostScreen(BottomGsterHireLayer::create(), true);
}

void installGangsterScreens()
{
    MainScene::tabPanels[MainScene::tabRoster] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomGsterELayer::create());
    };
}
