/*
 * Draws what stands over a running fight: slots that follow targeted fighters, counts of those
 * still standing, talk boxes, the last fallen, name plates and the give-up flow of a channel
 * fight. Each part is first bound to laid-out nodes, which it points to without owning, and then
 * fed by frame or by event. followBattle reads counts and targets from ActionLayer's static state,
 * and followTargets hands the targets to Team slots, which keep a fighter until it falls or is
 * gone. ChannelFight tracks one fight in flags that decide whether a question, an end or the main
 * scene's chrome is still due.
 */
#include "app/kit/FightOverlay.h"

#include "app/BaseLayer.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ChannelScreen.h"
#include "app/kit/PortraitCell.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "net/ANetManager.h"
#include "state/PlayerRecords.h"

#include <algorithm>
#include <cstdlib>

namespace act = engine::act;

namespace fightOverlay {

namespace {

// Highest rarity shown: rarityFrameImages must have entries 0 to 9, and the star row runs up to
// "star9".
constexpr int stars = 9;
constexpr float nameMinimum = 14;
constexpr float talkFontSize = 28;
constexpr float slideSeconds = 0.25f;
constexpr float slideBackRate = 0.1f;
const char* const emptyTalk = ".....";

} // namespace

// Ends in empty(), so a freshly bound slot stands hidden and counts as free for followTargets.
void Team::setWidget(engine::Node* slot)
{
    widget = slot;
    iconButton = slot->child<engine::Button>("iconButton");
    icon = iconButton->child<engine::Sprite>("icon");
    iconEdge = iconButton->child("iconEdge");
    enhanceLabel = iconButton->child<engine::Text>("enhanceLabel");
    gsterName = slot->child<engine::Text>("gsterName");
    star1 = slot->child("star1");
    barBack = slot->child("barBack");
    bar = barBack->child<engine::LoadingBar>("bar");
    mark = slot->findChild("mark");
    empty();
}

// The slot node itself stays visible; only its parts hide. Clearing the fighter makes shown()
// answer null, which marks the slot as free, and lets dataSet redraw even when the same fighter
// comes back.
void Team::empty()
{
    for (engine::Node* part :
         {static_cast<engine::Node*>(iconButton), star1, barBack, static_cast<engine::Node*>(gsterName)})
        part->setVisible(false);
    if (mark)
        mark->setVisible(false);
    fighter = nullptr;
}

void Team::dataSet(AObject* unit)
{
    for (engine::Node* part :
         {static_cast<engine::Node*>(iconButton), star1, barBack, static_cast<engine::Node*>(gsterName)})
        part->setVisible(true);
    if (mark)
        mark->setVisible(true);
    // The same fighter again costs no redraw: name, stars and enhancement stay as first drawn, and
    // only setHpBar keeps following it.
    if (fighter.get() == unit)
        return;
    // Kept before the row is looked at, so a fighter without a row still takes the slot and has
    // its health followed.
    fighter = unit;
    const stGangsterData* record = unit->getData();
    const stGangster* row = record ? record->row : nullptr;
    if (!row)
        return;
    const int rarity = std::clamp(record->getRarity(), 0, stars);
    gsterName->setString(row->name);
    showPicture(icon, portraitOf(row, rarity));
    if (auto* edge = dynamic_cast<engine::ImageView*>(iconEdge))
        edge->loadTexture(rarityFrameImages[static_cast<std::size_t>(rarity)]);
    // The other stars are children of star1, so hiding star1 hides the whole row. Rarity 3 shows
    // star1 to star3 and hides star4 to star9.
    star1->setVisible(rarity > 0);
    for (int star = 2; star <= stars; ++star)
        if (engine::Node* next = star1->getChildByName("star" + std::to_string(star)))
            next->setVisible(star <= rarity);
    const int enhance = record->getEnhance();
    enhanceLabel->setVisible(enhance > 0);
    if (enhance > 0)
        enhanceLabel->setString("+" + std::to_string(enhance));
    AUtil::fitTextCustomSizeWidth(gsterName, nameMinimum);
    const bool boss = record->isBeBoss();
    // bossBack remembers which back the button carries, so the texture is loaded only on a change.
    // Its initial false takes the laid-out back to be the plain one.
    if (boss != bossBack) {
        bossBack = boss;
        iconButton->loadTextureNormal(portraitBack(boss));
    }
}

void Team::setHpBar()
{
    AObject* unit = fighter.get();
    // The weak reference reads null once the fighter is gone. The visibility test keeps empty()
    // from running again on every later frame.
    if (!unit) {
        if (iconButton->isVisible())
            empty();
        return;
    }
    // Testing the maximum as well keeps a zero divisor out of the percentage below.
    if (unit->getHp() <= 0 || unit->getMaxHp() <= 0) {
        empty();
        return;
    }
    // 30 of 120 health gives 25. Dividing in double keeps the fraction that whole numbers would
    // drop.
    bar->setPercent(
        static_cast<float>(static_cast<double>(unit->getHp()) / static_cast<double>(unit->getMaxHp()) * 100));
}

// Targets beyond the free slots wait, and each call offers them again: with five targets and three
// empty slots the first three are taken. A slot is not cleared when its fighter leaves the list,
// only when the fighter falls or is gone.
void followTargets(std::vector<Team>& slots, const std::vector<AObject*>& targets)
{
    for (AObject* target : targets) {
        const bool shown = std::ranges::any_of(slots, [target](const Team& slot) { return slot.shown() == target; });
        if (shown)
            continue;
        for (Team& slot : slots)
            if (!slot.shown()) {
                slot.dataSet(target);
                break;
            }
    }
    // Runs after the filling, so a new fighter has its bar in the same frame. A slot emptied here
    // is filled at the next call at the earliest.
    for (Team& slot : slots)
        slot.setHpBar();
}

void SideCount::reset(int fighters)
{
    // Both numbers start equal, so totalFirst does not matter yet. With lastFallen at 0, an
    // update(0) that follows changes nothing.
    total = fighters;
    lastFallen = 0;
    if (value) {
        value->setString(std::to_string(total) + "/" + std::to_string(total));
        value->setVisible(true);
    }
}

void SideCount::update(int fallen)
{
    if (fallen == lastFallen)
        return;
    lastFallen = fallen;
    // With 20 fighters and 3 fallen, side 0 reads "17/20" and side 1 "20/17". More fallen than the
    // total still reads 0 remaining.
    const int remaining = std::max(0, total - fallen);
    if (value)
        value->setString(totalFirst ? std::to_string(total) + "/" + std::to_string(remaining)
                                    : std::to_string(remaining) + "/" + std::to_string(total));
}

// The count's text is shown again by SideCount::reset, but the picture is only handed back through
// `countImage`, so showing it is left to the caller.
engine::Node* bindSide(engine::Node* main, int side, int slotCount, SideCount& count, engine::Node*& countImage,
                       std::vector<Team>& slots)
{
    const std::string number = std::to_string(side + 1);
    engine::Node* back = main->child("sideBack" + number);
    countImage = back->child("countImage" + number);
    count.value = back->child<engine::Text>("countValue" + number);
    count.totalFirst = side == 1;
    countImage->setVisible(false);
    count.value->setVisible(false);
    slots.resize(static_cast<std::size_t>(slotCount));
    for (int slot = 0; slot < slotCount; ++slot) {
        Team& team = slots[static_cast<std::size_t>(slot)];
        team.setWidget(main->child("team" + number + "_" + std::to_string(slot + 1)));
        BaseLayer::localFontTTF(team.gsterName);
    }
    return back;
}

// Does nothing while no battle layer stands. Side 0 takes its count from deathCount[0] and its
// slots from targetObject[1], so both describe the same side's fighters.
void followBattle(std::array<SideCount, 2>& counts, std::array<std::vector<Team>, 2>& teams)
{
    ActionLayer* battle = ActionLayer::layer;
    if (!battle)
        return;
    for (std::size_t side = 0; side < 2; ++side) {
        counts[side].update(battle->deathCount[side]);
        // Entry k of the targets holds whom side k may hit: the other side's fighters.
        followTargets(teams[side], ActionLayer::targetObject[1 - side]);
    }
}

// Positions count upward, but depths here are measured down from the top of `main`. The children's
// depth decides the case: too deep, and `main` shrinks as a whole; otherwise the slots grow and
// part. A measuring call goes through the same arithmetic as an applying one, so both return the
// same bare height.
float fitTeamsToBand(engine::Node* panel, engine::Node* main, engine::Node* close, float height, int slotsPerTeam,
                     bool apply)
{
    // The give-up button keeps this far from the teams' slots and the panel's foot.
    constexpr float closeGap = 8;
    // Neither the teams nor a slot ever grow past their full size: the side heads span the screen, and a slot at its
    // full size fills its team's half.
    constexpr float largestSlotScale = 1;
    // On a tall screen the slots part by at most this share of their pitch.
    constexpr float largestSlotSpread = 1.6f;
    // Read before the panel is resized below, because the drop of "sep" is measured from the
    // laid-out top.
    const engine::Size laid = panel->getContentSize();
    const float mainHeight = main->getContentSize().height;
    std::vector<engine::Node*> slots;
    float depth = 0;
    float slotsTop = mainHeight;
    for (const auto& child : main->getChildren()) {
        const engine::Rect box = child->getBoundingBox();
        // The lowest edge of any child sets the depth, while slotsTop is the highest top edge
        // among the slots alone.
        depth = std::max(depth, mainHeight - box.origin.y);
        if (child->getName().starts_with("team")) {
            slots.push_back(child.get());
            slotsTop = std::min(slotsTop, mainHeight - (box.origin.y + box.size.height));
        }
    }
    const float button = close->getContentSize().height;
    const float room = height - button - 2 * closeGap;
    // A room of 504 over a depth of 630 gives 0.8, applied to everything in `main`.
    const float scale = std::min(largestSlotScale, room / depth);
    // Where the band has room to spare, as on a tall screen, the slots grow to their full size and then part a
    // little, so the teams read from afar and fill the band rather than float in it.
    if (scale >= largestSlotScale && !slots.empty() && slotsPerTeam > 1) {
        const float slotScale = slots.front()->getScale();
        const float slotsDepth = depth - slotsTop;
        const float spare = room - depth;
        // Say the room is 504, the depth 400, slotsTop 40 and the slots' scale 0.8. The spare 104
        // over a slotsDepth of 360 would allow 1.29, but the cap 1 / 0.8 holds it at 1.25. The
        // laid-out scale must not exceed 1, since clamp needs its lower bound at or below its
        // upper one.
        const float grow = std::clamp(1 + spare / slotsDepth, 1.0f, largestSlotScale / slotScale);
        // The slots' pitch down a team, at their laid-out size.
        const float pitch = (slotsDepth - slots.front()->getContentSize().height * slotScale) / (slotsPerTeam - 1);
        // What the growth leaves of the spare is shared over the grown gaps. With three slots 80
        // high in the same example, the pitch is (360 - 80) / 2 = 140 and the spread 1 + (104 -
        // 90) / (140 * 1.25 * 2) = 1.04. A single slot per team has no gap to divide by, hence the
        // test above.
        const float spread = std::clamp(1 + (spare - slotsDepth * (grow - 1)) / (pitch * grow * (slotsPerTeam - 1)),
                                        1.0f, largestSlotSpread);
        // Measured anew from the slots' new places, even when nothing is moved. The example ends
        // at 40 + 100 + 280 * 1.25 * 1.04 = 504, the whole room.
        depth = 0;
        for (engine::Node* slot : slots) {
            const float drop = mainHeight - slot->getPositionY() - slotsTop;
            const float slotHeight = slot->getContentSize().height * slotScale;
            // The first slot's top stays at slotsTop, and the distance of the lower ones from it
            // stretches by both factors: 140 becomes 182 in the example. The half heights take the
            // slots to be anchored at mid-height.
            const float y = mainHeight - slotsTop - slotHeight * grow / 2 - (drop - slotHeight / 2) * grow * spread;
            depth = std::max(depth, mainHeight - (y - slotHeight * grow * slot->getAnchorPoint().y));
            if (apply) {
                slot->setScale(slotScale * grow);
                slot->setPositionY(y);
            }
        }
    }
    const float bare = std::max(0.0f, room - depth * scale);
    if (!apply)
        return bare;
    panel->setContentSize({laid.width, height});
    // What the band still has to spare stands evenly above and below.
    const float top = height - bare / 2;
    main->setScale(scale);
    // Takes `main` to be anchored at its top left and as wide as the panel: at width 640 and scale
    // 0.8, x is 64, which leaves 64 on either side.
    main->setPosition(laid.width * (1 - scale) / 2, top);
    // The give-up button stands at the foot of the band, over the tab bar, where the thumb finds it.
    close->setPositionY(closeGap + button / 2);
    if (engine::Node* sep = panel->getChildByName("sep")) {
        // The line between the teams runs from under the side heads to the last slots.
        const float sepDrop = laid.height - sep->getPositionY();
        // The line shrinks with `main`, so its drop is scaled too. Its length runs from that drop
        // to the depth of the last slots: depth 504, drop 54, scale 1 and a picture 45 high give a
        // vertical scale of 10.
        sep->setPositionY(top - sepDrop * scale);
        sep->setScaleY((depth - sepDrop) * scale / sep->getContentSize().height);
    }
    if (engine::Node* result = panel->getChildByName("result"))
        result->setPositionY(height / 2);
    return bare;
}

void TalkBox::bind(engine::Node* node, float hidden)
{
    box = node;
    icon = node->child<engine::Sprite>("iconEdge/icon");
    text = node->child<engine::Text>("text");
    // The laid-out place is the shown one, so it must be read before the box is moved out to its
    // hidden x.
    shownX = node->getPositionX();
    hiddenX = hidden;
    node->setPositionX(hiddenX);
}

void TalkBox::show(const stGangster& row, const stOutTalk& talk)
{
    showPicture(icon, row.portraitSuper);
    // Ends a slide or wait still under way. The new moves have absolute ends, so the box may start
    // from wherever it was stopped.
    box->stopAllActions();
    // talk.msg only chooses between the row's two lines and is not shown itself.
    std::string line = talk.msg.empty() ? row.dialog02 : row.dialog01;
    if (line.empty())
        line = emptyTalk;
    text->setString(line);
    // Set again for each line, so the fit starts from the full size and not from what the previous
    // line left.
    text->setFontSize(talkFontSize);
    AUtil::fitTextCustomSizeHeight(text, nameMinimum);
    DataLoader* loader = DataLoader::getInstance();
    loader->playSound("sfx_ui_slide");
    const float y = box->getPositionY();
    // The box is busy for both slides and the wait: a delay of 2 takes 0.25 + 2 + 0.25 = 2.5
    // seconds.
    box->runAction(
        act::sequence({act::ease(act::moveTo(slideSeconds, {shownX, y}), engine::Easing(engine::easing::exponentialIn)),
                       act::delay(talk.delay), act::call([] { DataLoader::getInstance()->playSound("sfx_ui_slide"); }),
                       act::ease(act::moveTo(slideSeconds, {hiddenX, y}), engine::easing::rateOut(slideBackRate))}));
}

const stGangster* talkerOf(const stOutTalk& talk)
{
    if (talk.country != 0 && talk.country != 1)
        return nullptr;
    // Id 0 means a random fighter only for side 0; for side 1 it is looked up like any other id.
    if (talk.gsterId != 0 || talk.country == 1)
        return DataLoader::getInstance()->getGangsterData(talk.gsterId);
    const auto& own = ActionLayer::vecActionGster[0];
    if (own.empty())
        return nullptr;
    const stGangsterData* record = own[static_cast<std::size_t>(lrand48() % static_cast<long>(own.size()))];
    return record ? record->row : nullptr;
}

std::string waveText(int waveIndex, int waveCount)
{
    // Index 0 of 3 waves fills in 1 and 3.
    return formatText(textOf("#WaveCount"), {waveIndex + 1, waveCount});
}

void FallenSlots::bind(engine::Node* holder)
{
    panel = holder;
    panel->setVisible(false);
    for (int i = 0; i < slotCount; ++i) {
        Slot& slot = shown[static_cast<std::size_t>(i)];
        slot.back = panel->child<engine::Button>("iconBack" + std::to_string(i + 1));
        slot.icon = slot.back->child<engine::Sprite>("icon");
        slot.iconEdge = slot.back->child("iconEdge");
        slot.enhanceLabel = slot.back->child<engine::Text>("enhanceLabel");
        slot.back->setVisible(false);
    }
}

void FallenSlots::show(const stGangsterData* record)
{
    if (!record || !record->row || !panel)
        return;
    // Compares records by address, and only with the slots on show, so a record already pushed out
    // of its slot can be shown again.
    for (const Slot& slot : shown)
        if (slot.record == record)
            return;
    panel->setVisible(true);
    // The oldest of the three gives its place to the newest.
    Slot& slot = shown[static_cast<std::size_t>(next % slotCount)];
    slot.back->setVisible(true);
    const int rarity = std::clamp(record->getRarity(), 0, stars);
    showPicture(slot.icon, portraitOf(record->row, rarity));
    if (auto* edge = dynamic_cast<engine::ImageView*>(slot.iconEdge))
        edge->loadTexture(rarityFrameImages[static_cast<std::size_t>(rarity)]);
    const int enhance = record->getEnhance();
    slot.enhanceLabel->setVisible(enhance > 0);
    if (enhance > 0)
        slot.enhanceLabel->setString("+" + std::to_string(enhance));
    const bool boss = record->isBeBoss();
    if (boss != slot.bossBack) {
        slot.bossBack = boss;
        slot.back->loadTextureNormal(portraitBack(boss));
    }
    slot.record = record;
    ++next;
}

void askGiveUpOnce(engine::Node* popupNode, std::function<void()> giveUp, const std::string& description, float height)
{
    constexpr int questionTag = 20000;
    if (!popupNode || popupNode->getChildByTag(questionTag))
        return;
    auto* question = openQuestion<BottomModalPopupLayer>(
        popupNode, questionTag, true, modalQuestion, height, textOf("#RankGiveup"),
        [giveUp = std::move(giveUp)](int answer) {
            if (answer == answerYes && giveUp)
                giveUp();
        },
        description);
    // The tag is what the test at the top looks for, so a second call does nothing as long as this
    // question hangs in the popup node.
    if (question)
        question->setTag(questionTag);
}

void ChannelFight::bind(engine::Node* owner, engine::Button* button, engine::Node* popups, std::function<void()> end,
                        std::string question, float height)
{
    constexpr float pressedZoom = -0.1f;
    constexpr float labelMinimum = 14;
    overlay = owner;
    giveUpButton = button;
    popupNode = popups;
    endFight = std::move(end);
    description = std::move(question);
    questionHeight = height;
    giveUpButton->setZoomScale(pressedZoom);
    // The tap handler holds `this`, so the object must stay at its address for as long as the
    // button can be tapped.
    giveUpButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        askGiveUp();
    });
    BaseLayer::localFitWidthText(giveUpButton->child<engine::Text>("label"), labelMinimum);
}

