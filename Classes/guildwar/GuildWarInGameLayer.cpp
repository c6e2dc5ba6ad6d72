/*
 * Runs the overlay of an attack on a war region, from the names on the panels to the report of the
 * result. onEnterFinished() calls dataSet(), which fills the panels from FightTeams::vWarWave and
 * hands the region to the battle; readyWar() then starts the count, nextWave() moves it to another
 * defender and endWar() takes the overlay down. While the fight runs, tick() polls the battle's
 * death counts and copies the defenders' losses into the shared wave list, from which the map
 * builds its report. The give-up question, the back key and the lost channel are handled by
 * `fight`.
 */
#include "guildwar/GuildWarInGameLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildWarPopup.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

GuildWarInGameLayer* GuildWarInGameLayer::layer = nullptr;

namespace {

constexpr float nameMinimum = 14;
constexpr float giveUpHeight = 400;
constexpr float closedHeight = 300;
constexpr int won = 1;

void showMapPanel(bool shown)
{
    if (GuildWarPopup* map = GuildWarPopup::layer)
        if (engine::Node* panel = map->getScrollNode())
            panel->setVisible(shown);
}

} // namespace

engine::Ref<GuildWarInGameLayer> GuildWarInGameLayer::create(const stWarRegion* region)
{
    return engine::make<GuildWarInGameLayer>(region);
}

GuildWarInGameLayer::GuildWarInGameLayer(const stWarRegion* region) : region(region)
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildWarInGameLayer::~GuildWarInGameLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool GuildWarInGameLayer::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    fight.bind(
        this, bottomLNode->child<engine::Button>("panel/closeButton"), centerNode->child("popupNode"),
        [] {
            if (ActionLayer* battle = ActionLayer::layer)
                battle->startWarComplete();
        },
        textOf("#WarGiveupDesc"), giveUpHeight);
    // Panel 1 hangs in the top left corner for the attacker, the defenders' panels in the top
    // right: index 1 is "panel2" and index 3 is "panel4". Names, counts and pictures carry the
    // same number as their panel.
    panels[0] = topLNode->child("panel1");
    for (int n = 1; n <= defenderPanels; ++n)
        panels[static_cast<std::size_t>(n)] = topRNode->child("panel" + std::to_string(n + 1));
    for (std::size_t n = 0; n < panels.size(); ++n) {
        const std::string number = std::to_string(n + 1);
        names[n] = panels[n]->child<engine::Text>("nickName" + number);
        engine::Node* countImage = panels[n]->child("countImage" + number);
        counts[n].value = countImage->child<engine::Text>("countValue" + number);
        // The defenders' counters read total/remaining, the attacker's remaining/total.
        counts[n].totalFirst = n > 0;
        if (n == 0)
            attackerCountImage = countImage;
        else
            localFontSystem(names[n]);
    }
    // The player's name waits in the middle of its panel until the fight stands.
    standingY = names[0]->getPositionY();
    names[0]->setPositionY(panels[0]->getContentSize().height / 2);
    attackerCountImage->setVisible(false);
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        localFontTTF(names[0]);
    engine::Node* fallenPanel = bottomRNode->child("panel3");
    fallen.bind(fallenPanel);
    localText(fallenPanel, "fallenTitle");
    vs = topCNode->child("vs");
    regionImage = vs->child<engine::ImageView>("regionImage");
    return true;
}

void GuildWarInGameLayer::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    dataSet();
}

// The map's panel is shown again on leaving the scene, because readyWar() hid it and the ways out
// of a fight differ.
void GuildWarInGameLayer::onExit()
{
    BaseLayer::onExit();
    fight.leave();
    showMapPanel(true);
}

