/*
 * Runs a guild training fight on top of the common fight panel, adding guild names and team
 * counts, and reports the result. While the panel is up the screens below are hidden and the
 * street view is lowered; both are undone when it leaves. The result is posted through static
 * functions that need no panel, so the reply can still update the ladder and the entry screen
 * after the fight panel has gone. A reply that announces a reset takes its own path and leaves the
 * waiting indicator in place.
 */
#include "guildwar/GuildTrainInGamePopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "core/AUtil.h"
#include "core/plain/Format.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainMainPopup.h"
#include "guildwar/GuildTrainPopup.h"
#include "net/ANetManager.h"

GuildTrainInGamePopup* GuildTrainInGamePopup::layer = nullptr;

namespace {

constexpr float nameMinimum = 14;
constexpr int reportZ = 100000;

/// The opponent as the fight panel names it.
stPvPPlayer shownOpponent(const stTrainPlayer& opponent)
{
    stPvPPlayer shown;
    shown.uid = opponent.uid;
    shown.rank = opponent.rank;
    shown.name = opponent.name;
    shown.power = opponent.power;
    shown.mainId = opponent.mainId;
    shown.mainRarity = opponent.mainR;
    shown.country = opponent.country;
    shown.guildName = opponent.gname;
    return shown;
}

/// The ladder under the panel; the entry under the ladder stands aside while the ladder does. The guild lobby's dim,
/// which reaches over the street that the lobby rose over, goes with them, so that the fight is seen undimmed.
void showScreensBelow(bool shown)
{
    if (GuildTrainMainPopup::layer)
        GuildTrainMainPopup::layer->getScrollNode()->setVisible(shown);
    // The lobby may be closed, or have no dim, so each is checked before use.
    if (GuildLobbyPopup::layer)
        if (engine::Node* dim = GuildLobbyPopup::layer->getListNode()->getChildByName("modalBack"))
            dim->setVisible(shown);
}

} // namespace

engine::Ref<GuildTrainInGamePopup> GuildTrainInGamePopup::create(const stTrainPlayer& opponent)
{
    return engine::make<GuildTrainInGamePopup>(opponent);
}

// The base class gets the opponent converted to its own type; the full record is kept as well
// because the report needs the opponent's guild id.
GuildTrainInGamePopup::GuildTrainInGamePopup(const stTrainPlayer& opponent)
    : BottomPvPInGameLayer(leagues::training, shownOpponent(opponent)), opponent(opponent)
{
    layer = this;
}

GuildTrainInGamePopup::~GuildTrainInGamePopup()
{
    if (layer == this)
        layer = nullptr;
}

bool GuildTrainInGamePopup::init()
{
    // The base class goes first, as the panel and main nodes used below come from it.
    if (!BottomPvPInGameLayer::init())
        return false;
    // Without a main scene the player's guild name is left empty.
    const std::string own = MainScene::layer ? MainScene::layer->guildSummary.info.gname : std::string();
    const std::array<std::string, 2> guilds{own, opponent.gname};
    // The counts of stored teams stand level with the give-up button, wherever the panel's fitting put it.
    const float closeY = getPanel()->child("closeButton")->getPositionY();
    for (int side = 0; side < 2; ++side) {
        const std::string number = std::to_string(side + 1);
        // Node names count from 1 while the arrays count from 0, so side 0 fills sideBack1/gname1
        // with the player's guild and side 1 fills sideBack2/gname2 with the opponent's.
        auto* gname = getMain()->child<engine::Text>("sideBack" + number + "/gname" + number);
        localFontSystem(gname);
        gname->setString(guilds[static_cast<std::size_t>(side)]);
        gname->setVisible(true);
        AUtil::fitTextCustomSizeWidth(gname, nameMinimum);
        engine::Node* unionBack = getPanel()->child("unionBack" + number);
        unionBack->setPositionY(closeY);
        unionBacks[static_cast<std::size_t>(side)] = unionBack;
    }
    // The screens under the panel step aside while the fight runs.
    showScreensBelow(false);
    return true;
}

