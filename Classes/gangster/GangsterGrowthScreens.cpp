/*
 * Registers the factory with which the main scene's top menu makes the gangster book.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "gangster/TopGsterCollectionLayer.h"

void installGangsterGrowthScreens()
{
    MainScene::topMenuScreens[MainScene::topMenuGangsterBook] = [] {
        return engine::Ref<engine::Node>(TopGsterCollectionLayer::create());
    };
}
