/*
 * Shows the two rebirth popups, charges gems for a doubled rebirth and restarts the game once the
 * server has recorded it. The base class prepares the panel on opening, and the subclass's dataSet
 * then works out the reward and the donation. A confirmed question sets the busy flag and leads to
 * runRebirth, which sends those stored amounts; a good answer goes to applyReply, which updates
 * the user data and replaces the scene. Gems paid for doubling are tracked in paidGems until the
 * request takes over the duty to refund them. onExit undoes what opening changed in the main
 * scene.
 */
#include "gangster/BottomGsterRebirthPopup.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TranserScene.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Rules.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/RosterRules.h"
#include "state/UserDataManager.h"

#include <cmath>

namespace {

constexpr float questionHeight = 300;
constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
/// The rebirth's donation is three marks a round, times the donation rate.
constexpr double donationPerRound = 3;
// The user's mark total is kept in two parts: the low part stays below this unit and the high part
// counts whole units.
constexpr std::uint64_t highPartUnit = 100'000'000;
// The reply states the mark total in hundreds, so applyReply multiplies by this to get single
// marks.
constexpr double figureUnit = 100;
constexpr int eventOn = 1;

int doublePrice()
{
    // A missing price row gives 0, which is also what the button then shows.
    const stEtc* row = DataLoader::getInstance()->getEtcData(BottomGsterRebirthPopup::doublePriceKey);
    return row ? row->buyGem.get() : 0;
}

} // namespace

// ---- Shared
// ----------------------------------------------------------------------------------------------------------

bool BottomGsterRebirthBase::init()
{
    // Both subclasses rely on the parts found here, so a missing list or panel fails the whole
    // popup. Buttons and texts may be missing, and their users check for null.
    if (!MainBottomLayer::init() || !listNode)
        return false;
    panel = listNode->getChildByName("panel");
    if (!panel)
        return false;
    closeButton = part<engine::Button>(panel, "closeButton");
    execButton = part<engine::Button>(panel, "execButton");
    value = part<engine::Text>(panel, "rewardBack/value");
    value2 = part<engine::Text>(panel, "donationBack/value2");
    info = part<engine::Text>(panel, "info");
    info2 = part<engine::Text>(panel, "donationBack/info2");
    if (closeButton)
        closeButton->onTap([this] { touchCloseButton(); });
    if (execButton)
        execButton->onTap([this] { touchRebirthButton(); });
    if (modalBack)
        modalBack->setVisible(true);
    // The page behind is hidden while the popup is open; onExit shows it again.
    if (MainScene::layer && MainScene::layer->currentScrollNode)
        MainScene::layer->currentScrollNode->setVisible(false);
    localise();

    // The panel's height is read further down, after this call, so a change of size made here is
    // taken into account.
    panels::spreadOverTallTabArea(panel);
    // On a short screen the panel does not fit below the top bar: the list moves up for as long as it is open.
    if (MainScene::layer) {
        engine::Node* mainList = MainScene::layer->getListNode();
        const engine::Node* mainScroll = mainList->getChildByName("scrollNode");
        // The room is the height at which the scroll area stands, the list's own offset included.
        // With 700 points of room and a panel of 760, extraHeight becomes 60, the list is raised
        // by 60 and the backdrop grows by the same 60 to keep covering it.
        const float room = mainList->getPositionY() + (mainScroll ? mainScroll->getPositionY() : 0);
        const float height = panel->getContentSize().height;
        if (room < height) {
            extraHeight = height - room;
            MainScene::layer->setListNodeHeight(extraHeight);
            if (modalBack)
                modalBack->setContentSize(
                    {modalBack->getContentSize().width, modalBack->getContentSize().height + extraHeight});
        }
    }
    setKeypadEnabled(true);
    return true;
}

