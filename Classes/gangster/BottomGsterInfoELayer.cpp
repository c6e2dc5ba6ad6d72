/*
 * Runs the details panel of one gangster, from which the player enhances, evolves, equips medals,
 * makes a boss, swaps the face, rerolls the passive or dismisses. The constructor loads the
 * layout, init binds its widgets, and dataSet then points the panel at a gangster it does not own
 * and redraws everything; later actions redraw just what they changed. Local purchases change the
 * gangster at once and count up gangsterChanges and userChanges, which save turns into writes when
 * the enhance buttons time out or the panel closes. Steps that the server decides send a request
 * and hand the reply to the replies functions by the gangster's uid, so the answer does not depend
 * on this panel still being open. The roster layer and the main scene are told of changes through
 * their static layer pointers, which are checked for null before use.
 */
#include "gangster/BottomGsterInfoELayer.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Figure.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/action/Actions.h"
#include "engine/base/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterInfoPassivePopup.h"
#include "gangster/GangsterGrowth.h"
#include "gangster/GangsterPanels.h"
#include "gangster/GangsterReplies.h"
#include "gangster/MainBottomGsterELayer.h"
#include "state/StatePorts.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float messageHeight = 300;
constexpr float questionHeight = 350;
constexpr float cjkSkillFontSize = 22;
/// The space between a skill label and the name beside it, as in the layout.
constexpr float skillNameGap = 8;
/// What a skill's name leaves free at the right end of its back.
constexpr float skillBackInset = 10;
constexpr float slotDescFontSize = 22;
constexpr int bossTint = 200;
constexpr float figureScale = 4.0f / 3;
constexpr float glowTurnSeconds = 10;
// One key for the timer that hides the enhance run buttons, so that scheduling it again can first
// cancel the earlier one.
constexpr char hideSchedule[] = "hideSchedule";
constexpr float hideTick = 1;
// From this rarity on the figure is drawn with atlasSuper. evolutionProcess redraws the figure
// just when the new rarity equals passiveRarity, so the two have to agree, or the old look would
// stay until the next dataSet.
constexpr int superPortraitRarity = 7;
/// The rarities whose step takes a free ticket, and those whose paid step costs skulls.
constexpr int firstTicketRarity = 6;
// Compared with the rarity before the step: a gangster of rarity 6 still pays gems to reach 7,
// while one of rarity 7 pays skulls to reach 8.
constexpr int firstSkullRarity = 7;
constexpr char evolutionRequestText[] = "Evolution";
// The rarity at which each medal slot opens, by slot index: at 8 the first slot opens, at 9 the
// other two. It needs one entry for each element of slots.
constexpr std::array medalSlotRarities{8, 9, 9};

/// Skill labels drawn at one size, and a face-off with no question, in the wide-script languages.
bool speaksCjk()
{
    return Language::isWideScript(DataLoader::getInstance()->language);
}

/// After a font change, sits the label back on its back's middle line and the name just right of the label.
void recentreInBack(engine::Text* label, engine::Text* name)
{
    if (const engine::Node* back = label->getParent())
        label->setPositionY(back->getContentSize().height / 2);
    // The name is a child of the label, so its position counts from the label's own corner and has
    // to be set again whenever the label's width changes.
    name->setPosition(label->getContentSize().width + skillNameGap, label->getContentSize().height / 2);
}

/// Sits the name just right of its label, in the room that the back leaves it after the label's word in this language.
void fitBesideLabel(engine::Text* label, engine::Text* name)
{
    recentreInBack(label, name);
    if (const engine::Node* back = label->getParent()) {
        // The label's x is taken as its left edge. With a back 300 wide, the label at 10 and 80
        // wide, the name gets 300 - 10 - 80 - 8 - 10 = 192.
        const float room = back->getContentSize().width - label->getPositionX() - label->getContentSize().width -
                           skillNameGap - skillBackInset;
        // A long label word can use up the whole back, and the clamp keeps the width from going
        // negative then.
        name->setContentSize({std::max(room, 0.0f), name->getContentSize().height});
    }
}

void playSound(std::string_view name)
{
    DataLoader::getInstance()->playSound(name);
}

std::string ticketText(int count)
{
    return "(" + std::to_string(count) + ")";
}

/// The free-ticket counter of the evolution step from a rarity.
AValue<int>* evolutionTicket(int rarity)
{
    // The lookup goes by the rarity the gangster has now, while the counters are named after the
    // one it reaches, so rarity 6 finds evolution7Free. Other rarities give null, which callers
    // must check before reading a count.
    auto* user = UserDataManager::getInstance();
    switch (rarity) {
    case 6: return &user->evolution7Free;
    case 7: return &user->evolution8Free;
    case 8: return &user->evolution9Free;
    default: return nullptr;
    }
}

std::int64_t skulls()
{
    // Without a main scene the balance reads as 0, so a step priced in skulls is refused.
    return MainScene::layer ? MainScene::layer->guildSummary.skull.get() : 0;
}

} // namespace

// The panel built last, or null; other code reaches the open panel through it. It does not keep
// the panel alive.
BottomGsterInfoELayer* BottomGsterInfoELayer::layer = nullptr;

engine::Ref<BottomGsterInfoELayer> BottomGsterInfoELayer::create()
{
    return engine::make<BottomGsterInfoELayer>();
}

BottomGsterInfoELayer::BottomGsterInfoELayer()
{
    layer = this;
    rootNode = engine::loadLayout("BottomGsterInfoPopupX.csb");
}

BottomGsterInfoELayer::~BottomGsterInfoELayer()
{
    // A new panel may be built before the old one is destroyed. The check keeps the old one's
    // destructor from clearing the pointer to its successor.
    if (layer == this)
        layer = nullptr;
}

