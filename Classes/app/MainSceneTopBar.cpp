/*
 * Keeps the main scene's counters, buff timers, guild bonuses, notice marks and chat bubble in
 * step with player data, and animates gains on them. The gain effects borrow a label from a static
 * pool, float it over a counter and give it back when the half-second action ends. Gold must be
 * added to the player's data before its counter rolls, because the roll works its starting number
 * back from the new total. A finished rebirth mark flight leads on to the review prompt. Deferred
 * callbacks hold the scene, icons and chat list weakly, since these may be gone by then.
 */
#include "app/MainScene.h"

#include "BuildSettings.h"
#include "app/ExitPopup.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/ScrollingNumberAction.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/action/Actions.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "items/TopPostboxPopup.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

// Ties a buff to its widget names: the icon is a child of overLineNode, and the time text is
// looked up beneath that icon.
struct BuffWidgets {
    GlobalBuff buff;
    const char* icon;
    const char* time;
};
constexpr std::array<BuffWidgets, 5> buffWidgets{{{GlobalBuff::AutoOpen, "buffAutoOpen", "buffAutoOpenTime"},
                                                  {GlobalBuff::Goldup, "buffGold2X", "buffGoldTime"},
                                                  {GlobalBuff::Abilityup, "buffAbility2X", "buffAbilityTime"},
                                                  {GlobalBuff::Levelup, "buffLevelup", "buffLevelupTime"},
                                                  {GlobalBuff::GameSpeed, "buffGameSpeed", "buffGameSpeedTime"}}};
constexpr engine::Color dimmedBuff{100, 100, 100, 255};
constexpr int dimmedOpacity = 127;
/// Guild buildings whose bonus shows beside the gold and ability timers.
constexpr int goldBonusBuilding = 2;
constexpr int abilityBonusBuilding = 3;

constexpr float gainSeconds = 0.5f;
constexpr float gainRise = 15;
constexpr float fameGrowth = 1.25f;
constexpr engine::Color fameRiseColor{255, 255, 100, 255};
constexpr float pressedIconScale = 1.25f;
constexpr float valueTextSize = 14;
constexpr float enlargedValueTextSize = 16;
constexpr engine::Color goldGain{255, 255, 0, 255};
constexpr engine::Color gemGain{97, 201, 255, 255};
constexpr engine::Color skullGain{255, 255, 255, 255};
constexpr engine::Color markGain{170, 40, 40, 255};
// Stored review counter at which prompting ends: a yes writes it directly, other answers climb
// towards it by one.
constexpr int reviewed = 3;
constexpr int reviewGift = 200;
constexpr int manyRebirths = 10;
constexpr int reviewZ = 10000;

constexpr float rebirthValueStartScale = 3;
constexpr float rebirthValueWait = 1.5f;
constexpr float rebirthValueFade = 0.25f;
constexpr float rebirthValueRest = 1;
constexpr float rebirthValueFlight = 0.5f;
constexpr float goldRollSeconds = 0.5f;
constexpr float chatTextSize = 16;
constexpr float chatSmallestText = 14;
constexpr float chatFadeSeconds = 0.2f;
constexpr engine::Color guildChatColor{0, 0, 100, 255};
constexpr engine::Color worldChatColor{0, 0, 0, 255};
constexpr float chatShowSeconds = 5;
constexpr float chatScrollDelay = 2;
constexpr std::int64_t chatLastStep = 99;
constexpr std::string_view chatScrollKey = "listViewScroll";

// Gives null for a buff without a row in the table, which the callers treat as nothing to draw.
const BuffWidgets* widgetsOf(GlobalBuff buff)
{
    for (const BuffWidgets& widgets : buffWidgets)
        if (widgets.buff == buff)
            return &widgets;
    return nullptr;
}

} // namespace

// Labels now floating. The references held here keep them alive while the effects work with raw
// pointers.
std::vector<engine::Ref<engine::Text>> MainScene::valueUpTexts;
std::vector<engine::Ref<engine::Text>> MainScene::valueUpTextPool;
// Marks still waiting for their flight to the counter; zero or less means there is nothing to
// play.
std::int64_t MainScene::rebirthMarkValue = 0;

