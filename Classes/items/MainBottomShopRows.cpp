/*
 * Runs the rows of the shop: fills a row from its record, takes the tap on its buy button, grants
 * the reward and shows the wait on the button. A tap enters touchBuyButton, which may ask a
 * question or play a video, and reaches the grant in touchBuyButtonHandler or touchBuySuccess.
 * Video cooldowns are kept as absolute UTC end times in the user data, so a row rebuilt later
 * picks up the same wait, while buff times come from TimeManager. setWidget has to run before a
 * row is filled, since filling writes to the child widgets it looks up. Answers that can arrive
 * late test isLive or the static layer pointers before they touch a row.
 */
#include "items/MainBottomShopLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "net/ANative.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view remainKey = "remainSec";
// A key of its own, so that stopping the countdown under remainSec leaves the month-package watch
// running.
constexpr std::string_view monthPackageKey = "scheduleMonthPackage";
constexpr std::string_view figureFont = "fonts/Montserrat-Bold.ttf";
constexpr std::string_view videoPicture = "UI_Movie.png";
constexpr std::string_view gemPicture = "money_gem.png";
constexpr std::string_view skullPicture = "money_skull.png";
constexpr float minimumDataSize = 14;
constexpr float shortMessage = 300;
constexpr float networkMessage = 350;
constexpr float rewardMessage = 400;
constexpr float smallIconScale = 0.5f;
constexpr float levelupIconScale = 0.75f;
constexpr std::int64_t hourSeconds = 3600;
// The factor a bought gold or ability buff starts from; grantBuff adds the guild bonus in
// thousandths.
constexpr double buffOn = 2.0;
// The running state of the whole-number buffs; cancelLevelup puts level-up back to 1.
constexpr std::int64_t buffOnInteger = 2;
constexpr double thousandths = 1000.0;
constexpr int warehouseBuilding = 1;
constexpr int gs25Building = 2;
constexpr int factoryBuilding = 3;
constexpr std::int64_t autoOpenSeconds = 1200;
constexpr int autoOpenBonusStep = 10;
constexpr std::int64_t autoOpenBonusSeconds = 60;
constexpr int gameSpeedRequest = 72;
constexpr int videoMarkRequest = 98;
constexpr int videoSkullRequest = 59;
// Sent with the game speed request; the reply has to carry the same text before the buff starts.
constexpr std::string_view gameSpeedText = "GameSpeed3Hour";

/// Where the video cooldowns are kept, in the order of the player's stamps.
enum VideoStamp { stampGem, stampGold, stampMark, stampSkull };
// Indexed by VideoStamp, and the same index picks the slot in videoTime, so a new stamp needs the
// same place in all three.
constexpr std::array<std::string_view, 4> stampKeys{"TimeVideoGem", "TimeVideoGold", "TimeVideoMark", "TimeVideoSkull"};

std::int64_t now()
{
    return TimeManager::getInstance()->getUtcTime();
}

// Writes memory and the user store together, so that stampLeft and the stored cooldown agree. The
// value is the UTC second at which the wait ends; 0 means no wait.
void setStamp(int stamp, std::int64_t value)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->videoTime[static_cast<std::size_t>(stamp)] = value;
    user->setTextAt(settings::Store::User, stampKeys[static_cast<std::size_t>(stamp)], std::to_string(value));
}

/// Seconds left of a cooldown. A stamp in the past or more than a day ahead is cleared.
std::int64_t stampLeft(int stamp)
{
    const std::int64_t left = UserDataManager::getInstance()->videoTime[static_cast<std::size_t>(stamp)] - now();
    // One unsigned comparison covers both ends: a left of -5 turns into a huge number and fails
    // just as 90000 does, while 0 to 86400 pass.
    if (static_cast<std::uint64_t>(left) > static_cast<std::uint64_t>(MainBottomShopLayer::stampLimit)) {
        setStamp(stamp, 0);
        return 0;
    }
    return left;
}

// Level-up rows are the ones that stay tappable while their buff runs, and that a month package
// restarts without payment.
bool isLevelupKind(int kind)
{
    return kind == RewardType::Levelup3Hour || kind == RewardType::Levelup5Min;
}