void BottomGsterRebirthBase::localise()
{
    // The info text is left out because each popup treats it in its own way: the normal one fits
    // its height, the extended one adds the number of passes to it.
    localFitHeightText(part<engine::Text>(panel, "desc"), minimumLabelSize);
    localFitHeightText(info2, minimumLabelSize);
    for (std::string_view name : {"rewardBack/rewardLabel", "donationBack/rewardLabel2", "info3",
                                  "execButton/execLabel", "exec2xButton/exec2xLabel", "execExpButton/execLabel"})
        localFitWidthText(part<engine::Text>(panel, name), minimumLabelSize);
    for (engine::Text* figure : {value, value2})
        localFontTTF(figure);
}

void BottomGsterRebirthBase::onExit()
{
    // Passes the amount from init negated, so a list raised by 60 gets -60. Clearing extraHeight
    // afterwards keeps a second exit from lowering the list again.
    if (extraHeight != 0 && MainScene::layer)
        MainScene::layer->setListNodeHeight(-extraHeight);
    extraHeight = 0;
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->showListAgain();
    if (MainScene::layer) {
        if (MainScene::layer->currentScrollNode)
            MainScene::layer->currentScrollNode->setVisible(true);
        MainScene::layer->exitPopup();
    }
    MainBottomLayer::onExit();
}

std::int64_t BottomGsterRebirthBase::baseReward()
{
    // The round number also picks the stage row; a round without a row counts as a stage bonus of
    // 0.
    const int round = UserDataManager::getInstance()->getRoundValue();
    const stStage* stage = DataLoader::getInstance()->getStageData(round);
    return roster::rebirthBase(round, stage ? static_cast<double>(stage->rebornBonus) : 0);
}

double BottomGsterRebirthBase::wantedBonus()
{
    UserDataManager* user = UserDataManager::getInstance();
    int wanted = 0;
    // Entries without a data row are skipped, since the check needs the row's id. The bonus grows
    // by one wantedShare for each match.
    for (const auto& [uid, g] : UserDataManager::mapGangsterData)
        if (g->row && user->isSubeGangster(g->row->id))
            ++wanted;
    return roster::wantedShare * wanted;
}

void BottomGsterRebirthBase::showDonation(int share)
{
    UserDataManager* user = UserDataManager::getInstance();
    const bool net = user->isEnableNet();
    const int guild = MainScene::layer ? MainScene::layer->guildSummary.guid : 0;
    const int serverIndex = MainScene::layer ? MainScene::layer->guildSummary.gibuIndex : 0;
    const int index = user->rebirthGibuIndex.get();
    const int round = user->getRoundValue();
    // A donation is due only online, in a guild, and when the user's own rebirth index is ahead of
    // the one in the guild summary.
    if (net && guild != 0 && index != 0 && index > serverIndex) {
        // The product is worked out in floating point and its fraction dropped. Share 2 at round
        // 100 with a rate of 1.5 gives 2 * 100 * 3 * 1.5 = 900.
        donation.set(static_cast<std::int64_t>(share * round * donationPerRound * UserDataManager::gibuBffValue));
        if (info2)
            info2->setVisible(false);
        if (value2) {
            value2->setVisible(true);
            value2->setString(GameMaster::toStringCommaEx(donation.get()));
        }
        return;
    }
    // A zero donation also tells runRebirth to leave the guild fields out of the request.
    donation.set(0);
    if (value2)
        value2->setVisible(false);
    if (!info2)
        return;
    info2->setVisible(true);
    // Here the index is not ahead of the summary's, so the number is at least 1: summary 5 and
    // index 3 give [N:3], the rebirths needed until the index passes the summary's. The tag is
    // appended to the text already shown, so a second call would add a second tag.
    if (net && guild != 0 && index != 0)
        info2->setString(info2->getString() + "[N:" + std::to_string(serverIndex - index + 1) + "]");
}

void BottomGsterRebirthBase::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void BottomGsterRebirthBase::touchRebirthButton()
{
    playButton();
    if (busy)
        return;
    popupBottomModal(modalQuestion, questionHeight, textOf("#QuestionRebirth"), {}, [this](int answer) {
        // The flag is tested again because another question may have been confirmed while this one
        // stood open.
        if (answer != answerYes || busy)
            return;
        busy = true;
        runRebirth();
    });
}