// Minutes are rounded up, so 61 seconds reads "2". Up to 60 minutes is a bare number, 61 to 1440
// is hours and minutes (3601 seconds gives "01:01"), and beyond that whole days rounded down, so
// 2879 minutes is still "01D".
std::string MainScene::buffTimeText(std::int64_t seconds)
{
    const std::int64_t minutes = (seconds + 59) / 60;
    if (minutes <= 60)
        return std::to_string(minutes);
    if (minutes < 1441)
        return formatText("%02d:%02d", {minutes / 60, minutes % 60});
    return formatText("%02dD", {minutes / 1440});
}

// Can be called as often as wanted: the text is rebuilt only when the rounded-up minute differs
// from the one last shown.
void MainScene::showBuffTime(GlobalBuff buff, std::int64_t seconds)
{
    const BuffWidgets* widgets = widgetsOf(buff);
    engine::Node* icon = widgets ? overLineNode->getChildByName(widgets->icon) : nullptr;
    if (!icon)
        return;
    // Must round the same way as buffTimeText, or the cached minute and the displayed one would
    // change at different moments.
    const std::int64_t minutes = (seconds + 59) / 60;
    auto& shown = buffMinutesShown[static_cast<std::size_t>(buff)];
    if (minutes == shown)
        return;
    shown = minutes;
    // Undoes the dimming that greyBuff may have left on the icon.
    icon->setColor({255, 255, 255, 255});
    icon->setOpacity(255);
    std::string text = buffTimeText(seconds);
    if (buff == GlobalBuff::Goldup && guildSummary.buildingBonus[goldBonusBuilding] > 0)
        text += formatText("(X%.1f)", {GameMaster::globalBuffGoldup});
    if (buff == GlobalBuff::Abilityup && guildSummary.buildingBonus[abilityBonusBuilding] > 0)
        text += formatText("(X%.1f)", {GameMaster::globalBuffAbilityup});
    if (auto* time = icon->findChild<engine::Text>(widgets->time))
        time->setString(text);
}

// Clearing the cached minute makes the next showBuffTime with time left differ from it, so the
// icon is lit and its text rewritten.
void MainScene::greyBuff(GlobalBuff buff)
{
    const BuffWidgets* widgets = widgetsOf(buff);
    engine::Node* icon = widgets ? overLineNode->getChildByName(widgets->icon) : nullptr;
    if (!icon)
        return;
    buffMinutesShown[static_cast<std::size_t>(buff)] = 0;
    icon->setColor(dimmedBuff);
    icon->setOpacity(dimmedOpacity);
    if (auto* time = icon->findChild<engine::Text>(widgets->time))
        time->setString("-");
}

// Takes an idle label from the pool, or builds one if the pool is empty. A reused label still has
// the opacity, colour, string and position of its last flight, so callers set all four again.
engine::Text* MainScene::allocValueUpText()
{
    engine::Ref<engine::Text> text;
    if (!valueUpTextPool.empty()) {
        text = valueUpTextPool.back();
        valueUpTextPool.pop_back();
    } else {
        DataLoader* data = DataLoader::getInstance();
        const bool enlarged =
            data->language == Language::ChineseSimplified || data->language == Language::ChineseTraditional;
        text = engine::make<engine::Text>("", data->languageFontName, enlarged ? enlargedValueTextSize : valueTextSize);
        text->setAlignment(engine::HorizontalAlignment::Center);
        // Anchored at the middle of its bottom edge, so a label placed on an icon's position
        // stands above that point.
        text->setAnchorPoint({0.5f, 0});
        text->setOutline({0, 0, 0, 255}, 1);
    }
    // This reference is what keeps the label alive after the local one goes out of scope and a raw
    // pointer is returned.
    valueUpTexts.push_back(text);
    return text;
}

// Moves a label from the floating list to the pool and takes it off its parent, ready for
// allocValueUpText.
void MainScene::freeValueUpText(engine::Text* text)
{
    // Holds the label through the list changes and the removal from its parent, whichever of them
    // drops a reference.
    engine::Ref<engine::Text> kept(text);
    valueUpTextPool.push_back(kept);
    std::erase(valueUpTexts, kept);
    text->removeFromParent(false);
}

// Drops both lists, so later effects build new labels with the font and size of the language then
// in force.
void MainScene::clearValueUpTexts()
{
    valueUpTexts.clear();
    valueUpTextPool.clear();
}