/// The buff an item row's kind runs, if any.
std::optional<GlobalBuff> buffOf(int kind)
{
    switch (kind) {
    case RewardType::GoldupDay:
    case RewardType::Goldup5Min:
    case RewardType::Goldup3Hour: return GlobalBuff::Goldup;
    case RewardType::AbilityupDay:
    case RewardType::Abilityup5Min:
    case RewardType::Abilityup3Hour: return GlobalBuff::Abilityup;
    case RewardType::AbilityRound5Min:
    case RewardType::AbilityRound3Hour:
    case RewardType::AbilityRoundDay: return GlobalBuff::AbilityRound;
    case RewardType::Levelup3Hour:
    case RewardType::Levelup5Min: return GlobalBuff::Levelup;
    case RewardType::AbilityAutoOpen30Min: return GlobalBuff::AutoOpen;
    case RewardType::GameSpeed15Min:
    case RewardType::GameSpeed3Hour: return GlobalBuff::GameSpeed;
    // Gold and marks end up here: they are paid out at once and have no running time.
    default: return std::nullopt;
    }
}

/// How long each bought buff runs, in seconds. The short ones all run twenty minutes.
std::int64_t durationOf(int kind)
{
    switch (kind) {
    case RewardType::GoldupDay:
    case RewardType::AbilityupDay:
    case RewardType::AbilityRoundDay: return 86400;
    case RewardType::Goldup3Hour:
    case RewardType::Abilityup3Hour:
    case RewardType::AbilityRound3Hour:
    case RewardType::Levelup3Hour: return 10800;
    case RewardType::GameSpeed3Hour: return 21600;
    // AbilityAutoOpen30Min lands here too, but grantBuff replaces the value with a sum that
    // includes the guild bonus.
    default: return 1200;
    }
}

// Without the main scene the bonus is 0, so a buff gets its plain strength and length.
int guildBonus(int building)
{
    return MainScene::layer ? MainScene::layer->guildBuildingBonus(building) : 0;
}

void lightBuff(GlobalBuff buff, std::int64_t seconds)
{
    if (MainScene::layer)
        MainScene::layer->showBuffTime(buff, seconds);
}

// Shared by the local grant in grantBuff and by the grant that waits for the server's reply, so
// both start the buff in the same way.
void startGameSpeed(std::int64_t seconds)
{
    TimeManager::getInstance()->setlobalBuffGameSpeedTime(seconds);
    GameMaster::globalBuffGameSpeed = buffOnInteger;
    engine::Director::getInstance()->getScheduler().setTimeScale(ActionLayer::timeScale);
    lightBuff(GlobalBuff::GameSpeed, seconds);
}

/// A message with OK in the shop, or on the main scene once the shop has gone.
void tellShop(std::string_view key, float height, const std::string& value = {}, const std::string& image = {})
{
    if (MainBottomShopLayer::layer)
        MainBottomShopLayer::layer->popupBottomModal(modalMessage, height, textOf(key), {}, {}, value, image);
    else if (MainScene::layer)
        MainScene::layer->tellMessage(textOf(key), height);
}

/// Whether the row still belongs to the live shop; callbacks that outlive a row test it first.
bool isLive(const MainBottomShopLayer::Container* row)
{
    if (!MainBottomShopLayer::layer)
        return false;
    // Only addresses are compared and the row is never dereferenced, so a pointer to a destroyed
    // row may be passed in.
    for (const auto& rows : MainBottomShopLayer::vContainer)
        for (const auto& each : rows)
            if (each.get() == row)
                return true;
    return false;
}

std::string localised(const std::string& text)
{
    return DataLoader::getInstance()->getLocalizedString(text, false);
}

} // namespace

// ---- The shared row --------------------------------------------------------------------------------------------

MainBottomShopLayer::Container::~Container()
{
    // The ticks scheduled on the widget capture this row, and the widget can outlive it, so they
    // have to go first. The holder is null when setWidget never ran.
    if (holder)
        holder->unscheduleAll();
}

void MainBottomShopLayer::Container::setWidget(engine::Widget* row)
{
    holder = row;
    widget = row;
    iconButton = row->child<engine::Widget>("iconButton");
    icon = iconButton->child<engine::ImageView>("icon");
    iconEdge = iconButton->child<engine::ImageView>("iconEdge");
    title = row->child<engine::Text>("title");
    desc = row->child<engine::Text>("desc");
    buyButton = row->child<engine::Button>("buyButton");
    buyValue = buyButton->child<engine::Text>("buyValue");
    // The picture hangs under the price label, not directly under the button, so the layout has to
    // keep that nesting.
    buyImage = buyValue->child<engine::ImageView>("buyImage");
    remain = buyButton->child<engine::Text>("remain");
    remain->setVisible(false);
    BaseLayer::localFontTTF(title);
    BaseLayer::localFontTTF(desc);
    buyButton->setZoomScale(-0.025f);
    // touchBuyButton is virtual, so this one handler serves each kind of row.
    buyButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchBuyButton();
    });
}

