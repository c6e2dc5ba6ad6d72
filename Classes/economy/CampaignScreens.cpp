#include "app/Features.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "core/GameMaster.h"
#include "economy/TopGsterSimulationPopup.h"
#include "economy/TopMissionBookLayer.h"
#include "economy/TopOutgoingPopup.h"

void installCampaignScreens()
{
    // Parsed waves belong to one load of the data: a new start, a language change or a server move parses them again.
    TopOutgoingPopup::resetLevels();
    static bool resetHooked = false;
    if (!resetHooked) {
        GameMaster::addResetHook(GameMaster::ResetStep::ClearPlayer, [] { TopOutgoingPopup::resetLevels(); });
        resetHooked = true;
    }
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