// Enlarges the icon at once and restores it to scale 1 when the label has risen and faded. Without
// a back node nothing happens and the follow-up is not called; without an icon the label starts at
// the back node's origin.
void MainScene::floatGain(engine::Node* back, const char* pictureName, engine::Color color, const std::string& text,
                          std::function<void()> then)
{
    if (!back)
        return;
    engine::Node* picture = back->getChildByName(pictureName);
    if (picture)
        picture->setScale(pressedIconScale);
    engine::Text* label = allocValueUpText();
    // A pooled label ended its last flight faded out, so it would stay invisible without this.
    label->setOpacity(255);
    label->setTextColor(color);
    label->setString(text);
    label->setPosition(picture ? picture->getPosition() : engine::Vec2{});
    back->addChild(label);
    engine::Weak<engine::Node> weakPicture(picture);
    label->runAction(engine::act::sequence(
        {engine::act::parallel({engine::act::fadeOut(gainSeconds), engine::act::moveBy(gainSeconds, {0, gainRise})}),
         engine::act::call([label, weakPicture, then = std::move(then)] {
             // The label is returned before the follow-up runs, so a follow-up that starts another
             // gain can reuse it.
             freeValueUpText(label);
             if (engine::Node* icon = weakPicture.get())
                 icon->setScale(1);
             if (then)
                 then();
         })}));
}

// The order matters: scrollingGoldAction reads the stored total and expects this amount to be in
// it already.
void MainScene::showGoldUpEffect(std::int64_t amount)
{
    // The gold is the player's at once; the text only shows it arriving.
    UserDataManager::getInstance()->addGold(amount);
    scrollingGoldAction(amount);
    floatGain(listNode->getChildByName("goldBack"), "icon", goldGain, GameMaster::toStringShortText(amount), {});
}

// Unlike the gold effect, this only plays the animation and leaves the gem balance untouched; the
// mark and skull effects do the same.
void MainScene::showGemUpEffect(int amount)
{
    floatGain(listNode->getChildByName("gemBack"), "icon", gemGain, GameMaster::toStringShortText(amount), {});
}

void MainScene::showMarkUpEffect(std::int64_t amount)
{
    floatGain(listNode->getChildByName("markBack"), "icon", markGain, GameMaster::toStringShortText(amount), {});
}

void MainScene::showSkullUpEffect(std::int64_t amount)
{
    floatGain(listNode->getChildByName("skullBack"), "icon", skullGain, GameMaster::toStringShortText(amount), {});
}

// The arguments swap places on the way to fameGained, and any fraction of the total is cut off.
void MainScene::setFameFromBox(double fame, int gained)
{
    fameGained(gained, static_cast<std::int64_t>(fame));
}

// The total replaces the stored fame rather than being added to it; the gained amount is used for
// the effect alone. The lobby takes precedence over the postbox, and with neither present just the
// summary changes.
void MainScene::fameGained(std::int64_t gained, std::int64_t total)
{
    guildSummary.fame.set(total);
    if (GuildLobbyPopup* lobby = GuildLobbyPopup::layer) {
        lobby->showFameUpEffect(gained);
        lobby->dataSetFame(total);
    } else if (TopPostboxPopup* postbox = TopPostboxPopup::layer) {
        postbox->showFameUpEffect(gained);
        postbox->dataSetFame(total);
    }
}

// The picture jumps to 1.25 times its resting scale and shrinks back while the label rises. The
// caller passes the resting scale, so pictures that do not rest at 1 return to their own size.
void MainScene::floatFameGain(engine::Node* back, engine::Node* picture, float pictureScale, std::int64_t gained)
{
    if (!back || !picture)
        return;
    picture->setScale(pictureScale * fameGrowth);
    picture->runAction(engine::act::scaleTo(gainSeconds, pictureScale));
    engine::Text* rise = allocValueUpText();
    rise->setTextColor(fameRiseColor);
    rise->setOpacity(255);
    rise->setString(GameMaster::toStringShortText(gained));
    rise->setPosition(picture->getPosition());
    back->addChild(rise);
    rise->runAction(engine::act::sequence(
        {engine::act::parallel({engine::act::fadeOut(gainSeconds), engine::act::moveBy(gainSeconds, {0, gainRise})}),
         engine::act::call([rise] { freeValueUpText(rise); })}));
}