void MainBottomShopLayer::Container::showAvailable()
{
    buyButton->setEnabled(true);
    buyValue->setVisible(true);
    remain->setVisible(false);
}

// The price and the time left take turns on the button. Disabling it keeps a waiting row from
// being bought again; resetItemRemain enables it once more for level-up rows, so the order of
// those two steps matters.
void MainBottomShopLayer::Container::showWaiting(const std::string& timeText)
{
    buyButton->setEnabled(false);
    buyValue->setVisible(false);
    remain->setVisible(true);
    remain->setString(timeText);
}

void MainBottomShopLayer::Container::everySecond(std::string_view key, std::function<bool()> tick)
{
    // Drops an earlier tick under the same key, so that a row drawn twice does not count down
    // twice.
    holder->unschedule(key);
    // The key is copied into a string the callback owns, because the callback runs long after the
    // caller's view may have gone.
    holder->schedule(
        key,
        [this, name = std::string(key), tick = std::move(tick)](float) {
            if (!tick())
                holder->unschedule(name);
        },
        1);
}

void MainBottomShopLayer::Container::showCooldown(std::int64_t secondsLeft)
{
    remainSec = secondsLeft;
    if (remainSec < 1) {
        showAvailable();
        return;
    }
    showWaiting(AUtil::toStringMMSS(remainSec));
    // Starts from the remainSec set above: the full wait is on the button first, and the first
    // tick lowers it by one.
    countDown();
}

// Lowers its own counter instead of reading the clock: from 900, the 900th tick reaches 0 and
// frees the button. The stored stamp is left alone, and the next resetRemain takes the true rest
// from it again.
void MainBottomShopLayer::Container::countDown()
{
    everySecond(remainKey, [this] {
        if (--remainSec < 1) {
            remainSec = 0;
            showAvailable();
            return false;
        }
        remain->setString(AUtil::toStringMMSS(remainSec));
        return true;
    });
}

void MainBottomShopLayer::Container::showVideo(std::function<void()> watched)
{
    // The platform may answer late, or twice: the grant happens once, and only while the row still stands.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared, not captured by value, so that copies of the callback see the same
    // answer.
    ANative::getInstance()->showADS([this, answered, watched = std::move(watched)](const std::string&, bool rewarded) {
        if (*answered)
            return;
        *answered = true;
        // The answer is already marked as used here, so one that comes after the row has gone
        // grants nothing. The test must precede watched, which works on the row.
        if (!isLive(this))
            return;
        if (rewarded)
            watched();
        else
            tellShop("#NoAds", shortMessage);
    });
}

// ---- Item rows ---------------------------------------------------------------------------------------------------

void MainBottomShopLayer::Container2::dataSet(stShopItem& item)
{
    // Only a pointer is kept, so the record has to outlive the row; showDescription also writes
    // the amount back into it.
    record = &item;
    if (!item.icon.empty())
        icon->loadTexture(item.icon);
    const int kind = item.rewardType;
    // Relies on the ability-round kinds being neighbours in value; a kind placed between them
    // would get the small icon as well.
    if (kind >= RewardType::AbilityRound5Min && kind <= RewardType::AbilityRoundDay)
        icon->setScale(smallIconScale);
    else if (isLevelupKind(kind))
        icon->setScale(levelupIconScale);
    else
        icon->setScale(1);
    title->setString(localised(item.name));
    // Rows are filled again in place, and the month-package display may have hidden the picture
    // before.
    buyImage->setVisible(true);
    switch (item.buyType) {
    case BuyType::ADL:
        buyImage->loadTexture(videoPicture);
        buyValue->setString(textOf("#Free"));
        buyValue->setFontName(DataLoader::getInstance()->languageFontName);
        break;
    case BuyType::Gem:
    case BuyType::Skull:
        buyImage->loadTexture(item.buyType == BuyType::Gem ? gemPicture : skullPicture);
        buyValue->setString(GameMaster::toStringCommaEx(item.buyPrice.get()));
        // Set again each time, since the label may have held a word such as #Stop in another font.
        buyValue->setFontName(figureFont);
        break;
    default: break;
    }
    // Cleared first, so that kinds without an amount store 0 in the record through
    // showDescription.
    amount = 0;
    showDescription();
    // Has to follow the price text above: under a month package it replaces the price of level-up
    // rows with #Stop or #Restart.
    resetRemain();
    BaseLayer::localFitWidthText(title, minimumDataSize);
    BaseLayer::localFitHeightText(desc, minimumDataSize);
}