bool BottomGsterInfoELayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    popupBack = listNode->child("popupBack");
    card.find(popupBack);
    // Both glows are looked up with findChild and may be null, so each use of them tests the
    // pointer first.
    light = card.iconEdge->findChild("light");
    light2 = card.iconEdge->findChild("light2");
    enhanceLabel = popupBack->child<engine::Text>("enhanceLabel");
    skillLabel = popupBack->child<engine::Text>("activeSkill/skillBack/skillLabel");
    skillName = skillLabel->child<engine::Text>("skillName");
    skillDesc = popupBack->child<engine::Text>("activeSkill/skillDesc");
    passiveLabel = popupBack->child<engine::Text>("passiveSkill/skillBack/passiveLabel");
    passiveName = passiveLabel->child<engine::Text>("passiveName");
    passiveDesc = popupBack->child<engine::Text>("passiveSkill/passiveDesc");
    resetButton = popupBack->child<engine::Button>("passiveSkill/resetButton");
    changeButton = popupBack->child<engine::Button>("changeButton");
    changeValue = changeButton->child<engine::Text>("changeValue");
    bebossButton = popupBack->child<engine::Button>("bebossButton");
    bebossValue = bebossButton->child<engine::Text>("bebossValue");
    enhanceButton = popupBack->child<engine::Button>("enhanceButton");
    enhanceValue = enhanceButton->child<engine::Text>("enhanceValue");
    enhanceText = enhanceButton->child<engine::Text>("enhanceText");
    markImage = enhanceButton->child("markImage");
    enhanceAllButton = enhanceButton->child<engine::Button>("enhanceAllButton");
    enhanceAllValue = enhanceAllButton->child<engine::Text>("enhanceAllValue");
    enhance10Button = enhanceButton->child<engine::Button>("enhance10Button");
    enhance10Value = enhance10Button->child<engine::Text>("enhance10Value");
    enhance100Button = enhanceButton->child<engine::Button>("enhance100Button");
    enhance100Value = enhance100Button->child<engine::Text>("enhance100Value");
    evolutionButton = popupBack->child<engine::Button>("evolutionButton");
    evolutionValue = evolutionButton->child<engine::Text>("evolutionValue");
    evolutionText = evolutionButton->child<engine::Text>("evolutionText");
    evolutionIcon = evolutionButton->child<engine::ImageView>("evolutionIcon");
    fireButton = popupBack->child<engine::Button>("fireButton");
    closeButton = popupBack->child<engine::Button>("closeButton");

    for (engine::Node* glow : {light, light2})
        if (glow)
            glow->setVisible(false);
    // This reads the run buttons and markImage without null checks, so it has to come after the
    // lookups above.
    hideEnhanceTypeButtons();
    bindButtons();

    for (engine::Text* label : {card.jobLabel, card.typeLabel, skillLabel, passiveLabel, enhanceText, evolutionText})
        localFitWidthText(label, minimumLabelSize);
    for (std::string_view name : {"changeButton/changeText", "bebossButton/bebossText", "fireButton/fireText",
                                  "closeButton/closeText", "passiveSkill/resetButton/resetText"})
        panels::localiseAt(popupBack, name, minimumLabelSize);
    // These labels take their text from the gangster's table row later, so just the font is set
    // here; their width or height is fitted in dataSet, once the text is known.
    for (engine::Text* value :
         {card.gsterName, card.jobValue, card.typeValue, skillName, skillDesc, passiveName, passiveDesc})
        localFontTTF(value);
    // The owner has to be set before the next line, because assigning a node to popupHire runs its
    // own operator=, which copies the owner's modalBack.
    popupHire.owner = this;
    popupHire = listNode->child("popupHire");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Owner and index are set first, and the assignment of the node below then binds the
        // widgets. The layout counts its slots from 1 and the array from 0, so slots[0] is
        // slotPanel/slot1.
        slots[i].owner = this;
        slots[i].index = static_cast<int>(i);
        slots[i] = popupBack->child("slotPanel/slot" + std::to_string(i + 1));
    }
    showTickets();

    // The panel is placed before its middle is measured below, since that sum reads its position,
    // height, scale and anchor. With y 100, height 800, scale 1 and anchor 0 the middle is 100 +
    // 800 * 0.5 = 500.
    panels::placeDetailsPanel(popupBack);
    // The dismissal question stands in the middle of the panel it covers.
    const float middle = popupBack->getPositionY() + popupBack->getContentSize().height * popupBack->getScaleY() *
                                                         (0.5f - popupBack->getAnchorPoint().y);
    popupHire.panel->setAnchorPoint({0.5f, 0.5f});
    popupHire.panel->setPositionY(middle);
    // The dismissal question dims the panel; the panel itself leaves the roster above it in view.
    panels::coverTabArea(modalBack);
    // The dimming starts hidden; touchFireButton shows it together with the question, and the
    // question's close button hides both again.
    if (modalBack)
        modalBack->setVisible(false);
    return true;
}

