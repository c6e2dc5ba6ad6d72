/*
 * Settles an outgoing fight for the main scene: a win is drawn, posted and rewarded, a loss is
 * shown and posted. reportOutgoingResult picks the branch, and every result goes out under one
 * request number with a body from resultBody. For a win the medal is drawn before posting; the
 * reply then either pays gems or hands the medal to the OutgoingRewards hooks, whose answer may
 * start a second draw and post. The callbacks keep the raw outgoing pointer, so that record must
 * outlive the replies.
 */
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "economy/OutgoingRewards.h"
#include "economy/TopOutgoingGroupInGameLayer.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

std::function<void(stMedalData*, std::function<void(bool)>)> OutgoingRewards::offerSecondMedal;
std::function<void(stMedalData*)> OutgoingRewards::showMedal;

namespace {

constexpr int resultRequest = 6202;
/// The constant row whose gem price, three times over, pays a win without a medal.
constexpr int winGemKey = 5;
// With a buyGem of 10 in the row, a win without a medal pays 3 * 10 = 30 gems.
constexpr int winGemFactor = 3;
constexpr float successHeight = 400;
constexpr float failHeight = 350;

const char* dropPlaceOf(const stOutgoing& outgoing)
{
    return outgoing.outType == 1 ? "#OutGroup" : "#OutClub";
}

engine::ValueMap resultBody(const stOutgoing& outgoing, const stMedalData* medal, const char* text)
{
    engine::ValueMap body;
    body["level"] = outgoing.selectLevel;
    body["whereStr"] = dropPlaceOf(outgoing);
    body["where"] = outgoing.outType;
    // Without a medal the id is sent as 0 and "r" and "value" are left out, so a "Gem" or "Fail"
    // body is shorter than a "Succ" one.
    body["id"] = medal && medal->row ? medal->row->id : 0;
    if (medal) {
        body["r"] = medal->grade;
        body["value"] = medal->value.get();
    }
    body["text"] = text;
    return body;
}

void postSecondMedal(stOutgoing* outgoing)
{
    // The draw comes before the request, so the reply decides only whether the medal is shown, not
    // which one it is.
    stMedalData* second = GameMaster::genMedalOutgoing(outgoing);
    if (!second || !MainScene::layer)
        return;
    requestWithIndicator(MainScene::layer->getModalNode(), resultRequest, resultBody(*outgoing, second, "Succ"),
                         [second](int, bool ok, const engine::ValueMap&) {
                             if (ok && OutgoingRewards::showMedal)
                                 OutgoingRewards::showMedal(second);
                         });
}

} // namespace

void MainScene::httpPostOutgoingEnd(stOutgoing* outgoing)
{
    if (!outgoing)
        return;
    stMedalData* medal = GameMaster::genMedalOutgoing(outgoing);
    requestWithIndicator(modalNode, resultRequest, resultBody(*outgoing, medal, medal ? "Succ" : "Gem"),
                         [outgoing, medal](int, bool ok, const engine::ValueMap&) {
                             // Looked up again because the scene may have gone while the request
                             // ran. The payment below doesn't depend on it; only the gem display
                             // and the popup do.
                             MainScene* scene = MainScene::layer;
                             if (!medal) {
                                 // Gems are paid whatever the server said: the win was the player's.
                                 const stEtc* row = DataLoader::getInstance()->getEtcData(winGemKey);
                                 // A missing constant row pays 0, and the popup then shows 0 too.
                                 const int gems = row ? winGemFactor * row->buyGem.get() : 0;
                                 UserDataManager::getInstance()->addGem(gems, false, true);
                                 if (scene) {
                                     scene->dataSetGem();
                                     scene->popupFullModal(modalMessage, successHeight, textOf("#RankSuccTitle"), {},
                                                           {}, std::to_string(gems), "money_gem.png");
                                 }
                                 return;
                             }
                             // Only an accepted medal leads to the offer; a failed request or an
                             // unfilled hook ends the win here with nothing shown.
                             if (!ok || !OutgoingRewards::offerSecondMedal)
                                 return;
                             OutgoingRewards::offerSecondMedal(medal, [outgoing](bool watched) {
                                 if (watched)
                                     postSecondMedal(outgoing);
                             });
                         });
}

void MainScene::httpPostOutgoingFail(stOutgoing* outgoing)
{
    // The empty callback means that nothing waits for the reply to a loss.
    if (outgoing)
        sendRequest(resultRequest, resultBody(*outgoing, nullptr, "Fail"), {});
}

void MainScene::pupupBottomOutGroupIngameLayer(stOutgoing* outgoing)
{
    if (auto indicator = FullLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        addChildBase(indicator, FullLoadingPopup::sceneZ);
    }
    // The popup already under this tag goes first, so the new layer takes its place instead of
    // being stacked on it.
    bottomLNode->removeChildByTag(popupTag);
    bottomLNode->addChild(TopOutgoingGroupInGameLayer::create(outgoing), popupZ, popupTag);
}

void reportOutgoingResult(stOutgoing* outgoing, bool won, bool gaveUp)
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    // The win is tested first, so a fight with both flags set is still paid.
    if (won) {
        scene->httpPostOutgoingEnd(outgoing);
    } else if (!gaveUp) {
        scene->popupFullModal(modalMessage, failHeight, textOf("#RankFailTitle"), {}, {}, {}, {});
        scene->httpPostOutgoingFail(outgoing);
    }
}