std::int64_t MainBottomShopLayer::Container2::currentAmount() const
{
    if (!record)
        return 0;
    if (record->rewardType == RewardType::Gold) {
        const double round = UserDataManager::getInstance()->getRoundValue();
        // Grows with the square of the round value: a round value of 100, a reward amount of 3 and
        // a gold buff of 2 give 2 * 100 * 100 * 3 * 2 = 120000.
        const double value = 2.0 * round * round * record->rewardAmount.get() * GameMaster::globalBuffGoldup;
        constexpr double largest = static_cast<double>(std::numeric_limits<std::int64_t>::max());
        // Converting a double beyond the integer range is undefined, so such values are capped.
        // The limit itself rounds up to 2^63 as a double, which is why equality is capped too.
        return value >= largest ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(value);
    }
    // The record's amount is the floor, and a hundredth of the rebirth marks replaces it once
    // larger: with 50 in the record and 12000 rebirth marks, the row gives 120.
    if (record->rewardType == RewardType::Mark)
        return std::max<std::int64_t>(record->rewardAmount.get(), MainScene::rebirthMarkValue / 100);
    return 0;
}

void MainBottomShopLayer::Container2::showDescription()
{
    const std::string format = localised(record->desc);
    switch (record->rewardType) {
    case RewardType::Gold:
        amount = currentAmount();
        desc->setString(formatText(format, {GameMaster::toStringHarfText(amount)}));
        break;
    case RewardType::Mark:
        amount = currentAmount();
        desc->setString(formatText(format, {GameMaster::toStringCommaEx(amount)}));
        break;
    default: desc->setString(format); break;
    }
    // Keeps the record in step with the figure on the row; refreshAmount does the same when the
    // figure moves.
    record->rewardValue.set(amount);
}

void MainBottomShopLayer::Container2::refreshAmount()
{
    if (!record || (record->rewardType != RewardType::Gold && record->rewardType != RewardType::Mark))
        return;
    // An amount, not a time: the local name hides the clock function now() in this method.
    const std::int64_t now = currentAmount();
    if (now == amount)
        return;
    amount = now;
    record->rewardValue.set(amount);
    desc->setString(formatText(localised(record->desc), {GameMaster::toStringHarfText(amount)}));
}

void MainBottomShopLayer::Container2::touchBuyButton()
{
    if (!record)
        return;
    const int kind = record->rewardType;
    // Gold is the one kind that can be taken without a network.
    if (kind != RewardType::Gold && !UserDataManager::getInstance()->isEnableNet()) {
        tellShop("#ReqNetwork", networkMessage);
        return;
    }
    switch (record->buyType) {
    case BuyType::ADL:
    case BuyType::Gem:
        // Comes before the package and payment paths, so a tap on a running level-up buff asks to
        // stop it and never charges for it again.
        if (isLevelupKind(kind) && GameMaster::globalBuffLevelup == buffOnInteger) {
            layer->popupBottomModal(modalQuestion, shortMessage, textOf("#QuestionLevelupCancel"), {}, [](int answer) {
                if (answer == answerYes && layer)
                    layer->cancelLevelup();
            });
            return;
        }
        // With a month package, level-up restarts with no video, question or price.
        if (isLevelupKind(kind) && UserDataManager::isMonthPackage) {
            touchBuyButtonHandler();
            return;
        }
        if (record->buyType == BuyType::ADL) {
            showVideo([this] { touchBuyButtonHandler(); });
            return;
        }
        // Only gem rows get this far; the video rows have returned above.
        [[fallthrough]];
    case BuyType::Skull:
        // The row may be gone by the time the question is answered, so the answer looks it up
        // again before buying.
        layer->popupBottomModal(modalQuestion, shortMessage, textOf("#BuyQuestion"), {}, [this](int answer) {
            if (answer == answerYes && isLive(this))
                touchBuyButtonHandler();
        });
        return;
    default: touchBuyButtonHandler(); return;
    }
}