void BottomGsterRebirthBase::refundGems()
{
    // Clearing the amount after the refund makes a repeated call harmless: the gems go back once.
    if (paidGems <= 0)
        return;
    UserDataManager::getInstance()->addGem(paidGems, false, true);
    paidGems = 0;
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
}

void BottomGsterRebirthBase::runRebirth()
{
    UserDataManager* user = UserDataManager::getInstance();
    // Without a connection nothing is sent, so gems that touchRebirth2XButton has just taken are
    // returned at once.
    if (!user->isEnableNet()) {
        refundGems();
        return;
    }
    // By now a doubled rebirth has already doubled the reward, so the request carries the final
    // amount.
    const std::int64_t marks = reward.get();
    engine::ValueMap body{
        {"ms", roster::lifetimeMarksFigure(user->getMarkHighSum(), user->getMarkSum(), marks)},
        {"mr", user->getRoundValue()},
        {"mark", static_cast<double>(marks)},
        {"tool", user->getToolCount()},
        {"reborn", UserDataManager::rebornToolBuffRate},
    };
    // The extended rebirth reports the multiplier behind its reward, the normal one the added
    // rounds instead.
    if (isExtended()) {
        body["buffRate"] = multiplier;
        body["v2"] = 1;
    } else {
        body["roundAdd"] = UserDataManager::roundAddValue.get();
    }
    const int index = user->rebirthGibuIndex.get();
    const int guild = MainScene::layer ? MainScene::layer->guildSummary.guid : 0;
    // The guild fields go together or not at all; showDonation has set the donation to 0 when none
    // was due.
    if (index > 0 && donation.get() > 0 && guild > 0) {
        body["gibuIndex"] = index;
        body["value"] = static_cast<double>(donation.get());
        body["gibu"] = UserDataManager::gibuBffValue;
    }
    // The gems of a doubled rebirth go back unless the server records it, whether or not the popup is still open.
    const int paid = std::exchange(paidGems, 0);
    // The callback captures plain values and not the popup, which may be destroyed before the
    // answer comes.
    const bool extended = isExtended();
    requestWithIndicator(
        listNode, rebirthRequest, std::move(body), [paid, extended](int, bool ok, const engine::ValueMap& reply) {
            // The static pointer is null once the popup is gone, which the code below checks. The
            // cast gives both branches of the choice a common base type.
            BottomGsterRebirthBase* popup = extended
                                                ? static_cast<BottomGsterRebirthBase*>(BottomGsterRebirthXPopup::layer)
                                                : BottomGsterRebirthPopup::layer;
            // An answer with ret 0 is a refusal, unlike a failed request. Both return the gems,
            // but only a refusal is explained to the player.
            const bool refused = ok && intOf(reply, "ret") == 0;
            if (!ok || refused) {
                if (paid > 0) {
                    UserDataManager::getInstance()->addGem(paid, false, true);
                    if (MainScene::layer)
                        MainScene::layer->dataSetGem();
                }
                if (refused && popup)
                    popup->popupBottomModal(modalQuestion, questionHeight, textOf("#GuildModFail"), {}, {});
                return;
            }
            if (popup)
                popup->applyReply(reply);
        });
}

void BottomGsterRebirthBase::applyReply(const engine::ValueMap& reply)
{
    UserDataManager* user = UserDataManager::getInstance();
    const double ms = engine::valueAt(reply, "ms").asDouble();
    // A total of zero or less leaves the stored sums as they are.
    if (ms > 0) {
        // Rounding matters because the product can land just under a whole number, and a plain
        // cast would then lose a mark. An ms of 1234567.89 makes 123456789, stored as a low part
        // of 23456789 and a high part of 1.
        const auto total = static_cast<std::uint64_t>(std::llround(ms * figureUnit));
        user->setMarkSum(static_cast<std::int64_t>(total % highPartUnit));
        user->setMarkHighSum(static_cast<std::int64_t>(total / highPartUnit));
    }
    // The number of passes left comes from the server rather than being counted down here.
    if (isExtended())
        user->login.changeAllTool = intOf(reply, "changeAllTool");
    user->incRebirthBibuIndex();
    const std::int64_t marks = reward.get();
    user->runRebirth(marks);
    engine::Director::getInstance()->replaceScene(
        TranserScene::createScene(TranserScene::mainScene, TranserScene::mainScene));
}