void BottomGsterInfoELayer::bindButtons()
{
    // Handlers are bound once here and read the gangster when tapped, so a later dataSet with
    // another gangster needs no rebinding.
    for (engine::Button* button : {changeButton, bebossButton, enhanceButton, enhanceAllButton, enhance10Button,
                                   enhance100Button, evolutionButton, fireButton, closeButton, resetButton})
        button->setZoomScale(pressedZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    fireButton->onTap([this] { touchFireButton(); });
    bebossButton->onTap([this] { touchBeBossButton(); });
    changeButton->onTap([this] { touchChangeButton(); });
    enhanceButton->onTap([this] { touchEnhanceButton(); });
    enhance10Button->onTap([this] { touchEnhance10Button(); });
    enhance100Button->onTap([this] { touchEnhance100Button(); });
    enhanceAllButton->onTap([this] { touchEnhance1000Button(); });
    evolutionButton->onTap([this] { touchEvolutionButton(); });
    resetButton->onTap([this] { touchResetButton(); });
}

void BottomGsterInfoELayer::onExitStarted()
{
    setVisible(false);
    // The last chance to write what is still counted as unsaved, for instance when the panel
    // closes before the run buttons time out. A dismissal zeroes the counters beforehand, so
    // nothing is written here in that case.
    save();
    MainBottomLayer::onExitStarted();
    if (MainScene::layer)
        MainScene::layer->exitPopup();
}

// Face-off and boss buttons appear just while the player holds a ticket for them, with the count
// in brackets. It also runs from init, before a gangster has been given, hence the null test
// below.
void BottomGsterInfoELayer::showTickets()
{
    const auto& login = UserDataManager::getInstance()->login;
    changeButton->setVisible(login.faceOff > 0);
    changeValue->setString(ticketText(login.faceOff));
    const bool boss = gangster && gangster->isBeBoss();
    bebossButton->setVisible(!boss && login.beBoss > 0);
    bebossValue->setString(ticketText(login.beBoss));
}

void BottomGsterInfoELayer::dataSet(stGangsterData* shown)
{
    // The pointer is stored even when it is null or has no row; the method then stops and leaves
    // the earlier text on screen, so the handlers have to test the gangster for themselves.
    gangster = shown;
    if (!gangster || !gangster->row)
        return;
    const stGangster& row = *gangster->row;
    // The plain copies are refreshed from the getters before anything below is drawn.
    gangster->rarityPlain = gangster->getRarity();
    gangster->enhancePlain = gangster->getEnhance();
    gangster->levelPlain = gangster->getLevel();
    const int rarity = gangster->getRarity();
    const int enhance = gangster->getEnhance();

    showRarity();
    showEnhanceLabel();
    card.gsterName->setString(row.name);
    card.jobValue->setString(row.job);
    card.typeValue->setString(row.battleTypeText);
    for (engine::Text* label : {card.jobLabel, card.typeLabel}) {
        auto* value = label == card.jobLabel ? card.jobValue : card.typeValue;
        value->setPosition(label->getContentSize().width + 10, label->getContentSize().height / 2);
    }
    AUtil::fitTextCustomSizeWidth(card.typeValue, minimumValueSize);
    skillName->setString(row.skillName);
    skillDesc->setString(row.skillDesc);
    showStatsPreview();

    // Below the limit the label shows the cost of the next step. At the limit the button is
    // disabled, which also keeps the run buttons from being opened by a tap.
    if (enhance < maxEnhance) {
        enhanceValue->setString(GameMaster::toStringEnhance(gangster));
        AUtil::fitTextCustomSizeWidth(enhanceValue, minimumValueSize);
        enhanceButton->setEnabled(true);
    } else {
        enhanceValue->setString("MAX");
        enhanceButton->setEnabled(false);
    }
    showEvolutionLabel();
    for (Slot& slot : slots) {
        // At rarity 8 the first slot is open and the other two are locked; at 9 all three are
        // open.
        const bool open = rarity >= medalSlotRarities[static_cast<std::size_t>(slot.index)];
        // The button's state has to be set before the slot's dataSet, which reads isEnabled to
        // choose between the empty mark and the lock.
        slot.equipButton->setEnabled(open);
        slot.dataSet(open ? gangster->medals[static_cast<std::size_t>(slot.index)] : nullptr);
    }
    showPassiveLine(true);

    // The font size is changed before the names are placed, because the placing below measures the
    // labels at their final size.
    if (speaksCjk())
        for (engine::Text* label : {skillLabel, skillName, passiveLabel, passiveName})
            label->setFontSize(cjkSkillFontSize);
    fitBesideLabel(skillLabel, skillName);
    fitBesideLabel(passiveLabel, passiveName);
    // The names are shrunk last, after fitBesideLabel has given them the width they must fit into.
    for (engine::Text* text :
         {card.gsterName, card.jobValue, skillName, passiveName, card.atkValue, card.hpValue, card.skillValue})
        AUtil::fitTextCustomSizeWidth(text, minimumValueSize);
    AUtil::fitTextCustomSizeHeight(skillDesc, minimumValueSize);
    setSpine();

    if (gangster->isBeBoss()) {
        card.iconBack->loadTexture("userinfo_back_beboss.png");
        card.iconBack->setColor({bossTint, bossTint, bossTint, 255});
    } else {
        card.iconBack->loadTexture("portrait_back.png");
        card.iconBack->setColor(engine::colors::white);
    }
    showTickets();
    // The button is disabled but stays visible with its ticket count, as the visibility set by
    // showTickets depends on the tickets alone.
    if (gangster->changed)
        changeButton->setEnabled(false);
}

void BottomGsterInfoELayer::showRarity()
{
    const int rarity = gangster->getRarity();
    card.iconEdge->loadTexture(rarityFrame(rarity));
    showStars(card.stars, rarity);
}

void BottomGsterInfoELayer::showEnhanceLabel()
{
    const int enhance = gangster->getEnhance();
    // An unenhanced gangster shows no "+0"; the text is set all the same, so it is right once the
    // label appears.
    enhanceLabel->setVisible(enhance > 0);
    enhanceLabel->setString("+" + std::to_string(enhance));
}

void BottomGsterInfoELayer::showStatsPreview()
{
    const int level = gangster->getLevel();
    const int rarity = gangster->getRarity();
    const int enhance = gangster->getEnhance();
    card.atkValue->setString(GameMaster::toStringAtk(gangster, level, rarity, enhance));
    card.hpValue->setString(GameMaster::toStringHp(gangster, level, rarity, enhance));
    card.skillValue->setString(GameMaster::toStringSkill(gangster, level, rarity, enhance));
    for (engine::Text* text : {card.atkValue, card.hpValue, card.skillValue})
        AUtil::fitTextCustomSizeWidth(text, minimumValueSize);
}

void BottomGsterInfoELayer::showStatsStored()
{
    card.atkValue->setString(GameMaster::toStringAtk(gangster));
    card.hpValue->setString(GameMaster::toStringHp(gangster));
    card.skillValue->setString(GameMaster::toStringSkill(gangster));
    for (engine::Text* text : {card.atkValue, card.hpValue, card.skillValue})
        AUtil::fitTextCustomSizeWidth(text, minimumValueSize);
}

void BottomGsterInfoELayer::setSpine()
{
    if (!gangster || !gangster->row)
        return;
    const stGangster& row = *gangster->row;
    // Rarity picks the atlas while the skeleton stays the same, so this has to run again when a
    // gangster crosses superPortraitRarity.
    panels::showFigure(card.spine, row.spine, gangster->getRarity() < superPortraitRarity ? row.atlas : row.atlasSuper,
                       figureScale);
}

// Writes just what has changed since the last save. The counters work as flags: three runs of
// enhancement leave both at 3, yet cause one write of the gangsters and one of the user. With both
// at 0 it does nothing, so it can be called freely.
void BottomGsterInfoELayer::save()
{
    auto* user = UserDataManager::getInstance();
    if (gangsterChanges > 0) {
        // The counter is cleared before the write, so a second call to save made meanwhile would
        // not write the same changes again.
        gangsterChanges = 0;
        user->saveGangsterInfo(false, true, true);
    }
    if (userChanges > 0) {
        userChanges = 0;
        user->saveUserInfo(true, true, true);
    }
}

void BottomGsterInfoELayer::clearPowers()
{
    // Called after changes of medals, rarity, passive and bought enhancement runs, which alter a
    // gangster's strength.
    LeaguePowers::clear();
}

void BottomGsterInfoELayer::touchCloseButton()
{
    playButton();
    // Nothing is saved here, since leaving the scene runs onExitStarted, which saves.
    removeFromParent();
}

// ---- Medal slots ------------------------------------------------------------------------------------------------

BottomGsterInfoELayer::Slot& BottomGsterInfoELayer::Slot::operator=(engine::Node* slotWidget)
{
    // Assigning a node binds the slot to its widgets rather than copying a slot. The tap handler
    // keeps this slot's address, so the slot has to stay in place for as long as the button lives.
    widget = slotWidget;
    equipButton = widget->child<engine::Button>("equipButton");
    edge = equipButton->child<engine::ImageView>("edge");
    icon = edge->child<engine::ImageView>("icon");
    title = equipButton->child<engine::Text>("title");
    desc = equipButton->child<engine::Text>("desc");
    equipButton->setZoomScale(pressedZoom);
    // A slot starts locked, and stays so until the panel's dataSet or an evolution opens it.
    equipButton->setEnabled(false);
    equipButton->onTap([this] { touchEquipButton(); });
    localText(equipButton, "empty");
    localFontTTF(title);
    localFontTTF(desc);
    icon->setVisible(false);
    edge->setVisible(false);
    return *this;
}

void BottomGsterInfoELayer::Slot::dataSet(stMedalData* shown)
{
    medal = shown;
    // A medal without a table row counts as none, because the name, icon and value format all come
    // from the row.
    const bool hasMedal = medal && medal->row;
    for (engine::Node* node : {static_cast<engine::Node*>(icon), static_cast<engine::Node*>(edge),
                               static_cast<engine::Node*>(title), static_cast<engine::Node*>(desc)})
        node->setVisible(hasMedal);
    // An open slot without a medal shows the empty mark, a locked one shows the lock, and a filled
    // one shows neither. Both marks are optional in the layout.
    if (engine::Node* empty = equipButton->findChild("empty"))
        empty->setVisible(!hasMedal && equipButton->isEnabled());
    if (engine::Node* lock = equipButton->findChild("lock"))
        lock->setVisible(!equipButton->isEnabled());
    if (!hasMedal)
        return;
    const stMedal& row = *medal->row;
    if (!row.icon.empty())
        icon->loadTexture(row.icon);
    // The grade indexes the frame and colour tables, so it is held to 0 to 7: a grade of 9 would
    // be drawn as 7, and -1 as 0.
    const auto grade = static_cast<std::size_t>(std::clamp(medal->grade, 0, 7));
    edge->loadTexture(gradeFrameImages[grade]);
    title->setString(row.name);
    title->setTextColor(gradeColors[grade]);
    const int value = medal->value.get();
    // Medals that add a fixed amount to attack, health or skill can have large values and show
    // them shortened; the other types put the plain number into their text.
    const bool flat =
        row.medalType == MedalType::AtkAdd || row.medalType == MedalType::HpAdd || row.medalType == MedalType::SkillAdd;
    desc->setString(flat ? formatText(row.valueStr, {GameMaster::toStringShortText(value)})
                         : formatText(row.valueStr, {value}));
    // Fitting can shrink the font, so the full size is restored first. Without this a short text
    // would keep the small size that a longer one before it needed.
    desc->setFontSize(slotDescFontSize);
    AUtil::fitTextCustomSizeWidth(desc, minimumValueSize);
    AUtil::fitTextCustomSizeWidth(title, minimumValueSize);
}

void BottomGsterInfoELayer::Slot::touchEquipButton()
{
    if (busy || !owner || !owner->gangster)
        return;
    playButton();
    // The medal picker is reached through a hook and may not be installed, in which case the tap
    // just makes its sound. The slot index goes along so that the choice can come back to
    // equipMedal.
    if (growthHooks::openMedalEquip)
        growthHooks::openMedalEquip(owner->listNode, owner->gangster, index);
}

// Puts a medal into a slot, or empties the slot when the medal is null. The pointers between
// gangster and medal, the saved dictionary and the slot's picture have to change together, so a
// change of medals should go through here.
void BottomGsterInfoELayer::equipMedal(int slotIndex, stMedalData* medal)
{
    if (!gangster || slotIndex < 0 || slotIndex >= static_cast<int>(slots.size()))
        return;
    const auto n = static_cast<std::size_t>(slotIndex);
    Slot& slot = slots[n];
    // The worn medal is taken off first, in the dictionary as well as in both pointers, so the
    // slot is consistent even when no new medal follows.
    if (stMedalData* worn = gangster->medals[n]) {
        if (gangster->medalDictionary)
            gangster->medalDictionary->erase(worn->uidText);
        worn->wearer = nullptr;
        gangster->medals[n] = nullptr;
        slot.dataSet(nullptr);
    }
    if (medal) {
        if (medal->wearer && medal->wearer != gangster)
            for (stMedalData*& held : medal->wearer->medals)
                if (held == medal)
                    held = nullptr;
        if (gangster->medalDictionary) {
            // The saved form of a worn medal is filed under its uid, not its slot. The value is
            // stored as decimal text, and a medal without a table row gets id 0.
            engine::ValueMap entry;
            entry["id"] = engine::Value(medal->row ? medal->row->id : 0);
            entry["rarity"] = engine::Value(medal->grade);
            entry["valueC"] = engine::Value(std::to_string(medal->value.get()));
            (*gangster->medalDictionary)[medal->uidText] = engine::Value(std::move(entry));
        }
        gangster->medals[n] = medal;
        medal->wearer = gangster;
        slot.dataSet(medal);
    }
    // The roster layer gets the same slot and medal, null included, so that its view of the slot
    // follows this one.
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->resetMedalSlot(slotIndex, medal);
    showStatsStored();
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->reloadEvolution();
    // Wearing a medal costs nothing from the user's own data, so just the gangster counter goes
    // up; the write waits for the next save.
    ++gangsterChanges;
    clearPowers();
}

// ---- Dismissal --------------------------------------------------------------------------------------------------

BottomGsterInfoELayer::PopupHire& BottomGsterInfoELayer::PopupHire::operator=(engine::Node* widget)
{
    // Like the slots, this binds the question to its node and does not copy. The handlers keep
    // this object's address, which holds because it is a member of the panel.
    panel = widget;
    hireTitle = panel->child<engine::Text>("titleBack/hireTitle");
    hireDesc = panel->child<engine::Text>("hireDesc");
    returnValue = panel->child<engine::Text>("returnValue");
    icon = returnValue->child("icon");
    fireButton = panel->child<engine::Button>("fireButton");
    closeButton = panel->child<engine::Button>("closeButton");
    // Copied once at binding, which is why init sets the owner first; with no owner the question
    // simply has no dimming to hide.
    modalBack = owner ? owner->modalBack : nullptr;
    for (engine::Button* button : {fireButton, closeButton})
        button->setZoomScale(pressedZoom);
    fireButton->onTap([this] { touchFireButton(); });
    closeButton->onTap([this] { touchCloseButton(); });
    localFitWidthText(hireTitle, minimumLabelSize);
    localFitHeightText(hireDesc, minimumLabelSize);
    panels::localiseAt(panel, "fireButton/fireText", minimumLabelSize);
    panels::localiseAt(panel, "closeButton/closeText", minimumLabelSize);
    panel->setVisible(false);
    return *this;
}

void BottomGsterInfoELayer::PopupHire::dataSet(stGangsterData* shown)
{
    gangster = shown;
    const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(gangster->getRarity());
    // The refund is the part earned back for enhancement plus the sale price of the rarity. With
    // 500 for enhancement and 200 for the rarity it is 700; a rarity without a price row adds 0.
    // The sum is kept in marks, so the amount paid is the amount shown.
    marks = growth::dismissalRefund(gangster->getEnhance()) + (price ? price->sellMarkPrice.get() : 0);
    returnValue->setString(GameMaster::toStringCommaEx(marks));
    // The icon hangs from the value label, whose height can differ with the text, so it is centred
    // again after the text is set.
    icon->setPositionY(returnValue->getContentSize().height / 2);
}

void BottomGsterInfoELayer::PopupHire::touchFireButton()
{
    playButton();
    // The roster must keep at least one gangster, so with a single one left the player gets a
    // message and the question stays open.
    if (UserDataManager::mapGangsterData.size() <= 1) {
        owner->popupBottomModal(modalMessage, messageHeight, textOf("#FireGsterOnlyOne"), {}, {});
        return;
    }
    // The roster layer does the dismissal and receives the refund computed in dataSet.
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->fire(gangster, marks);
    // The counters are cleared so that closing does not trigger another save, and the pointer is
    // dropped because the gangster has left the roster.
    owner->gangsterChanges = 0;
    owner->userChanges = 0;
    owner->gangster = nullptr;
    // This object is a member of the panel being removed, which may destroy it, so nothing may
    // touch a member after this call.
    owner->removeFromParent();
}

void BottomGsterInfoELayer::PopupHire::touchCloseButton()
{
    playButton();
    if (modalBack)
        modalBack->setVisible(false);
    panel->setVisible(false);
}

void BottomGsterInfoELayer::touchFireButton()
{
    playButton();
    if (!gangster)
        return;
    if (modalBack)
        modalBack->setVisible(true);
    // The question reads the gangster's rarity without a null test, so the check above has to stay
    // in front of it.
    popupHire.panel->setVisible(true);
    popupHire.dataSet(gangster);
}

// ---- Boss and face-off ------------------------------------------------------------------------------------------

void BottomGsterInfoELayer::touchBeBossButton()
{
    playButton();
    auto& login = UserDataManager::getInstance()->login;
    // The ticket count can have dropped since the button was drawn, so it is checked again on the
    // tap and the button is withdrawn if none is left.
    if (login.beBoss < 1 || !gangster) {
        bebossButton->setEnabled(false);
        bebossButton->setVisible(false);
        return;
    }
    // The uid and name are copied because the answer comes later, when the gangster pointer may no
    // longer be valid. The reply handler captures just the uid, not the panel.
    const std::string uid = gangster->uidText;
    const std::string name = gangster->row->name;
    popupFullModal2(modalQuestion, questionHeight, textOf("#BeBossQ"),
                    [this, uid, name](int answer) {
                        if (answer != answerYes)
                            return;
                        engine::ValueMap body{{"gsterName", engine::Value(name)}};
                        requestWithIndicator(listNode, beBossRequest, std::move(body),
                                             [uid](int, bool ok, const engine::ValueMap& reply) {
                                                 // Both a successful transfer and a ret of 1 are
                                                 // needed; otherwise nothing changes here. The reply
                                                 // also carries the number of tickets left, which is
                                                 // passed on rather than counted down locally.
                                                 if (!ok || intOf(reply, "ret") != 1)
                                                     return;
                                                 replies::applyBeBoss(uid, intOf(reply, "beBoss"));
                                             });
                    },
                    {});
}

void BottomGsterInfoELayer::touchChangeButton()
{
    playButton();
    if (UserDataManager::getInstance()->login.faceOff < 1 || !gangster) {
        changeButton->setEnabled(false);
        changeButton->setVisible(false);
        return;
    }
    // The kind to pick is static state of the picker, so it is written before the picker is
    // created.
    FullSelectPopup::selectType = TablePicker::kindGangster;
    auto picker = FullSelectPopup::create();
    if (!picker || !MainScene::layer)
        return;
    picker->setCountLimit(1);
    // The picker reports back through this panel's seleceEnd, so the panel has to outlive the
    // choice.
    picker->delegate = this;
    // The gangster's own table id is left out of the choice; without a row the id is 0.
    picker->excludeGangsterId = gangster->row ? gangster->row->id : 0;
    MainScene::layer->addChildBase(picker, TablePicker::sceneZ);
}

void BottomGsterInfoELayer::seleceEnd()
{
    // The picks come from the picker's static list, not as an argument. Anything but exactly one
    // valid pick is dropped without a message, and so is a pick that comes after the gangster is
    // gone.
    const std::vector<stGangster*>& picks = FullSelectPopup::vGster;
    if (picks.size() != 1 || !picks.front() || !gangster)
        return;
    // This is a table row, not a member of the roster, so the reply handler can hold the pointer
    // while it keeps the roster gangster by uid.
    const stGangster* target = picks.front();
    const std::string uid = gangster->uidText;
    const std::string name = gangster->row ? gangster->row->name : std::string();
    selectQuestion([this, uid, name, target](bool yes) {
        if (!yes)
            return;
        engine::ValueMap body{{"gsterName", engine::Value(name)}};
        requestWithIndicator(listNode, faceOffRequest, std::move(body),
                             [uid, target](int, bool ok, const engine::ValueMap& reply) {
                                 if (!ok || intOf(reply, "ret") != 1)
                                     return;
                                 replies::applyFaceOff(uid, target, intOf(reply, "faceOff"));
                             });
    });
}

void BottomGsterInfoELayer::selectQuestion(std::function<void(bool)> step)
{
    // In wide-script languages there is no question and the step runs at once, inside this call.
    // In the others it runs later, from the popup's answer, so the step must not rely on locals of
    // its caller.
    if (speaksCjk()) {
        step(true);
        return;
    }
    popupFullModal2(modalQuestion, questionHeight, textOf("#FaceoffQ"),
                    [step = std::move(step)](int answer) { step(answer == answerYes); }, {});
}

void BottomGsterInfoELayer::disableFaceOff()
{
    changeButton->setEnabled(false);
}

// ---- Enhancement ------------------------------------------------------------------------------------------------

void BottomGsterInfoELayer::hideEnhanceTypeButtons()
{
    for (engine::Node* button :
         {static_cast<engine::Node*>(enhanceAllButton), static_cast<engine::Node*>(enhance10Button),
          static_cast<engine::Node*>(enhance100Button), markImage})
        button->setVisible(false);
    enhanceText->setVisible(true);
    enhanceButton->setZoomScale(pressedZoom);
}

void BottomGsterInfoELayer::touchEnhanceButton()
{
    if (!gangster)
        return;
    // The visible run buttons serve as the state: the first tap opens them, and a tap while they
    // are open buys a single step. When the timer has hidden them, the next tap opens them again.
    if (!enhanceAllButton->isVisible()) {
        showEnhanceTypeButtons();
        return;
    }
    auto* user = UserDataManager::getInstance();
    const std::int64_t marks = user->getMarkValue();
    const std::int64_t cost = gangster->enhanceCost.get();
    // An empty purse is refused even if the stored cost were 0. With 900 marks and a cost of 1000
    // the message appears and nothing is spent.
    if (marks <= 0 || marks < cost) {
        popupBottomModal(modalMessage, messageHeight, textOf("#MarkNeed"), {}, {});
        return;
    }
    if (gangster->getEnhance() >= maxEnhance) {
        enhanceButton->setEnabled(false);
        return;
    }
    // The call performs the step and returns the text for the price label, so it must run once per
    // purchase and not be used just to read a price.
    enhanceValue->setString(GameMaster::enhance(gangster));
    afterEnhance();
}

// The common end of a single step and of a run: it expects the new enhancement and price to be in
// place, redraws stats, roster and marks, and counts the change for a later save.
void BottomGsterInfoELayer::afterEnhance()
{
    showStatsPreview();
    showEnhanceLabel();
    AUtil::fitTextCustomSizeWidth(enhanceValue, minimumValueSize);
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->reloadEnhance();
    if (MainScene::layer)
        MainScene::layer->dataSetMark();
    ++gangsterChanges;
    ++userChanges;
    playSound("sfx_ui_button_special");
    if (gangster->getEnhance() < maxEnhance) {
        // Called again after each purchase because the remaining marks may no longer pay for every
        // run, and because it restarts the hiding time. A player who keeps tapping therefore keeps
        // the buttons open.
        showEnhanceTypeButtons();
    } else {
        enhanceValue->setString("MAX");
        enhanceButton->setEnabled(false);
        hideEnhanceTypeButtons();
    }
}

void BottomGsterInfoELayer::showEnhanceTypeButtons()
{
    if (!gangster)
        return;
    markImage->setVisible(true);
    enhanceText->setVisible(false);
    // While the run buttons stand above it, the button itself no longer moves when pressed.
    enhanceButton->setZoomScale(0);
    const std::int64_t enhance = gangster->getEnhance();
    const std::int64_t marks = UserDataManager::getInstance()->getMarkValue();
    const std::array<std::pair<engine::Button*, engine::Text*>, 3> buttons{
        {{enhance10Button, enhance10Value}, {enhance100Button, enhance100Value}, {enhanceAllButton, enhanceAllValue}}};
    // The order must match the buttons above, as each run length is paired with a button by index.
    constexpr std::array<int, 3> runs{10, 100, 1000};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto [button, value] = buttons[i];
        button->setVisible(true);
        // A run can be closed while a shorter one is open, so each button is judged alone from the
        // present enhancement, its length and the marks. Its full price is shown in either case.
        button->setEnabled(growth::enhanceRunOpen(enhance, runs[i], marks));
        value->setString(GameMaster::toStringCommaEx(growth::enhanceTotal(enhance, runs[i])));
        AUtil::fitTextCustomSizeWidth(value, minimumValueSize);
    }
    // The deadline is a member and not part of the timer, so the callback reads the newest value.
    hideTime = engine::wallClock::seconds() + enhanceButtonsSeconds;
    // The callback holds a weak reference, so it neither keeps the panel alive nor reaches into
    // one that is gone.
    engine::Weak<BottomGsterInfoELayer> self(this);
    popupBack->unschedule(hideSchedule);
    popupBack->schedule(
        hideSchedule,
        [self](float) {
            BottomGsterInfoELayer* popup = self.get();
            // With a deadline of 130, a check at 130 still waits and one at 131 hides the buttons.
            // Checks come once per hideTick, so hiding can lag the deadline by about a second.
            if (!popup || engine::wallClock::seconds() <= popup->hideTime)
                return;
            popup->hideEnhanceTypeButtons();
            // All purchases made while the buttons were open are written here together, instead of
            // one write per tap.
            popup->save();
            popup->popupBack->unschedule(hideSchedule);
        },
        hideTick);
}