void MainBottomShopLayer::Container2::touchBuyButtonHandler()
{
    if (!record)
        return;
    UserDataManager* user = UserDataManager::getInstance();
    const int kind = record->rewardType;
    // Switches level-up back on without charge. The main scene is given the time TimeManager
    // reports, not a fresh duration.
    if (UserDataManager::isMonthPackage && isLevelupKind(kind)) {
        GameMaster::globalBuffLevelup = buffOnInteger;
        TimeManager::isLevelupCanceled = false;
        lightBuff(GlobalBuff::Levelup, TimeManager::getInstance()->getRemainGlobalBuffLevelupTime());
        if (layer)
            layer->dataSetItemRemain();
        return;
    }
    const int price = record->buyPrice.get();
    if (record->buyType == BuyType::Gem) {
        // The price is charged as addGem(-price), so a negative one would hand out gems instead.
        if (price < 1)
            return;
        if (user->getGem() <= 0 || user->getGem() < price) {
            tellShop("#GemNeed", shortMessage);
            return;
        }
        user->addGem(-price, true, false);
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
    } else if (record->buyType == BuyType::Skull) {
        // A first check against the balance last shown; without the main scene it counts as 0. For
        // GameSpeed3Hour the server decides, and its reply brings the new balance.
        const std::int64_t skulls = MainScene::layer ? MainScene::layer->guildSummary.skull.get() : 0;
        if (skulls < price) {
            tellShop("#SkullNeed", shortMessage);
            return;
        }
    }
    const bool video = record->buyType == BuyType::ADL;
    switch (kind) {
    case RewardType::Gold:
        // Gives the amount the row last showed, not one worked out anew, so the player gets the
        // figure that was on the description.
        if (MainScene::layer)
            MainScene::layer->showGoldUpEffect(amount);
        else
            user->addGold(amount);
        if (!video)
            return;
        remainSec = videoCooldown;
        // Stores the end of the wait, not its start: a grant at second 1000000 stores 1000900.
        setStamp(stampGold, now() + videoCooldown);
        break;
    case RewardType::Mark:
        // Sets the mark cooldown itself for video rows; the redraw below then starts the countdown
        // from that stamp.
        grantMarks();
        if (!video)
            return;
        break;
    case RewardType::GameSpeed3Hour:
        // Bought with skulls, the buff starts only when the server agrees, so the redraw and the
        // save are left to the reply handler.
        if (record->buyType == BuyType::Skull) {
            grantGameSpeed3Hour();
            return;
        }
        grantBuff();
        break;
    default:
        if (!buffOf(kind))
            return;
        grantBuff();
        break;
    }
    // Several rows can share one buff, such as Goldup5Min and Goldup3Hour, so all item rows are
    // redrawn and not just this one.
    if (layer)
        layer->dataSetItemRemain();
    user->saveUserInfo(true, true, true);
}

// Needs a kind for which buffOf returns a buff, as the result is dereferenced at once;
// touchBuyButtonHandler tests this for the kinds it does not name.
void MainBottomShopLayer::Container2::grantBuff()
{
    TimeManager* clock = TimeManager::getInstance();
    const int kind = record->rewardType;
    std::int64_t seconds = durationOf(kind);
    switch (*buffOf(kind)) {
    case GlobalBuff::Goldup: {
        clock->setlobalBuffGoldupTime(seconds);
        const int bonus = guildBonus(gs25Building);
        // A guild bonus of 50 gives 2 + 50 / 1000 = 2.05.
        GameMaster::globalBuffGoldup = bonus > 0 ? buffOn + bonus / thousandths : buffOn;
        lightBuff(GlobalBuff::Goldup, seconds);
        if (MainScene::layer)
            MainScene::layer->resetGlobalBuff();
        break;
    }
    case GlobalBuff::Abilityup: {
        clock->setlobalBuffAbilityupTime(seconds);
        const int bonus = guildBonus(factoryBuilding);
        GameMaster::globalBuffAbilityup = bonus > 0 ? buffOn + bonus / thousandths : buffOn;
        lightBuff(GlobalBuff::Abilityup, seconds);
        if (StateListener* screens = UserDataManager::getInstance()->getListener())
            screens->resetGsterAbility();
        break;
    }
    case GlobalBuff::AbilityRound:
        clock->setlobalBuffAbilityRoundTime(seconds);
        GameMaster::globalBuffAbilityRound = buffOnInteger;
        break;
    case GlobalBuff::Levelup:
        clock->setlobalBuffLevelupTime(seconds);
        GameMaster::globalBuffLevelup = buffOnInteger;
        // A new purchase also ends an earlier cancellation.
        TimeManager::isLevelupCanceled = false;
        lightBuff(GlobalBuff::Levelup, seconds);
        break;
    case GlobalBuff::AutoOpen: {
        const int bonus = guildBonus(warehouseBuilding);
        // Only whole steps of ten count: a bonus of 25 gives 25 / 10 = 2 steps, so 1200 + 2 * 60 =
        // 1320 seconds.
        seconds = autoOpenSeconds + (bonus >= 1 ? (bonus / autoOpenBonusStep) * autoOpenBonusSeconds : 0);
        clock->setlobalBuffAutoOpenTime(seconds);
        GameMaster::globalBuffAutoOpen = buffOnInteger;
        lightBuff(GlobalBuff::AutoOpen, seconds);
        break;
    }
    case GlobalBuff::GameSpeed: startGameSpeed(seconds); break;
    }
}