// ---- Normal rebirth ------------------------------------------------------------------------------------------------

BottomGsterRebirthPopup* BottomGsterRebirthPopup::layer = nullptr;

engine::Ref<BottomGsterRebirthPopup> BottomGsterRebirthPopup::create()
{
    // Making a screen initialises it.
    return engine::make<BottomGsterRebirthPopup>();
}

BottomGsterRebirthPopup::BottomGsterRebirthPopup()
{
    // The layout has to be loaded before init runs, since init looks up its parts.
    layer = this;
    rootNode = engine::loadLayout("BottomGsterRebirthPopupN.csb");
}

BottomGsterRebirthPopup::~BottomGsterRebirthPopup()
{
    // A newer popup may have registered itself before this one is destroyed; its pointer must not
    // be cleared.
    if (layer == this)
        layer = nullptr;
}

bool BottomGsterRebirthPopup::init()
{
    if (!BottomGsterRebirthBase::init())
        return false;
    exec2xButton = part<engine::Button>(panel, "exec2xButton");
    execExpButton = part<engine::Button>(panel, "execExpButton");
    if (exec2xButton)
        exec2xButton->onTap([this] { touchRebirth2XButton(); });
    if (execExpButton)
        execExpButton->onTap([this] { touchRebirthExpButton(); });
    localFitHeightText(info, minimumLabelSize);
    localFitWidthText(part<engine::Text>(panel, "mainBack/titleBack/title"), minimumLabelSize);
    // Paired with activeCurrentBottomLayer in onExit.
    if (MainScene::layer)
        MainScene::layer->hideCurrentBottomLayer();
    dataSet();
    return true;
}

void BottomGsterRebirthPopup::onExit()
{
    // The base puts the list and the scroll area back first; the bottom layer hidden by init
    // follows.
    BottomGsterRebirthBase::onExit();
    if (MainScene::layer)
        MainScene::layer->activeCurrentBottomLayer();
}

void BottomGsterRebirthPopup::dataSet()
{
    UserDataManager* user = UserDataManager::getInstance();
    const double wanted = wantedBonus();
    // The bonus is stored with the user even when it is 0, so a value from earlier does not
    // linger.
    user->subeBonus = wanted;
    reward.set(roster::normalRebirthReward(baseReward(), wanted, UserDataManager::rebornToolBuffRate,
                                           user->eventToken2X == eventOn));
    if (value)
        value->setString(GameMaster::toStringCommaEx(reward.get()));
    if (auto* price = part<engine::Text>(panel, "exec2xButton/exec2xValue"))
        price->setString(GameMaster::toStringCommaEx(doublePrice()));
    showDonation(1);
    // A rebirth has to be recorded by the server, so neither button works offline.
    if (!user->isEnableNet()) {
        if (execButton)
            execButton->setEnabled(false);
        if (exec2xButton)
            exec2xButton->setEnabled(false);
    }
    if (execExpButton && user->login.changeAllTool <= 0) {
        execExpButton->setVisible(false);
        // Without the third choice the other two stand in the middle of the panel.
        if (execButton && exec2xButton && execButton->getParent()) {
            // Both buttons shift by the same distance, which keeps the gap between them. At 100
            // and 260 their middle is 180; in a parent 640 wide the shift is 320 - 180 = 140, so
            // they end at 240 and 400.
            const float middle = (execButton->getPositionX() + exec2xButton->getPositionX()) / 2;
            const float by = execButton->getParent()->getContentSize().width / 2 - middle;
            for (engine::Node* button :
                 {static_cast<engine::Node*>(execButton), static_cast<engine::Node*>(exec2xButton)})
                button->setPositionX(button->getPositionX() + by);
        }
    }
}