void GuildWarInGameLayer::dataSet()
{
    counts[0].lastFallen = 0;
    if (region && !region->icon.empty())
        regionImage->loadTexture(region->icon);
    names[0]->setString(UserDataManager::getInstance()->getNickName());
    AUtil::fitTextCustomSizeWidth(names[0], nameMinimum);
    panels[2]->setVisible(false);
    panels[3]->setVisible(false);
    // Without defenders the region falls to the attack unfought, and no defender's panel shows.
    panels[1]->setVisible(!FightTeams::vWarWave.empty());
    // Wave k belongs to panel k + 1, as panel 0 is the attacker's. With two waves panels 1 and 2
    // show and panel 3 stays hidden; a wave beyond the last panel gets none.
    for (std::size_t k = 0; k < FightTeams::vWarWave.size() && k < defenderPanels; ++k) {
        const stWarWave& wave = FightTeams::vWarWave[k];
        engine::Text* name = names[k + 1];
        name->setString(wave.name);
        AUtil::fitTextCustomSizeWidth(name, nameMinimum);
        panels[k + 1]->setVisible(true);
        counts[k + 1].reset(static_cast<int>(wave.gster.size()));
    }
    if (ActionLayer* battle = ActionLayer::layer)
        battle->startWar(region);
}

void GuildWarInGameLayer::readyWar(const stWarWave* first)
{
    defender = first;
    fight.stand();
    showMapPanel(false);
    // The attacker's total is taken here from the battle's own list of fighters; dataSet() resets
    // the defenders' counts but not this one.
    counts[0].reset(static_cast<int>(ActionLayer::vecActionGster[0].size()));
    engine::Text* name = names[0];
    // The name slides from the middle of the panel back to the height saved in init(), and the
    // counter appears once the slide is over, so the two do not overlap on the way.
    name->runAction(engine::act::sequence(
        {engine::act::moveTo(fightOverlay::NamePlates::slideSeconds, {name->getPositionX(), standingY}),
         engine::act::call([this] { attackerCountImage->setVisible(true); })}));
    schedule("targetHpBar", [this](float dt) { tick(dt); });
}

// Compares the battle's counts with the last ones seen: deathCount[0] belongs to the attacker,
// deathCount[1] to the defender now fighting. An overlay that another one has replaced in `layer`
// stops counting.
void GuildWarInGameLayer::tick(float dt)
{
    if (layer != this)
        return;
    ActionLayer* battle = ActionLayer::layer;
    if (!battle)
        return;
    counts[0].update(battle->deathCount[0]);
    fight.beat(dt, battle->deathCount[0]);
    // The index has to fit both the panels and the wave list before it is used on either.
    if (defenderIndex < 0 || defenderIndex >= defenderPanels ||
        defenderIndex >= static_cast<int>(FightTeams::vWarWave.size()))
        return;
    fightOverlay::SideCount& count = counts[static_cast<std::size_t>(defenderIndex) + 1];
    const int fallenNow = battle->deathCount[1];
    if (fallenNow != count.lastFallen) {
        count.update(fallenNow);
        // warEndBody() in the map reads this figure for its report, so the losses have to reach
        // the wave list and not just the panel.
        FightTeams::vWarWave[static_cast<std::size_t>(defenderIndex)].death = fallenNow;
    }
}

void GuildWarInGameLayer::nextWave(int index, const stWarWave* next)
{
    defenderIndex = index;
    defender = next;
}

void GuildWarInGameLayer::setDeathGangsterInfo(const stGangsterData* record)
{
    fallen.show(record);
}

void GuildWarInGameLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    exitGameQuestion();
}

void GuildWarInGameLayer::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back)
        fight.backKey();
}

void GuildWarInGameLayer::exitGameQuestion()
{
    fight.askGiveUp();
}

void GuildWarInGameLayer::setDisconnected()
{
    fight.disconnect();
}

// Stops at once when fight.end() returns false. The result goes to the map over the socket, with
// any value but 1 sent as a loss. After a disconnection, or without a main scene, nothing is
// reported and no message is shown from here.
void GuildWarInGameLayer::endWar(int result)
{
    if (!fight.end())
        return;
    vs->setVisible(false);
    MainScene* scene = MainScene::layer;
    // Removal from the parent may drop the last reference, yet `fight` and `counts` are still read
    // below; this reference keeps them alive until the method returns.
    const engine::Ref<engine::Node> keep(this);
    removeFromParent();
    if (fight.isDisconnected() || !scene)
        return;
    ANetManager& net = *ANetManager::getInstance();
    if (net.isConnectedSocketIO()) {
        GuildWarPopup::emitWarEnd(result == won ? 1 : 0, counts[0].lastFallen, counts[0].total, fight.gaveUp());
        return;
    }
    // While the channel comes back the player hears of it there.
    if (!net.warReconnecting)
        scene->popupModal(modalMessage, closedHeight, textOf("#OnClose"), {}, {});
}