void MainBottomShopLayer::Container2::grantMarks()
{
    UserDataManager* user = UserDataManager::getInstance();
    // One copy feeds both counters and the request, so all three carry the same number even if the
    // row's amount is refreshed meanwhile.
    const std::int64_t marks = amount;
    user->addLifetimeMarks(marks);
    user->addMarkValue(marks, false);
    if (MainScene::layer)
        MainScene::layer->dataSetMark();
    if (record->buyType != BuyType::ADL)
        return;
    remainSec = videoCooldown;
    setStamp(stampMark, now() + videoCooldown);
    user->saveUserInfo(true, true, true);
    // Sent after the marks have been added and saved; no reply handler is given, so the grant does
    // not depend on the answer.
    sendRequest(videoMarkRequest, {{"mark", static_cast<double>(marks)}}, {});
}

void MainBottomShopLayer::Container2::grantGameSpeed3Hour()
{
    // The waiting indicator needs the main scene's popup node; without it nothing is asked and
    // nothing granted.
    if (!MainScene::layer)
        return;
    engine::ValueMap body{{"text", std::string(gameSpeedText)}, {"skull", record->buyPrice.get()}};
    // Captures nothing of the row, which may be gone when the reply comes; the handler goes
    // through the static layer pointers instead.
    requestWithIndicator(MainScene::layer->getPopupNode(), gameSpeedRequest, std::move(body),
                         [](int, bool ok, const engine::ValueMap& reply) {
                             if (!ok || !MainScene::layer)
                                 return;
                             // A refusal without a balance keeps the one shown.
                             if (reply.contains("skull"))
                                 MainScene::layer->dataSetSkull(int64Of(reply, "skull"));
                             if (intOf(reply, "ret") != 1 || textIn(reply, "text") != gameSpeedText) {
                                 tellShop("#SkullNeed", shortMessage);
                                 return;
                             }
                             startGameSpeed(durationOf(RewardType::GameSpeed3Hour));
                             if (layer)
                                 layer->dataSetItemRemain();
                             UserDataManager::getInstance()->saveUserInfo(true, true, true);
                         });
}

void MainBottomShopLayer::Container2::resetRemain()
{
    if (!record)
        return;
    const int kind = record->rewardType;
    // Offline, the rows other than gold stay as they were last drawn.
    if (kind != RewardType::Gold && !UserDataManager::getInstance()->isEnableNet())
        return;
    // Gold, marks and auto-open keep their own waits; the other kinds are ruled by the month
    // package while it runs.
    if (TimeManager::getInstance()->getRemainGlobalMonthPackageTime() > 0 && kind != RewardType::Gold &&
        kind != RewardType::Mark && kind != RewardType::AbilityAutoOpen30Min) {
        resetMonthPackageRemain();
        return;
    }
    resetItemRemain();
}

void MainBottomShopLayer::Container2::resetItemRemain()
{
    const int kind = record->rewardType;
    // Stops the old countdown before the branches below, since those that show the row as
    // available start no new one.
    holder->unschedule(remainKey);
    if (kind == RewardType::Gold || kind == RewardType::Mark) {
        if (record->buyType != BuyType::ADL) {
            showAvailable();
            return;
        }
        showCooldown(stampLeft(kind == RewardType::Gold ? stampGold : stampMark));
        return;
    }
    const std::optional<GlobalBuff> buff = buffOf(kind);
    if (!buff)
        return;
    // Asks TimeManager at every tick instead of lowering a counter, so a change to the buff's time
    // shows on the row within a second.
    const auto left = [buff] {
        return static_cast<std::int64_t>(TimeManager::getInstance()->getRemainGlobalBuffTime(*buff));
    };
    const auto timeText = [](std::int64_t seconds) {
        // Hours appear only above one hour: 3601 seconds uses the long form, exactly 3600 still
        // the short one.
        return seconds > hourSeconds ? AUtil::toStringHMS(seconds) : std::string(AUtil::toStringMMSS(seconds));
    };
    remainSec = left();
    if (remainSec < 1) {
        showAvailable();
        return;
    }
    showWaiting(timeText(remainSec));
    // A running level-up buff can be stopped from its row.
    if (isLevelupKind(kind))
        buyButton->setEnabled(true);
    everySecond(remainKey, [this, left, timeText] {
        remainSec = left();
        if (remainSec < 1) {
            remainSec = 0;
            showAvailable();
            return false;
        }
        remain->setString(timeText(remainSec));
        return true;
    });
}

