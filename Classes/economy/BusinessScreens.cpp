/*
 * Hooks the business and turf tabs into the main scene: two factories build a tab's layer on
 * demand, and two callbacks let the gangster list clear a freed gangster from the tab that shows
 * it.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "economy/MainBottomBussLayer.h"
#include "economy/MainBottomNawabariLayer.h"
#include "gangster/MainBottomGsterELayer.h"

void installBusinessScreens()
{
    MainScene::tabPanels[MainScene::tabBusiness] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomBussLayer::create());
    };
    MainScene::tabPanels[MainScene::tabTurf] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomNawabariLayer::create());
    };
    MainBottomGsterELayer::freeBussinessGster = [](stGangsterData* gangster) {
        // The tab may not be open; then there is no table to clear.
        if (MainBottomBussLayer::layer)
            MainBottomBussLayer::layer->freeBussinessGster(gangster);
    };
    MainBottomGsterELayer::freePartGster = [](stGangsterData* gangster) {
        if (MainBottomNawabariLayer::layer)
            MainBottomNawabariLayer::layer->freePartGster(gangster);
    };
}
