/*
 * Shows how a guild-war attack ended and pays the gems of a win. The constructor loads the layout,
 * init finds its parts and fits their labels, and dataSet then fills them from the server's
 * answer, so init has to come before dataSet. A win and a loss share the same nodes: dataSet shows
 * one set, hides the other and returns early at the end of the win. The captive shown on a loss
 * comes from the battle still held by ActionLayer, matched against the answer's key. The close
 * button and the Back key both remove the popup.
 */
#include "guildwar/GuildWarResultFullPopup.h"

#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildWarPopup.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <fmt/format.h>

#include <algorithm>

GuildWarResultFullPopup* GuildWarResultFullPopup::layer = nullptr;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float labelMinimum = 12;
constexpr float nameMinimum = 14;
constexpr engine::Color red{255, 0, 0, 255};

} // namespace

engine::Ref<GuildWarResultFullPopup> GuildWarResultFullPopup::create()
{
    return engine::make<GuildWarResultFullPopup>();
}

GuildWarResultFullPopup::GuildWarResultFullPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

// The pointer is cleared only while it still names this popup. If a second popup was made before
// the first is destroyed, `layer` already names the second and has to survive.
GuildWarResultFullPopup::~GuildWarResultFullPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool GuildWarResultFullPopup::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    title = popup->child<engine::Text>("titleBack/title");
    engine::Node* vitalBack = popup->child("vitalBack");
    // The layout counts its rows from 1 and the array from 0, so n = 0 binds "name1" and n = 3
    // binds "name4".
    for (int n = 0; n < vitalRows; ++n) {
        names[static_cast<std::size_t>(n)] = vitalBack->child<engine::Text>("name" + std::to_string(n + 1));
        localFontSystem(names[static_cast<std::size_t>(n)]);
    }
    engine::Node* rewardBack = popup->child("rewardBack");
    failImage = rewardBack->child("failImage");
    captiveBack = failImage->child("captiveBack");
    rewardValue = rewardBack->child<engine::Text>("rewardValue");
    failConqure = popup->child("failConqure");
    conqureLine = failConqure->child<engine::Text>("label");
    localText(failConqure, "info");
    localFontTTF(conqureLine);
    localFontTTF(captiveBack->child<engine::Text>("gsterName"));
    localFitWidthText(title, labelMinimum);
    // The label is looked up with findChild and tested, so a holder without one is skipped. The
    // cast gives the braced list a single element type, Node*.
    for (engine::Node* holder : {rewardBack, static_cast<engine::Node*>(rewardValue), captiveBack, vitalBack})
        if (auto* label = holder->findChild<engine::Text>("label"))
            localFitWidthText(label, labelMinimum);
    auto* close = popup->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    localText(close, "label");
    return true;
}

// Reads the flags first, fills the vital rows for both outcomes, then takes either the win branch,
// which returns, or the loss below it. A win changes the player's gems, so this must run once for
// an answer: a second call would add another 500.
void GuildWarResultFullPopup::dataSet(const Json& answer)
{
    const bool won = answer["succ"].int_value() == 1;
    const bool conquered = answer["conqure"].int_value() != 0;
    const int why = answer["conqureErr"].int_value();
    const int fame = answer["fameValue"].int_value();
    // Starts at 1, so the first row keeps its visibility, while the other three stay hidden until
    // a line of the answer fills them.
    for (std::size_t n = 1; n < vitalRows; ++n)
        names[n]->setVisible(false);
    std::size_t row = 0;
    // The lines take the rows in the order they arrive. A fifth line would index past the array,
    // so the loop stops once four are filled.
    for (const Json& line : answer["vitalList"].array_items()) {
        if (row == vitalRows)
            break;
        const double lost = GuildWarPopup::shownVitalLoss(line["vitalD"].number_value());
        engine::Text* name = names[row++];
        name->setString(line["name"].string_value());
        name->setVisible(true);
        name->child<engine::Text>("vitalDecre")->setString(fmt::format("{:.1f}%", lost));
        AUtil::fitTextCustomSizeWidth(name, nameMinimum);
    }
    if (won) {
        title->setString(textOf("#Succ"));
        failImage->setVisible(false);
        rewardValue->setVisible(true);
        failConqure->setVisible(true);
        // The line set here is provisional, because the conquest tests below may replace it. With
        // fame 0 and conqureErr 2 the player reads "#WarSuccBut3"; with fame 0, no conquest and
        // conqureErr 0, "#WarSuccBut4" stays.
        if (fame < 1) {
            rewardValue->setString("-");
            conqureLine->setString(textOf("#WarSuccBut4"));
        } else {
            rewardValue->setString(std::to_string(fame));
        }
        if (conquered)
            conqureLine->setString(textOf("#WarSuccConqure"));
        else if (why == 1)
            conqureLine->setString(textOf("#WarSuccBut1"));
        else if (why == 2 || why == 3)
            conqureLine->setString(textOf("#WarSuccBut3"));
        localFitHeightText(conqureLine, labelMinimum);
        // The gems are added before the main scene redraws its counter, so that the counter
        // includes them.
        UserDataManager::getInstance()->addGem(winGems, false, true);
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
        return;
    }
    title->setString(textOf("#Fail"));
    title->setTextColor(red);
    failImage->setVisible(true);
    rewardValue->setVisible(false);
    failConqure->setVisible(false);
    // Hidden before the checks, so that the early return below leaves no captive on show.
    captiveBack->setVisible(false);
    const Json& taken = answer["cap"];
    const ActionLayer* battle = ActionLayer::layer;
    const stGangsterData* atStake = battle ? battle->warLeader : nullptr;
    // The tests run from left to right: `taken` must hold an entry before taken[0] is read, and
    // the leader must exist before its row is. The captive is shown when the first entry's key
    // equals the leader's uidText; a loss without a match ends here.
    if (taken.array_items().empty() || !atStake || !atStake->row || taken[0]["key"].string_value() != atStake->uidText)
        return;
    if (!atStake->row->portraitSuper.empty())
        captiveBack->child<engine::ImageView>("captiveIcon")->loadTexture(atStake->row->portraitSuper);
    auto* name = captiveBack->child<engine::Text>("gsterName");
    name->setString(atStake->row->name);
    captiveBack->child<engine::Text>("enhance")->setString("+" + std::to_string(atStake->enhance.get()));
    captiveBack->setVisible(true);
    localFitWidthText(name, labelMinimum);
}

void GuildWarResultFullPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void GuildWarResultFullPopup::onKeyReleased(engine::Key key)
{
    // The key is compared first, so that a release of another key does not take the Back press.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
