#include "app/Features.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "economy/TopGsterSimulationPopup.h"
#include "economy/TopMissionBookLayer.h"
#include "economy/TopOutgoingPopup.h"

void installCampaignScreens()
{
    // Parsed waves belong to one load of the data: a new start parses them again.
    TopOutgoingPopup::resetLevels();
    MainScene::topMenuScreens[MainScene::topMenuOutgoing] = [] {
        return engine::Ref<engine::Node>(TopOutgoingPopup::create());
    };
    MainScene::topMenuScreens[MainScene::topMenuMissions] = [] {
        return engine::Ref<engine::Node>(TopMissionBookLayer::create());
    };
    OutgoingCampaign::waveAt = [](int index) -> const stOutgoingWave& {
        return TopOutgoingPopup::getOutgoingWaveData(index);
    };
    OutgoingCampaign::waveCount = [] { return TopOutgoingPopup::maxSelectOutgoingWave; };
    OutgoingCampaign::completed = [] { TopOutgoingPopup::completeOutgoing(); };
}