// Floats the amount from the button's centre and turns on the ticket mark once the text has gone.
// The ticket count itself is not changed here.
void MainScene::showTicketUpEffect(int amount)
{
    engine::Node* button = topRNode->getChildByName("topButton3");
    if (!button)
        return;
    engine::Text* label = allocValueUpText();
    label->setOpacity(255);
    label->setTextColor(skullGain);
    label->setString("+" + std::to_string(amount));
    const engine::Size size = button->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
    engine::Weak<engine::Node> weakButton(button);
    label->runAction(engine::act::sequence(
        {engine::act::parallel({engine::act::fadeOut(gainSeconds), engine::act::moveBy(gainSeconds, {0, gainRise})}),
         engine::act::call([label, weakButton] {
             freeValueUpText(label);
             if (engine::Node* live = weakButton.get())
                 if (engine::Node* mark = live->getChildByName("ticketNew"))
                     mark->setVisible(true);
         })}));
}

void MainScene::setSubeView(const std::vector<int>& list, int week)
{
    UserDataManager* user = UserDataManager::getInstance();
    if (!user->setSube(list, week))
        return;
    // The mark is only ever turned on here, and just when the given week differs from the one the
    // user data reports after setSube.
    engine::Node* mark = topLNode->getChildByPath("subeButton/subeNew");
    if (mark && !mark->isVisible() && week != user->getSubeWeek())
        mark->setVisible(true);
}

// Anything but a vector is ignored. A short list leaves the remaining buildings at their old
// levels, and surplus entries are skipped.
void MainScene::setBuildingLevels(const engine::Value& building)
{
    if (!building.isVector())
        return;
    const auto& levels = building.asValueVector();
    // Clamping keeps a level usable as an index into the bonus rows; setGuildBuildingData must
    // then run for the bonuses to follow.
    for (std::size_t index = 0; index < levels.size() && index < GuildSummary::buildingCount; ++index)
        guildSummary.buildingLevels[index].set(std::clamp(levels[index].asInt(), 0, GuildSummary::maxBuildingLevel));
    setGuildBuildingData();
}

void MainScene::setGuildBuildingData()
{
    for (const stGuildBuilding& row : DataLoader::getInstance()->guildBuildingList) {
        const int kind = row.type;
        if (kind < 0 || kind >= GuildSummary::buildingCount)
            continue;
        const int level =
            std::min(guildSummary.buildingLevels[static_cast<std::size_t>(kind)].get(), GuildSummary::maxBuildingLevel);
        // A building not built yet keeps the bonus it had.
        if (level < 1)
            continue;
        // Levels count from 1 and the row from 0, so level 3 reads entry 2; a value of 5 there is
        // stored as a bonus of 50.
        guildSummary.buildingBonus[static_cast<std::size_t>(kind)] =
            row.values[static_cast<std::size_t>(level - 1)].get() * 10;
    }
}

// Yields 0 for an unknown kind, and also while guid is below 1, even if a bonus is still stored.
int MainScene::guildBuildingBonus(int kind) const
{
    if (kind < 0 || kind >= GuildSummary::buildingCount || guildSummary.guid < 1)
        return 0;
    return guildSummary.buildingBonus[static_cast<std::size_t>(kind)];
}

void MainScene::initNewMark()
{
    UserDataManager* user = UserDataManager::getInstance();
    if (user->ticketCount.get() > 0)
        if (engine::Node* mark = topRNode->getChildByPath("topButton3/ticketNew"))
            mark->setVisible(true);
    // Set both ways, unlike the ticket mark above, so it also goes out when no quest qualifies.
    if (engine::Node* mark = topRNode->getChildByPath("topButton4/missionNew"))
        mark->setVisible(resetDailyQuests());
    // The stored index is text; one that does not start with a number parses as 0 and counts as
    // older than any positive index.
    if (std::strtoll(user->getNoteTmIdx().c_str(), nullptr, 10) < user->newestNoteIndex)
        showNoteMark();
}

// Refreshes the stored quests and reports whether one has reached its goal. The loop has no early
// exit, because stopping at the first hit would leave later quests unrefreshed.
bool MainScene::resetDailyQuests()
{
    UserDataManager* user = UserDataManager::getInstance();
    bool done = false;
    for (auto& [key, quest] : UserDataManager::mapQuestData) {
        const bool daily = UserDataManager::isDailyQuest(key);
        // Has to come before the test below, which should see the progress and reward step as they
        // stand after the refresh.
        user->refreshDailyQuest(quest);
        const bool reached = quest.quantityGoal.get() > 0 && quest.progress.get() >= quest.quantityGoal.get();
        // A daily quest counts only while its reward step is 0; others count whenever the goal is
        // met. A goal of 0 never counts.
        if (reached && (!daily || quest.rewardStep.get() == 0))
            done = true;
    }
    return done;
}