void BottomGsterInfoELayer::buyEnhanceSteps(int steps)
{
    // Checked again here because the three run buttons call this directly, without the tests of
    // touchEnhanceButton. The limit itself is refused: one step below maxEnhance can still buy, at
    // maxEnhance nothing happens.
    if (!gangster || gangster->getEnhance() > maxEnhance - 1)
        return;
    auto* user = UserDataManager::getInstance();
    const std::int64_t marks = user->getMarkValue();
    if (marks <= 0 || marks < gangster->enhanceCost.get())
        return;
    // The run is worked out from the old enhancement and marks before either is changed; the
    // result then says what to take, where the enhancement ends and what the next step costs.
    const growth::EnhanceRun run = growth::buyEnhanceRun(gangster->getEnhance(), marks, steps);
    user->addMarkValue(-run.spent, false);
    gangster->setEnhance(run.enhance);
    // The cost is kept both in its guarded form, which the purchase checks read, and as a plain
    // copy; the two have to be set together.
    gangster->enhanceCost.set(run.nextCost);
    gangster->enhanceCostPlain = run.nextCost;
    enhanceValue->setString(GameMaster::toStringCommaEx(run.nextCost));
    clearPowers();
    afterEnhance();
}

void BottomGsterInfoELayer::touchEnhance10Button()
{
    buyEnhanceSteps(10);
}