void ChannelFight::stand()
{
    channelScreen::hideLoading();
    MainScene* scene = MainScene::layer;
    // The fight's street fills the whole screen.
    if (!ready && scene)
        scene->setGroupExitUI(false);
    ready = true;
    // The first heartbeat comes a full interval after the fight stands, whatever time was counted
    // before.
    sinceHeartbeat = 0;
}

void ChannelFight::beat(float dt, int fallen)
{
    sinceHeartbeat += dt;
    // The interval must be exceeded, not just reached: with frames of 0.5 seconds, the third sums
    // to 1.5 and sends nothing, and the fourth sends. The count then restarts at 0 and the surplus
    // is dropped.
    if (sinceHeartbeat <= heartbeatSeconds)
        return;
    ANetManager::getInstance()->emitHeartBeatWar(fallen);
    sinceHeartbeat = 0;
}

void ChannelFight::askGiveUp()
{
    if (ended || disconnected)
        return;
    // The question can outlast the overlay. The answer tests this weak reference first and only
    // then reads members through `this`.
    engine::Weak<engine::Node> owner(overlay);
    askGiveUpOnce(
        popupNode,
        [this, owner] {
            // A fight that ended meanwhile is reported already.
            if (!owner.get() || ended)
                return;
            // Set before endFight runs, so gaveUp() already answers true to whatever that call
            // reaches.
            givenUp = true;
            overlay->unschedule("targetHpBar");
            if (endFight)
                endFight();
        },
        description, questionHeight);
}