void MainBottomShopLayer::Container2::resetMonthPackageRemain()
{
    const int kind = record->rewardType;
    holder->unschedule(remainKey);
    buyValue->setVisible(true);
    remain->setVisible(false);
    if (isLevelupKind(kind)) {
        buyButton->setEnabled(true);
        buyImage->setVisible(false);
        buyValue->setString(textOf(GameMaster::globalBuffLevelup == buffOnInteger ? "#Stop" : "#Restart"));
        buyValue->setFontName(DataLoader::getInstance()->getDefaultFontName());
        // With the picture hidden, the word alone is centred on the button.
        buyValue->setPositionX(buyButton->getContentSize().width / 2);
        BaseLayer::localFitWidthText(buyValue, minimumDataSize);
    } else {
        // The other buffs cannot be bought while the package runs.
        buyButton->setEnabled(false);
    }
    // Each redraw comes through here, but one watch per row is enough, and starting it again would
    // reset its second.
    if (holder->isScheduled(monthPackageKey))
        return;
    // Watches for the end of the package, then gives the button back and ends itself.
    everySecond(monthPackageKey, [this, kind] {
        if (TimeManager::getInstance()->getRemainGlobalMonthPackageTime() > 0)
            return true;
        buyButton->setEnabled(true);
        buyValue->setVisible(true);
        if (isLevelupKind(kind)) {
            buyImage->setVisible(true);
            // Puts the price, picture and font back; its resetRemain then takes the ordinary path,
            // as no package time is left.
            dataSet(*record);
        }
        return false;
    });
}

void MainBottomShopLayer::cancelLevelup()
{
    for (const auto& row : vContainer[tabItems]) {
        // The cast is unchecked, so the item tab's list must hold nothing but Container2 rows.
        auto* item = static_cast<Container2*>(row.get());
        if (!item->record || !isLevelupKind(item->record->rewardType))
            continue;
        // Stops the row's countdown, so that no later tick writes over the texts set here.
        item->holder->unschedule(remainKey);
        item->buyValue->setVisible(true);
        item->remain->setVisible(false);
        if (UserDataManager::isMonthPackage)
            item->buyValue->setString(textOf("#Restart"));
    }
    TimeManager::isLevelupCanceled = true;
    GameMaster::globalBuffLevelup = 1;
    UserDataManager* user = UserDataManager::getInstance();
    // Cleared in memory first, then stored and saved, so that the stopped buff does not come back
    // from the stored time.
    user->globalBuffTime[static_cast<std::size_t>(GlobalBuff::Levelup)] = 0;
    user->storeGlobalBuffTime(GlobalBuff::Levelup);
    user->saveUserInfo(true, true, true);
    if (MainScene::layer)
        MainScene::layer->greyBuff(GlobalBuff::Levelup);
}

// ---- Gem and skull rows ------------------------------------------------------------------------------------------

void MainBottomShopLayer::Container3::dataSet(stShopGem& row)
{
    // The inherited record stays null in these rows, so the Container2 methods that test it, such
    // as refreshAmount, return at once.
    gemRecord = &row;
    if (!row.icon.empty())
        icon->loadTexture(row.icon);
    // A row without a gift mark gets the plain edge, which also clears a mark left from an earlier
    // filling.
    iconEdge->loadTexture(row.giftMark.empty() ? "edge_low.png" : row.giftMark);
    title->setString(localised(row.name));
    switch (row.buyType) {
    case BuyType::ADL:
        buyImage->setVisible(true);
        buyImage->loadTexture(videoPicture);
        buyValue->setString(textOf("#Free"));
        buyValue->setFontName(DataLoader::getInstance()->getDefaultFontName());
        break;
    case BuyType::ADI:
        buyImage->setVisible(false);
        buyValue->setString(textOf("#Charge"));
        BaseLayer::localFontTTF(buyValue);
        buyValue->setPositionX(buyButton->getContentSize().width / 2);
        break;
    default: break;
    }
    desc->setString(localised(row.desc));
    resetRemain();
    BaseLayer::localFitWidthText(title, minimumDataSize);
    BaseLayer::localFitHeightText(desc, minimumDataSize);
}