void BottomGsterInfoELayer::touchEnhance100Button()
{
    buyEnhanceSteps(100);
}

void BottomGsterInfoELayer::touchEnhance1000Button()
{
    buyEnhanceSteps(1000);
}

// ---- Evolution --------------------------------------------------------------------------------------------------

void BottomGsterInfoELayer::showEvolutionLabel()
{
    const int rarity = gangster->getRarity();
    // At the top rarity there is no next price, so the button is disabled and the two glows turn
    // instead.
    if (rarity >= maxRarity) {
        evolutionButton->setEnabled(false);
        evolutionValue->setString("MAX");
        evolutionIcon->setVisible(false);
        spinGlows();
        return;
    }
    evolutionButton->setEnabled(true);
    AValue<int>* ticket = evolutionTicket(rarity);
    // A free ticket takes precedence over the price, in the same order as touchEvolutionButton
    // spends them, so the label shows what a tap will really cost.
    if (ticket && ticket->get() > 0) {
        evolutionValue->setString(textOf("#Free") + ticketText(ticket->get()));
        localFontTTF(evolutionValue);
        evolutionIcon->setVisible(false);
    } else {
        evolutionValue->setString(GameMaster::toStringEvolution(gangster, rarity));
        // The icon has to follow the currency that touchEvolutionButton charges: gems up to rarity
        // 6, skulls from 7.
        evolutionIcon->loadTexture(rarity >= firstSkullRarity ? "money_skull.png" : "money_gem.png");
        evolutionIcon->setVisible(true);
    }
    AUtil::fitTextCustomSizeWidth(evolutionValue, minimumValueSize);
}