void ChannelFight::backKey()
{
    // While the channel is lost, BackKey::take() is not even called, so the key press is not taken
    // here.
    if (!disconnected && BackKey::take())
        askGiveUp();
}

void ChannelFight::disconnect()
{
    constexpr float lostHeight = 350;
    constexpr engine::Color disabledTint{100, 100, 100, 255};
    if (disconnected)
        return;
    // Set before the message and endFight, so a second loss reported meanwhile returns at once.
    // `ended` is left alone here, since end() sets it.
    disconnected = true;
    if (MainScene* scene = MainScene::layer)
        scene->popupFullModal(modalMessage, lostHeight, textOf("#OnClose"), {}, {}, {}, {});
    giveUpButton->setEnabled(false);
    giveUpButton->setColor(disabledTint);
    overlay->unschedule("targetHpBar");
    // During the start fade the battle carries the end out once the fight stands.
    if (endFight)
        endFight();
}

// Callers can report the result on true alone, which comes once. The chrome returns only if
// stand() had run, as only stand() takes it away.
bool ChannelFight::end()
{
    if (ended)
        return false;
    ended = true;
    overlay->unschedule("targetHpBar");
    if (MainScene::layer && ready)
        MainScene::layer->setGroupExitUI(true);
    return true;
}

void ChannelFight::leave()
{
    overlay->unschedule("targetHpBar");
    // Covers an overlay that goes while the fight still stands; after end() the chrome is back
    // already.
    if (ready && !ended && MainScene::layer)
        MainScene::layer->setGroupExitUI(true);
}

