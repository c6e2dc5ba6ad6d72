/*
 * Connects the campaign and practice screens to the rest of the game by storing lambdas in static
 * hooks. Installing first drops the parsed waves, then sets the hooks, which run later, when a
 * screen, a wave or a medal is wanted. The medal hooks put their popups on the main scene's modal
 * node and so need a scene to be there.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "core/GameMaster.h"
#include "economy/OutgoingRewards.h"
#include "economy/TopGsterSimulationPopup.h"
#include "economy/TopMissionBookLayer.h"
#include "economy/TopOutgoingPopup.h"
#include "gangster/GangsterReplies.h"
#include "gangster/TopGsterInfoLayer.h"
#include "items/TopMedalDropHistoryPopup.h"
#include "items/TopMedalInfoLayer.h"

namespace {

/// Medal popups stand over everything on the main scene's modal node.
constexpr int medalPopupZ = 20000;

} // namespace

void installCampaignScreens()
{
    // Parsed waves belong to one load of the data: a new start, a language change or a server move parses them again.
    TopOutgoingPopup::resetLevels();
    // The flag lasts as long as the process: a second install sets the other hooks again but does
    // not add the reset hook twice.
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
    // The spelled-out return type keeps the wave a reference; a deduced one would return a copy.
    OutgoingCampaign::waveAt = [](int index) -> const stOutgoingWave& {
        return TopOutgoingPopup::getOutgoingWaveData(index);
    };
    OutgoingCampaign::waveCount = [] { return TopOutgoingPopup::maxSelectOutgoingWave; };
    OutgoingCampaign::completed = [] { TopOutgoingPopup::completeOutgoing(); };
    // The campaign's medals, drops and practice open the screens of the items and gangster parts.
    TopOutgoingPopup::openDropHistory = [](stOutgoing& raid) {
        return engine::Ref<engine::Node>(TopMedalDropHistoryPopup::create(&raid));
    };
    OutgoingRewards::showMedal = [](stMedalData* medal) {
        if (!medal || !MainScene::layer)
            return;
        auto info = TopMedalInfoLayer::create();
        info->dataSet(medal, {});
        MainScene::layer->getModalNode()->addChild(info, medalPopupZ);
    };
    OutgoingRewards::offerSecondMedal = [](stMedalData* medal, std::function<void(bool)> answer) {
        if (!medal || !MainScene::layer) {
            // With no medal or no scene nobody can be asked, so the answer is no at once and the
            // caller still gets its call.
            answer(false);
            return;
        }
        auto offer = TopMedalAdsInfoLayer::create();
        offer->dataSet(medal, std::move(answer));
        MainScene::layer->getModalNode()->addChild(offer, medalPopupZ);
    };
    // The detail opens inside the simulation popup's list node, so without that popup the tap does
    // nothing.
    TopGsterSimulationPopup::openDetail = [](const stGangster& row) {
        if (TopGsterSimulationPopup::layer)
            TopGsterInfoLayer::open(TopGsterSimulationPopup::layer->getListNode(), &row, true);
    };
    growthHooks::openPractice = [](engine::Node* host, int z) { host->addChild(TopGsterSimulationPopup::create(), z); };
}