void BottomGsterInfoELayer::spinGlows()
{
    constexpr int glowAction = 4711;
    for (auto [glow, turn] : {std::pair{light, -360.0f}, std::pair{light2, 360.0f}}) {
        if (!glow)
            continue;
        glow->setVisible(true);
        // dataSet can run many times for a gangster of top rarity. Stopping the tagged action
        // first keeps the turns from adding up and the glow from spinning faster each time.
        glow->stopActionByTag(glowAction);
        glow->runAction(engine::act::forever(engine::act::rotateBy(glowTurnSeconds, turn)), glowAction);
    }
}

void BottomGsterInfoELayer::offerShop(const std::string& titleKey)
{
    popupBottomModal(modalQuestion, questionHeight, textOf(titleKey), textOf("#GoShop"), [this](int answer) {
        if (answer != answerYes)
            return;
        // The panel may be destroyed by this call, so what follows goes through the static main
        // scene pointer and uses no member.
        removeFromParent();
        if (MainScene::layer)
            MainScene::layer->moveShopMenu();
    });
}

void BottomGsterInfoELayer::touchEvolutionButton()
{
    if (!gangster)
        return;
    // A step is paid in one of three ways, tried in this order: a free ticket, then gems or skulls
    // depending on the rarity. The first two finish at once through evolutionProcess, while skulls
    // wait for the server's reply.
    gangster->rarityPlain = gangster->getRarity();
    const int rarity = gangster->getRarity();
    if (rarity >= maxRarity)
        return;
    if (AValue<int>* ticket = evolutionTicket(rarity); ticket && ticket->get() > 0) {
        ticket->set(ticket->get() - 1);
        auto* user = UserDataManager::getInstance();
        const std::string count = std::to_string(ticket->get());
        // The counter that is stored must be the one evolutionTicket returned. Rarity 7 with two
        // tickets leaves evolution8Free at 1 and passes on "1"; the last branch is rarity 8, since
        // other rarities have no ticket and do not get here.
        if (rarity == 6)
            user->setEvolution7Free(count);
        else if (rarity == 7)
            user->setEvolution8Free(count);
        else
            user->setEvolution9Free(count);
        evolutionProcess();
        return;
    }
    // The price is read from the table here: a label that showed a free ticket never stored it.
    GameMaster::toStringEvolution(gangster, rarity);
    const std::int64_t price = gangster->evolutionPrice.get();
    if (rarity < firstSkullRarity) {
        // A price below 1 means there is no usable price, so the step is not given away for
        // nothing.
        if (price < 1)
            return;
        auto* user = UserDataManager::getInstance();
        const int gems = user->getGem();
        if (gems <= 0 || gems < price) {
            offerShop("#GemNeed");
            return;
        }
        // The gems are taken before the step is made, and the checks above make sure that the
        // balance covers the price.
        user->addGem(static_cast<int>(-price), true, false);
        evolutionProcess();
        return;
    }
    if (skulls() < price || price < 1) {
        offerShop("#SkullNeed");
        return;
    }
    // The reply may arrive after the panel has closed, so just the uid is kept for finding the
    // gangster again.
    const std::string uid = gangster->uidText;
    engine::ValueMap body{{"text", engine::Value(evolutionRequestText)}, {"skull", engine::Value(price)}};
    // The request hangs on the main scene's modal node where there is one, so it is not tied to
    // this panel's own list.
    engine::Node* host = MainScene::layer ? MainScene::layer->getModalNode() : listNode;
    requestWithIndicator(
        host, evolutionSkullRequest, std::move(body), [uid](int, bool ok, const engine::ValueMap& reply) {
            if (!ok)
                return;
            // The balance is taken from the reply before the result is judged, so the display
            // follows the server even when the step was not paid.
            if (MainScene::layer)
                MainScene::layer->dataSetSkull(int64Of(reply, "skull"));
            // Both the result code and the echoed text must match for the step to count as paid.
            // The outcome is passed on in either case, and not just on success.
            const bool paid = intOf(reply, "ret") == 1 && textIn(reply, "text") == evolutionRequestText;
            replies::applySkullEvolution(uid, paid);
        });
}