// Shows the gained marks large, shrinks them into place, then flies them into the mark counter.
// The steps take 1.5, 0.25, 1 and 0.5 seconds, so the counter catches up after 3.25.
void MainScene::checkRebirthMarkEffect()
{
    engine::Text* value = topCNode->findChild<engine::Text>("rebirthValue");
    if (rebirthMarkValue <= 0 || !value)
        return;
    const std::int64_t marks = rebirthMarkValue;
    value->setOpacity(0);
    value->setScale(rebirthValueStartScale);
    value->setString(GameMaster::toStringCommaEx(marks));
    // The total already includes the marks, so the counter is set back first: with 1000 held and
    // 50 gained it reads 950 until the flight lands.
    setFitted(listNode->getChildByName("markBack"),
              GameMaster::toStringCommaEx(UserDataManager::getInstance()->getMarkValue() - marks));
    // counterPosition answers in world coordinates, while the move needs a point in the label's
    // surroundings.
    const engine::Vec2 target = topCNode->convertToNodeSpace(counterPosition("markBack"));
    namespace act = engine::act;
    engine::Weak<MainScene> weak(this);
    value->runAction(
        act::sequence({act::delay(rebirthValueWait), act::show(),
                       act::parallel({act::ease(act::scaleTo(rebirthValueFade, 1), engine::easing::exponentialInOut),
                                      act::fadeIn(rebirthValueFade)}),
                       act::delay(rebirthValueRest),
                       act::parallel({act::ease(act::moveTo(rebirthValueFlight, target), engine::easing::exponentialIn),
                                      act::scaleTo(rebirthValueFlight, 0)}),
                       act::call([weak, marks] {
                           MainScene* scene = weak.get();
                           if (!scene)
                               return;
                           scene->showMarkUpEffect(marks);
                           scene->dataSetMark();
                           // Cleared only when the flight lands, so an animation cut short leaves
                           // the amount set for a later call.
                           rebirthMarkValue = 0;
                           if (engine::Node* label = scene->topCNode->getChildByName("rebirthValue"))
                               label->setVisible(false);
                           scene->showReviewPopup();
                       })}));
}

// Needs the gain to be in the stored gold already. After gaining 500 to reach 1500, the counter
// rolls from 1000 to 1500 in half a second.
void MainScene::scrollingGoldAction(std::int64_t amount)
{
    engine::Node* back = listNode->getChildByName("goldBack");
    auto* value = back ? back->findChild<engine::Text>("value") : nullptr;
    if (!value)
        return;
    const bingint::uint128_t gold = UserDataManager::getInstance()->getGold();
    // Totals from 2 to the power 64 upwards, and gains of zero or less, are written straight away
    // without a roll.
    if (gold >= bingint::uint128_t(1) << 64 || amount <= 0) {
        dataSetGold();
    } else {
        // Ends a roll still running, which would otherwise keep writing its own numbers to the
        // same label.
        value->stopAllActions();
        const bingint::uint128_t start = gold - bingint::uint128_t(static_cast<std::uint64_t>(amount));
        value->runAction(ScrollingNumberAction::create(start, gold, goldRollSeconds));
    }
    if (ActionLayer::layer)
        ActionLayer::layer->requestGoldRedraw();
}

// A null gangster, or one without a row, leaves the current one and its portrait in place.
void MainScene::reloadMainGster(stGangsterData* gangster)
{
    if (!gangster || !gangster->row)
        return;
    mainGangster = gangster;
    showPortrait(*gangster->row, gangster->getRarity());
}

