#include "app/Features.h"
#include "app/MainScene.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/TopGsterCollectionLayer.h"

void installGangsterGrowthScreens()
{
    MainBottomGsterELayer::openDetails = [](stGangsterData* gangster) { BottomGsterInfoELayer::open(gangster); };
    MainScene::topMenuScreens[MainScene::topMenuGangsterBook] = [] {
        return engine::Ref<engine::Node>(TopGsterCollectionLayer::create());
    };
}
