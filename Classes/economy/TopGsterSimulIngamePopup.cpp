/*
 * Runs the screen side of a practice fight, from a hidden start to its own removal. The
 * constructor registers the overlay with ActionLayer and init queues the start of the battle. The
 * overlay stays invisible until readySimul, which lowers the list line, slides the names into
 * place and starts the tick that follows the battle. endSimul takes the shift back, shows the
 * result text and removes the overlay; the ended flag lets that happen once.
 */
#include "economy/TopGsterSimulIngamePopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "economy/TopGsterSimulationPopup.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

TopGsterSimulIngamePopup* TopGsterSimulIngamePopup::layer = nullptr;

namespace act = engine::act;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float labelMinimum = 12;
constexpr float giveUpHeight = 350;
constexpr float resultFade = 0.1f;
constexpr float resultStay = 0.3f;

engine::Node* practiceList()
{
    return TopGsterSimulationPopup::layer ? TopGsterSimulationPopup::layer->getScrollNode() : nullptr;
}

} // namespace

engine::Ref<TopGsterSimulIngamePopup> TopGsterSimulIngamePopup::create()
{
    return engine::make<TopGsterSimulIngamePopup>();
}

TopGsterSimulIngamePopup::TopGsterSimulIngamePopup()
{
    layer = this;
    ActionLayer::overlay = this;
    rootNode = engine::loadLayout("TopGsterSimulIngamePopup.csb");
}

TopGsterSimulIngamePopup::~TopGsterSimulIngamePopup()
{
    // Each pointer is cleared only if it still names this overlay, so a newer one that has
    // registered meanwhile keeps its place.
    if (ActionLayer::overlay == this)
        ActionLayer::overlay = nullptr;
    if (layer == this)
        layer = nullptr;
}

bool TopGsterSimulIngamePopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    panel = listNode->child("panel");
    auto* close = panel->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    localFitWidthText(panel->child<engine::Text>("closeButton/label"), labelMinimum);
    panel->child("sep");
    result = panel->child("result");
    result->setVisible(false);
    main = panel->child("main");
    for (int side = 0; side < 2; ++side) {
        const auto index = static_cast<std::size_t>(side);
        engine::Node* back =
            fightOverlay::bindSide(main, side, slotsPerTeam, counts[index], countImages[index], teams[index]);
        localText(back->child<engine::Text>("nickName" + std::to_string(side + 1)));
        // The names slide to their places once the fight is ready.
        nickNames[index] = back;
        // The place from the layout is kept before the name moves to mid-height, because
        // readySimul needs it as the target of the slide.
        nameY[index] = back->getPositionY();
        back->setPositionY(main->getContentSize().height / 2);
    }
    if (modalBack)
        modalBack->setVisible(false);
    localText(dynamic_cast<engine::Text*>(result));
    fitPanel(close);
    setVisible(false);
    dataSet();
    return true;
}

void TopGsterSimulIngamePopup::fitPanel(engine::Node* close)
{
    // The band reaches down to the tab bar once the list has come down for the fight.
    fightOverlay::fitTeamsToBand(panel, main, close,
                                 GameMaster::getInstance()->getListPos().y - listShift - bottomBarHeight, slotsPerTeam);
}

void TopGsterSimulIngamePopup::dataSet()
{
    // The fight starts once the overlay is in place; the battle calls back when it is set up.
    runAction(act::call([] {
        if (ActionLayer::layer)
            ActionLayer::layer->startSimul();
    }));
}

// Brings back the practice list that readySimul hid, however the overlay was removed.
void TopGsterSimulIngamePopup::onExit()
{
    MainBottomLayer::onExit();
    unschedule("targetHpBar");
    if (engine::Node* list = practiceList())
        list->setVisible(true);
}

void TopGsterSimulIngamePopup::readySimul()
{
    if (MainScene::layer) {
        MainScene::layer->removeChildByTag(loadingTag);
        // The list line may go down once per fight: a second call would lower it by another 30
        // points, while endSimul raises it by 30 only once.
        if (!ready)
            MainScene::layer->setListNodeHeight(-listShift);
    }
    ready = true;
    if (engine::Node* list = practiceList())
        list->setVisible(false);
    setVisible(true);
    for (std::size_t side = 0; side < 2; ++side) {
        counts[side].reset(static_cast<int>(ActionLayer::vecActionGster[side].size()));
        engine::Node* name = nickNames[side];
        // Both names slide for the same 0.25 seconds, so the second side's callback alone reveals
        // both count images.
        const bool last = side == 1;
        name->runAction(
            act::sequence({act::moveTo(nameSlideSeconds, {name->getPositionX(), nameY[side]}), act::call([this, last] {
                               if (!last)
                                   return;
                               for (engine::Node* image : countImages)
                                   image->setVisible(true);
                           })}));
    }
    schedule("targetHpBar", [this](float) { tick(); });
}

void TopGsterSimulIngamePopup::tick()
{
    fightOverlay::followBattle(counts, teams);
}

void TopGsterSimulIngamePopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    askGiveUp();
}

void TopGsterSimulIngamePopup::onKeyReleased(engine::Key key)
{
    // The order matters: BackKey::take() is reached only for the back key and while the fight
    // still runs.
    if (key == engine::Key::Back && !ended && BackKey::take())
        askGiveUp();
}

void TopGsterSimulIngamePopup::askGiveUp()
{
    if (ended)
        return;
    // The answer can come after the overlay is gone or the fight is over, so the callback captures
    // nothing and checks layer and ended again.
    popupBottomModal(modalQuestion, giveUpHeight, textOf("#RankGiveup"), {}, [](int answer) {
        if (answer != answerYes || !layer || layer->ended)
            return;
        layer->unschedule("targetHpBar");
        if (ActionLayer::layer)
            ActionLayer::layer->startSimulComplete();
    });
}

void TopGsterSimulIngamePopup::endSimul(bool)
{
    if (ended)
        return;
    ended = true;
    if (MainScene::layer)
        if (auto indicator = FullLoadingPopup::create()) {
            indicator->setTag(loadingTag);
            MainScene::layer->addChildBase(indicator, FullLoadingPopup::sceneZ);
        }
    unschedule("targetHpBar");
    // Only readySimul lowers the list line, so a fight that ends before it was ready has no shift
    // to take back.
    if (MainScene::layer && ready)
        MainScene::layer->setListNodeHeight(listShift);
    result->setOpacity(0);
    result->setVisible(true);
    // The text fades in for 0.1 seconds and stays for 0.3, so the overlay closes after about 0.4
    // seconds. The loading popup goes first and removeFromParent comes last, since it may destroy
    // the overlay.
    result->runAction(act::sequence({act::fadeIn(resultFade), act::delay(resultStay), act::hide(), act::call([this] {
                                         if (MainScene::layer)
                                             MainScene::layer->removeChildByTag(loadingTag);
                                         removeFromParent();
                                     })}));
}