void NamePlates::bind(engine::Node* mine, engine::Node* theirs)
{
    engine::Node* panels[2] = {mine, theirs};
    for (std::size_t side = 0; side < 2; ++side) {
        const std::string number = std::to_string(side + 1);
        names[side] = panels[side]->child<engine::Text>("nickName" + number);
        countImages[side] = panels[side]->child("countImage" + number);
        counts[side].value = panels[side]->child<engine::Text>("countValue" + number);
        counts[side].totalFirst = side == 1;
        countImages[side]->setVisible(false);
    }
    // Read before the names are lowered. Both plates later rise to this one height, so the two
    // panels are taken to be laid out alike.
    standingY = names[0]->getPositionY();
    const float low = mine->getContentSize().height / 2;
    for (engine::Text* name : names)
        name->setPositionY(low);
    // The player's name is the game's own; the opponent's was typed on another device.
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        BaseLayer::localFontTTF(names[0]);
    else
        BaseLayer::localFontSystem(names[0]);
    BaseLayer::localFontSystem(names[1]);
}

void NamePlates::show(const std::string& myName, const std::string& theirName)
{
    constexpr float nameMinimum = 14;
    names[0]->setString(myName);
    AUtil::fitTextCustomSizeWidth(names[0], nameMinimum);
    names[1]->setString(theirName);
    AUtil::fitTextCustomSizeWidth(names[1], nameMinimum);
}

void NamePlates::slideIn(const std::array<int, 2>& fighters)
{
    for (std::size_t side = 0; side < 2; ++side)
        counts[side].reset(fighters[side]);
    for (std::size_t side = 0; side < 2; ++side) {
        engine::Text* name = names[side];
        // Both count pictures wait for the second plate's slide to finish. The callback holds
        // `this`, so the plates must outlive the slide.
        const bool last = side == 1;
        name->runAction(engine::act::sequence(
            {engine::act::moveTo(slideSeconds, {name->getPositionX(), standingY}), engine::act::call([this, last] {
                 if (last)
                     for (engine::Node* image : countImages)
                         image->setVisible(true);
             })}));
    }
}

void NamePlates::update(const std::array<int, 2>& fallen)
{
    for (std::size_t side = 0; side < 2; ++side)
        counts[side].update(fallen[side]);
}

} // namespace fightOverlay
