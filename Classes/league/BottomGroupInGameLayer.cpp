#include "league/BottomGroupInGameLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "league/BottomPvPMainLayer.h"
#include "league/LeagueRequests.h"
#include "state/UserDataManager.h"

BottomGroupInGameLayer* BottomGroupInGameLayer::layer = nullptr;

namespace act = engine::act;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float nameMinimum = 14;
constexpr float rewardHeight = 400;
constexpr float failHeight = 350;
constexpr int won = 1;

void showLobby(const LeagueDescriptor& league, bool shown)
{
    if (BottomPvPMainLayer* lobby = BottomPvPMainLayer::of(league))
        lobby->setVisible(shown);
}

} // namespace

engine::Ref<BottomGroupInGameLayer> BottomGroupInGameLayer::create(const LeagueDescriptor& league,
                                                                   const stPvPPlayer& opponent)
{
    return engine::make<BottomGroupInGameLayer>(league, opponent);
}

BottomGroupInGameLayer::BottomGroupInGameLayer(const LeagueDescriptor& league, const stPvPPlayer& opponent)
    : league(league), opponent(opponent)
{
    layer = this;
    rootNode = engine::loadLayout(league.fightLayout);
}

BottomGroupInGameLayer::~BottomGroupInGameLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool BottomGroupInGameLayer::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    auto* close = bottomLNode->child<engine::Button>("panel/closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    localFitWidthText(close->child<engine::Text>("label"), nameMinimum);
    engine::Node* panels[2] = {topLNode->child("panel1"), topRNode->child("panel2")};
    for (std::size_t side = 0; side < 2; ++side) {
        const std::string number = std::to_string(side + 1);
        nickNames[side] = panels[side]->child<engine::Text>("nickName" + number);
        countImages[side] = panels[side]->child("countImage" + number);
        counts[side].value = panels[side]->child<engine::Text>("countValue" + number);
        counts[side].totalFirst = side == 1;
        countImages[side]->setVisible(false);
    }
    // The plates slide up into place when the fight is ready.
    savedNameY = nickNames[0]->getPositionY();
    const float half = panels[0]->getContentSize().height / 2;
    for (engine::Text* name : nickNames)
        name->setPositionY(half);
    engine::Node* panel3 = bottomRNode->child("panel3");
    fallen.bind(panel3);
    localText(panel3, "fallenTitle");
    popupNode = centerNode->child("popupNode");
    centerNode->child("result")->setVisible(false);
    localText(centerNode, "result");
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        localFontTTF(nickNames[0]);
    else
        localFontSystem(nickNames[0]);
    localFontSystem(nickNames[1]);
    setVisible(false);
    return true;
}

void BottomGroupInGameLayer::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    dataSet();
}

void BottomGroupInGameLayer::onExit()
{
    BaseLayer::onExit();
    unschedule("targetHpBar");
    if (ready && !ended)
        showChrome(true);
    showLobby(league, true);
    FightTeams::vMatchPlayer.clear();
}

void BottomGroupInGameLayer::dataSet()
{
    nickNames[0]->setString(UserDataManager::getInstance()->getNickName());
    AUtil::fitTextCustomSizeWidth(nickNames[0], nameMinimum);
    nickNames[1]->setString(opponent.name);
    AUtil::fitTextCustomSizeWidth(nickNames[1], nameMinimum);
    if (ActionLayer* battle = ActionLayer::layer)
        battle->startGroup();
}

void BottomGroupInGameLayer::readyGroup()
{
    if (MainScene::layer)
        MainScene::layer->removeChildByTag(loadingTag);
    if (!ready)
        showChrome(false);
    ready = true;
    showLobby(league, false);
    setVisible(true);
    for (std::size_t side = 0; side < 2; ++side)
        counts[side].reset(static_cast<int>(ActionLayer::vecActionGster[side].size()));
    for (std::size_t side = 0; side < 2; ++side) {
        engine::Text* name = nickNames[side];
        const bool last = side == 1;
        name->runAction(
            act::sequence({act::moveTo(nameSlideSeconds, {name->getPositionX(), savedNameY}), act::call([this, last] {
                               if (last)
                                   for (engine::Node* image : countImages)
                                       image->setVisible(true);
                           })}));
    }
    schedule("targetHpBar", [this](float) { tick(); });
}

void BottomGroupInGameLayer::showChrome(bool shown)
{
    // The fight's street fills the whole screen.
    if (MainScene::layer)
        MainScene::layer->setGroupExitUI(shown);
}

void BottomGroupInGameLayer::tick()
{
    if (ActionLayer* battle = ActionLayer::layer)
        for (std::size_t side = 0; side < 2; ++side)
            counts[side].update(battle->deathCount[side]);
}

void BottomGroupInGameLayer::setDeathGangsterInfo(const stGangsterData* record)
{
    fallen.show(record);
}

void BottomGroupInGameLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    exitGameQuestion();
}

void BottomGroupInGameLayer::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back && BackKey::take())
        exitGameQuestion();
}

void BottomGroupInGameLayer::exitGameQuestion()
{
    if (ended || !ready)
        return;
    fightOverlay::askGiveUpOnce(popupNode, [] {
        // A fight that ended meanwhile is reported already.
        if (!layer || layer->ended)
            return;
        layer->gaveUp = true;
        layer->unschedule("targetHpBar");
        if (ActionLayer* battle = ActionLayer::layer)
            battle->startGroupComplete();
    });
}

void BottomGroupInGameLayer::endGroup(int result)
{
    if (ended)
        return;
    ended = true;
    unschedule("targetHpBar");
    MainScene* scene = MainScene::layer;
    if (scene && ready)
        showChrome(true);
    leagueRequests::reportEnd(league, result, opponent.uid);
    if (scene) {
        if (result == won) {
            if (stMedalData* medal = GameMaster::genMedalPvP()) {
                scene->httpPostMedalDropInfo(medal, league.medalDropType, true, {});
            } else {
                const stEtc* reward = DataLoader::getInstance()->getEtcData(systemKey::PvPSucc);
                const int gems = reward ? reward->buyGem.get() : 0;
                UserDataManager::getInstance()->addGem(gems, false, true);
                scene->dataSetGem();
                scene->popupFullModal(modalMessage, rewardHeight, textOf("#RankSuccTitle"), textOf("#RankSuccDesc"), {},
                                      std::to_string(gems), "money_gem.png");
            }
        } else if (!gaveUp) {
            scene->popupFullModal(modalMessage, failHeight, textOf("#RankFailTitle"), {}, {}, {}, {});
        }
    }
    removeFromParent();
}