void GuildTrainInGamePopup::readyPvP()
{
    BottomPvPInGameLayer::readyPvP();
    // Both sides stand: the panel drops a little to show more of the street.
    if (!dropped && MainScene::layer) {
        MainScene::layer->setListNodeHeight(-fightDrop);
        dropped = true;
    }
    // The two sides are counted differently: the player's is one more than the size of
    // vSupportTrain, the opponent's is the size of vMatchTrain itself. Two entries in the first
    // and three in the second both show 3.
    const std::array<int, 2> teams{static_cast<int>(vSupportTrain.size()) + 1, static_cast<int>(vMatchTrain.size())};
    for (std::size_t side = 0; side < 2; ++side) {
        unionBacks[side]
            ->child<engine::Text>("unionCnt" + std::to_string(side + 1))
            ->setString(std::to_string(teams[side]));
        unionBacks[side]->setVisible(true);
    }
}

// Restores what init and readyPvP changed, also when the panel closes without a reported result.
void GuildTrainInGamePopup::onExit()
{
    BottomPvPInGameLayer::onExit();
    showScreensBelow(true);
    raiseAgain();
    vMatchTrain.clear();
}

// The view rises as soon as the result is sent, without waiting for the reply. The call in onExit
// then finds the flag cleared and does not raise it twice.
void GuildTrainInGamePopup::report(int result)
{
    httpPostTrainEnd(result, opponent);
    raiseAgain();
}

void GuildTrainInGamePopup::raiseAgain()
{
    if (dropped && MainScene::layer)
        MainScene::layer->setListNodeHeight(fightDrop);
    // Cleared even when the main scene is gone, as there is then no view left to raise.
    dropped = false;
}

void GuildTrainInGamePopup::httpPostTrainEnd(int result, const stTrainPlayer& opponent)
{
    // The indicator hangs on the main scene's modal node and not on this panel, so it can outlast
    // the panel; without a main scene the result is still sent.
    if (MainScene* scene = MainScene::layer)
        if (auto indicator = BottomLoadingPopup::create()) {
            indicator->setTag(loadingTag);
            scene->getModalNode()->addChild(indicator, reportZ);
        }
    Json body;
    body["ret"] = result;
    body["guid2"] = opponent.guid;
    body["uid2"] = opponent.uid;
    body["v3"] = 1;
    ANetManager::getInstance()->postHttpRequest(resultRequest, body,
                                                [](int, bool ok, const Json& reply) { onTrainEndReply(ok, reply); });
}

// Handles success, reset and failure in turn. A failure changes no standing, but the ladder is
// still redrawn from the opponents it already has and the indicator is removed.
void GuildTrainInGamePopup::onTrainEndReply(bool ok, const Json& reply)
{
    // From here on ok means that the request went through and that the server accepted the result.
    ok = ok && reply["ret"].int_value() == 1;
    GuildTrainMainPopup* main = GuildTrainMainPopup::layer;
    // The new opponents are stored before dataSet is called below, and only while the ladder is
    // open.
    if (ok && main)
        GuildTrainMainPopup::opponents = training::readPlayers(reply);
    if (ok) {
        // The entry screen's rank, wins and losses are written directly, and before the reset
        // check, so they are updated on both paths.
        if (GuildTrainPopup* entry = GuildTrainPopup::layer) {
            entry->userRank = reply["rank"].int_value();
            entry->win = reply["win"].int_value();
            entry->lose = reply["lose"].int_value();
        }
        // After a reset the ladder is redrawn with its refresh disabled, and the early return
        // skips the removal of the indicator at the end.
        if (reply["reset"].int_value() == 1) {
            // The waiting indicator stays until the new season's standing is in.
            GuildTrainPopup::httpPostReset();
            if (main) {
                main->disableRefresh();
                main->dataSet();
                main->dataReset();
            }
            return;
        }
    }
    if (main) {
        main->dataSet();
        main->dataReset();
    }
    if (MainScene::layer)
        MainScene::layer->getModalNode()->removeChildByTag(loadingTag);
}