void BottomGsterRebirthPopup::touchRebirth2XButton()
{
    playButton();
    UserDataManager* user = UserDataManager::getInstance();
    const int price = doublePrice();
    // At a price of 100, 99 gems are refused and 100 are enough. An empty balance is refused
    // whatever the price.
    if (user->getGem() <= 0 || user->getGem() < price) {
        popupBottomModal(modalMessage, questionHeight, textOf("#GemNeed"), {}, {});
        return;
    }
    if (busy)
        return;
    // The price is captured so that the amount charged is the one just checked.
    popupBottomModal(modalQuestion, questionHeight, textOf("#QuestionRebirth"), {}, [this, price](int answer) {
        if (answer != answerYes || busy)
            return;
        busy = true;
        UserDataManager::getInstance()->addGem(-price, true, true);
        // This must be set before runRebirth, which reads it to know what to give back on failure.
        paidGems = price;
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
        // Doubling waits for the yes, so a declined question leaves the figures alone: a reward of
        // 500 becomes 1000 only here, and a donation of 0 stays 0.
        reward.set(rules::saturatingProduct(reward.get(), 2));
        donation.set(rules::saturatingProduct(donation.get(), 2));
        runRebirth();
    });
}

void BottomGsterRebirthPopup::touchRebirthExpButton()
{
    playButton();
    // The count is checked again at the tap, as the button's visibility was decided when the popup
    // opened.
    if (UserDataManager::getInstance()->login.changeAllTool < 1) {
        if (execExpButton)
            execExpButton->setVisible(false);
        return;
    }
    // Leaving the parent may drop the last reference to the popup, so this one keeps it alive
    // until the method returns. The popup leaves first so that its place is free for the extended
    // one.
    engine::Ref<BottomGsterRebirthPopup> keep(this);
    removeFromParent();
    if (MainScene::layer)
        MainScene::layer->popupBottomGsterRebirthExp();
}

// ---- Extended rebirth ----------------------------------------------------------------------------------------------

BottomGsterRebirthXPopup* BottomGsterRebirthXPopup::layer = nullptr;

engine::Ref<BottomGsterRebirthXPopup> BottomGsterRebirthXPopup::create()
{
    // The base init does not fill the figures and this class has no init of its own, so it happens
    // here, after a successful build.
    auto screen = engine::make<BottomGsterRebirthXPopup>();
    if (screen)
        screen->dataSet();
    return screen;
}

BottomGsterRebirthXPopup::BottomGsterRebirthXPopup()
{
    layer = this;
    rootNode = engine::loadLayout("BottomGsterRebirthPopupX.csb");
}

BottomGsterRebirthXPopup::~BottomGsterRebirthXPopup()
{
    if (layer == this)
        layer = nullptr;
}

void BottomGsterRebirthXPopup::dataSet()
{
    UserDataManager* user = UserDataManager::getInstance();
    if (info) {
        localText(info);
        info->setString(info->getString() + std::to_string(user->login.changeAllTool));
        AUtil::fitTextCustomSizeWidth(info, minimumValueSize);
    }
    if (auto* titleBack = part<engine::Node>(panel, "mainBack/titleBack"))
        titleBack->setVisible(false);
    localFitWidthText(part<engine::Text>(panel, "mainBack/heading"), minimumLabelSize);
    // Starting from 1 keeps a repeated call from piling up. Each copy of a rare enough tool adds
    // 2: three copies of one and one of another make 1 + 8 = 9, and a mark bonus of 0.5 and a
    // wanted bonus of 0.2 bring it to 9.7.
    multiplier = 1;
    for (const auto& [id, tool] : UserDataManager::mapToolData)
        if (tool.row && tool.row->rarity >= rareTool)
            multiplier += 2.0 * tool.getCount();
    multiplier += user->setMarkBonus;
    if (const double wanted = wantedBonus(); wanted > 0) {
        multiplier += wanted;
        user->subeBonus = wanted;
    }
    reward.set(roster::extendedRebirthReward(baseReward(), multiplier, user->eventToken2X == eventOn));
    if (value)
        value->setString(GameMaster::toStringCommaEx(reward.get()));
    // The extended rebirth donates two shares where the normal one donates one.
    showDonation(2);
    if (!user->isEnableNet() && execButton)
        execButton->setEnabled(false);
}