// One stamp serves the whole tab, so its video rows share a cooldown. Container4 overrides this to
// reuse the same code with its own stamp.
int MainBottomShopLayer::Container3::stampIndex() const
{
    return stampGem;
}

void MainBottomShopLayer::Container3::resetRemain()
{
    if (!gemRecord)
        return;
    holder->unschedule(remainKey);
    if (gemRecord->buyType != BuyType::ADL) {
        showAvailable();
        return;
    }
    showCooldown(stampLeft(stampIndex()));
}

void MainBottomShopLayer::Container3::touchBuyButton()
{
    if (!gemRecord || gemRecord->buyType != BuyType::ADL)
        return;
    // The message follows the grant directly here; skull rows leave announce empty because theirs
    // waits for the server's reply.
    showVideo([this] {
        touchBuySuccess({}, {}, {}, {}, {});
        announce();
    });
}

void MainBottomShopLayer::Container3::announce()
{
    if (gemRecord->rewardType == RewardType::Gem)
        tellShop("#RewardCharged", rewardMessage, GameMaster::toStringCommaEx(gemRecord->rewardAmount.get()),
                 std::string(gemPicture));
}

// Stores and shows the wait but starts no tick; the caller has to do that afterwards, or the time
// on the button would stand still.
void MainBottomShopLayer::Container3::startCooldown()
{
    remainSec = videoCooldown;
    setStamp(stampIndex(), now() + videoCooldown);
    UserDataManager::getInstance()->saveUserInfo(true, true, true);
    showWaiting(AUtil::toStringHMS(videoCooldown));
}

void MainBottomShopLayer::Container3::touchBuySuccess(const std::string&, const std::string&, const std::string&,
                                                      const std::string&, const std::string&)
{
    const int gems = gemRecord->rewardAmount.get();
    if (gems > 0) {
        UserDataManager::getInstance()->addGem(gems, false, true);
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
    }
    // Takes down the loading popup, if one is up, before the path splits by buy type.
    if (MainScene::layer)
        MainScene::layer->getPopupNode()->removeChildByTag(loadingTag);
    if (gemRecord->buyType != BuyType::ADL)
        return;
    startCooldown();
    const int stamp = stampIndex();
    // Reads the stamp again at every tick, so the time follows the clock; the floor of 0 keeps a
    // passed stamp from showing as negative.
    everySecond(remainKey, [this, stamp] {
        remainSec = std::max<std::int64_t>(
            UserDataManager::getInstance()->videoTime[static_cast<std::size_t>(stamp)] - now(), 0);
        remain->setString(AUtil::toStringMMSS(remainSec));
        if (remainSec > 0)
            return true;
        showAvailable();
        return false;
    });
}

void MainBottomShopLayer::Container4::dataSet(stShopSkull& row)
{
    // The skull record is handled as a gem record from here on, so the shared methods find it in
    // gemRecord.
    Container3::dataSet(row);
}

int MainBottomShopLayer::Container4::stampIndex() const
{
    return stampSkull;
}

void MainBottomShopLayer::Container4::touchBuySuccess(const std::string&, const std::string&, const std::string&,
                                                      const std::string&, const std::string&)
{
    // Copied out of the record, so that the reply handler needs neither the row nor its record.
    const int skulls = gemRecord->rewardAmount.get();
    if (MainScene::layer)
        MainScene::layer->getPopupNode()->removeChildByTag(loadingTag);
    if (gemRecord->buyType != BuyType::ADL)
        return;
    sendRequest(videoSkullRequest, {{"get", std::string("shop2x")}},
                [skulls](int, bool ok, const engine::ValueMap& reply) {
                    // A failed or refused request leaves the balance as it was and shows no
                    // message.
                    if (!ok || intOf(reply, "ret") != 1 || !MainScene::layer)
                        return;
                    // The balance comes from the server, while the effect and the message show the
                    // record's own figure.
                    MainScene::layer->dataSetSkull(int64Of(reply, "skull"));
                    MainScene::layer->showSkullUpEffect(skulls);
                    tellShop("#RewardChargedSkull", rewardMessage, GameMaster::toStringCommaEx(skulls),
                             std::string(skullPicture));
                });
    // The cooldown starts with the request and does not wait for the reply, so the row cannot
    // offer another video in between.
    startCooldown();
    countDown();
}