void BottomGsterInfoELayer::evolutionProcess()
{
    // Payment must be settled before this is called, as the step is made here without looking at
    // any price.
    if (!gangster)
        return;
    evolutionValue->setString(GameMaster::evolution(gangster));
    // Read after the step, so the comparisons below are about the rarity just reached.
    const int rarity = gangster->getRarity();
    showEvolutionLabel();
    // The test is for equality because this is the moment the passive and the new figure first
    // appear; a later step must not hand out a first passive again.
    if (rarity == passiveRarity) {
        setSpine();
        initPassive();
    }
    // Just the slots that open at this very rarity are set up as empty. Reaching 9 opens the
    // second and third slots and leaves a medal worn in the first alone.
    for (Slot& slot : slots)
        if (rarity == medalSlotRarities[static_cast<std::size_t>(slot.index)]) {
            slot.equipButton->setEnabled(true);
            slot.dataSet(nullptr);
        }
    showStatsPreview();
    showRarity();
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->reloadEvolution();
    replies::reloadWorkplaceRarity(gangster);
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
    // Both counters go up, because the step changes the gangster and may have used the user's gems
    // or tickets.
    ++gangsterChanges;
    ++userChanges;
    playSound("sfx_ui_button_special");
    clearPowers();
}

// ---- The passive ------------------------------------------------------------------------------------------------