// Shows one message in the bubble, replacing the previous one. It fades in, stays five seconds and
// fades out, 5.4 seconds in all, while text too long for the view starts scrolling after two.
void MainScene::setMessage(int channel, const std::string& message, int language)
{
    // Comes before the widget checks, so the new-chat mark appears even when the bubble cannot be
    // shown.
    showChatNew(true);
    engine::Node* back = topRNode->getChildByPath("chatButton/chatBack");
    if (!back)
        return;
    auto* list = back->findChild<engine::ScrollView>("listView");
    auto* text = list ? list->findChild<engine::Text>("chatText") : nullptr;
    if (!text)
        return;
    if (const auto font = lookupText(languageFonts, language); font && !font->empty())
        text->setFontName(*font);
    // Fitting may have shrunk the text for the previous message, so each one starts again from
    // full size.
    text->setFontSize(chatTextSize);
    text->setTextColor(channel != 0 ? guildChatColor : worldChatColor);
    text->setString(message);
    AUtil::fitTextCustomSizeHeight(text, chatSmallestText);
    list->jumpToTop();
    namespace act = engine::act;
    // Without this, the fade-out and hide of the previous message would cut the new one short.
    back->stopAllActions();
    back->setVisible(true);
    back->setOpacity(0);
    back->runAction(act::sequence(
        {act::fadeIn(chatFadeSeconds), act::delay(chatShowSeconds), act::fadeOut(chatFadeSeconds), act::hide()}));
    engine::Weak<engine::ScrollView> weakList(list);
    list->unschedule(chatScrollKey);
    list->runAction(act::after(chatScrollDelay, [weakList] {
        engine::ScrollView* view = weakList.get();
        if (!view)
            return;
        // The list's user data serves as the step counter: it starts at 0, goes up by one per
        // call, and the schedule ends at 99.
        view->setUserData(0);
        // One per cent of the text's overflow a frame, down to its end.
        view->schedule(chatScrollKey, [weakList](float) {
            engine::ScrollView* live = weakList.get();
            if (!live)
                return;
            const std::int64_t step = live->getUserData() + 1;
            live->setUserData(step);
            live->jumpToPercentVertical(static_cast<float>(step));
            if (step >= chatLastStep)
                live->unschedule(chatScrollKey);
        });
    }));
}

// Asks for a review only after at least one rebirth, with the matching gift value, a request port
// with its net enabled, and a counter below the limit.
void MainScene::showReviewPopup()
{
    UserDataManager* user = UserDataManager::getInstance();
    RequestPort* port = user->getRequestPort();
    const int asked = user->getIsReview();
    // Up to ten rebirths allow three prompts, more allow two. A player who has declined twice has
    // a counter of 2, so is asked again at 10 rebirths but not at 11.
    const int limit = user->getRebirth() <= manyRebirths ? reviewed : reviewed - 1;
    if (user->getRebirth() < 1 || user->login.onestGift != reviewGift || !port || !port->isEnableNet() ||
        asked >= limit)
        return;
    auto popup = ReviewPopup::create();
    if (!popup)
        return;
    popup->dataSet([asked](int answer) {
        UserDataManager* player = UserDataManager::getInstance();
        player->setIsReview(answer == answerYes ? reviewed : asked + 1);
        // Saved before the store opens, so the answer is kept even if the player does not come
        // back to the game.
        player->saveSettingFile(true);
        if (answer == answerYes)
            engine::Director::getInstance()->openAddress(settings::storeAddress);
    });
    modalNode->addChild(popup, reviewZ);
}

// The cast selects the signed overload; without it the call would come back to this one.
void MainScene::showGoldUpEffect(std::uint64_t amount)
{
    showGoldUpEffect(static_cast<std::int64_t>(amount));
}

// Narrows to the int overload, so the amount must fit in an int; the ticket version below has the
// same limit.
void MainScene::showGemUpEffect(std::uint64_t amount)
{
    showGemUpEffect(static_cast<int>(amount));
}

void MainScene::showTicketUpEffect(std::uint64_t amount)
{
    showTicketUpEffect(static_cast<int>(amount));
}

// The icon's position is relative to its holder, so the holder does the conversion to world space.
// A missing node gives the origin, which callers cannot tell from a real position there.
engine::Vec2 MainScene::counterPosition(const char* back) const
{
    engine::Node* holder = listNode->getChildByName(back);
    engine::Node* icon = holder ? holder->getChildByName("icon") : nullptr;
    return icon ? holder->convertToWorldSpace(icon->getPosition()) : engine::Vec2{};
}

engine::Vec2 MainScene::goldCounterPosition() const
{
    return counterPosition("goldBack");
}

engine::Vec2 MainScene::gemCounterPosition() const
{
    return counterPosition("gemBack");
}

engine::Vec2 MainScene::skullCounterPosition() const
{
    return counterPosition("skullBack");
}

// World position of the button's centre: a button of 80 by 60 converts its local point 40, 30.
// This is where showTicketUpEffect starts its label.
engine::Vec2 MainScene::ticketCounterPosition() const
{
    engine::Node* button = topRNode->getChildByName("topButton3");
    if (!button)
        return {};
    const engine::Size size = button->getContentSize();
    return button->convertToWorldSpace({size.width / 2, size.height / 2});
}