void BottomGsterInfoELayer::showPassiveLine(bool checkNetwork)
{
    const bool online = UserDataManager::getInstance()->isEnableNet();
    // Below the required rarity the description's place is used for the requirement, and the name
    // and reset button are hidden. The return matters, as the lines below would show them from the
    // passive id.
    if (gangster->getRarity() < passiveRarity) {
        passiveName->setVisible(false);
        resetButton->setVisible(false);
        passiveDesc->setVisible(true);
        passiveDesc->setString(textOf("#ReqGsterR7"));
        AUtil::fitTextCustomSizeHeight(passiveDesc, minimumValueSize);
        return;
    }
    const stPassive* passive = DataLoader::getInstance()->getPassive(gangster->passiveId.get());
    passiveName->setVisible(passive != nullptr);
    passiveDesc->setVisible(passive != nullptr);
    // With checkNetwork the reset button needs a connection as well as a passive. genPassiveEx
    // passes false, so the button stays after a reroll whatever the network reports.
    resetButton->setVisible(passive != nullptr && (!checkNetwork || online));
    if (!passive)
        return;
    passiveName->setString(passive->name);
    // The order of the values is fixed by the placeholders in the table text: the rolled value,
    // then the lowest and highest it can have.
    passiveDesc->setString(
        formatText(passive->desc, {gangster->passiveValue.get(), passive->minValue.get(), passive->maxValue.get()}));
    AUtil::fitTextCustomSizeWidth(passiveName, minimumValueSize);
    AUtil::fitTextCustomSizeHeight(passiveDesc, minimumValueSize);
}

void BottomGsterInfoELayer::initPassive()
{
    // The passive has to be given first, since the line below reads its id and value from the
    // gangster.
    replies::giveFirstPassive(gangster);
    showPassiveLine(true);
}

void BottomGsterInfoELayer::genPassive()
{
    const stPassive* passive = GameMaster::genGangsterEvolution7(gangster);
    // The rolled value travels in the passive's row, so it is read straight after the roll. No
    // passive is passed on as null with 0, which hides the line.
    genPassiveEx(passive, passive ? passive->rolledValue : 0);
}

void BottomGsterInfoELayer::genPassiveEx(const stPassive* passive, int value)
{
    if (!gangster)
        return;
    // Without a passive the gangster is left as it was and nothing is counted or saved; just the
    // line on the panel disappears.
    if (!passive) {
        passiveName->setVisible(false);
        resetButton->setVisible(false);
        passiveDesc->setVisible(false);
        return;
    }
    gangster->setPassive(passive->id, value);
    ++gangster->passiveCount;
    // The count of rerolls decides the server's price, so it must outlive a restart.
    if (gangster->entry)
        (*gangster->entry)["pr7Count"] = engine::Value(gangster->passiveCount);
    showPassiveLine(false);
    showStatsStored();
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->reloadEvolution();
    // A reroll is written at once rather than counted for later. Zeroing the counter afterwards
    // keeps save from writing the gangsters a second time, so that it writes just the user's data
    // if that has changed.
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    gangsterChanges = 0;
    save();
    clearPowers();
}

void BottomGsterInfoELayer::touchResetButton()
{
    playButton();
    if (!gangster)
        return;
    const stEtc* etc = DataLoader::getInstance()->getEtcData(rerollPriceKey);
    // A missing price row gives 0, yet the test below still asks for at least one gem.
    const int price = etc ? etc->buyGem.get() : 0;
    const int gems = UserDataManager::getInstance()->getGem();
    if (gems <= 0 || gems < price) {
        offerShop("#GemNeed");
        return;
    }
    auto reroll = BottomGsterInfoPassivePopup::create();
    if (!reroll)
        return;
    // This checks the gems without taking them; the popup carries the reroll further. It gets its
    // gangster before it is added to the tree, so the pointer is there by the time it enters the
    // scene.
    reroll->gangster = gangster;
    listNode->addChild(reroll, rerollZ);
}
