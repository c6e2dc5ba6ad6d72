/*
 * Lists the two campaigns and leads a tapped level to its fight. A tap passes from a row's
 * touchButton to touchFightButton, which spends a heart, records the selection and asks the server
 * for the level; the reply fills mapOutgoingLevel, and startFight then opens the fight screen.
 * Rows, parsed waves and selection are static, and the network callbacks reach the popup through
 * the static layer, because it may have closed before a reply arrives. The selection must be set
 * before a level is parsed, since the medal weights are written into the selected campaign.
 */
#include "economy/TopOutgoingPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/FightOverlay.h"
#include "app/kit/HeartStock.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "economy/TopOutgoingGroupInGameLayer.h"
#include "economy/TopOutgoingInGamePopup.h"
#include "economy/TopOutgoingInfoPopup.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/ValueJson.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <stdexcept>

TopOutgoingPopup* TopOutgoingPopup::layer = nullptr;
std::vector<std::unique_ptr<TopOutgoingPopup::Container>> TopOutgoingPopup::vContainer;
std::map<std::string, std::vector<stOutgoingWave>> TopOutgoingPopup::mapOutgoingLevel;
// A raw pointer to the campaign last chosen for a fight; null until then and after resetLevels.
stOutgoing* TopOutgoingPopup::selectOutgoing = nullptr;
// The number of waves of the chosen level, set by startFight.
int TopOutgoingPopup::maxSelectOutgoingWave = 0;
// Counts the openings that showed the hint in this run; init compares it with hintOpenings.
int TopOutgoingPopup::showInfo = 0;
std::function<engine::Ref<engine::Node>(stOutgoing&)> TopOutgoingPopup::openDropHistory;

namespace act = engine::act;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float rowPressedZoom = -0.05f;
constexpr float minimumLabelSize = 12;
constexpr float rowGap = 10;
constexpr float firstRowTop = 6.5f;
/// A row grows to show its raid's street only where it gains at least this much; the street's window then ends this
/// much short of the room gained, keeping as far inside the row's top edge as it stands above the row's name.
constexpr float leastStreet = 60;
constexpr float streetInset = 6;
/// The raids' street pictures hold their shop signs and fronts in this much of their foot.
constexpr float shopFrontsHeight = 180;
constexpr float hintSeconds = 10;
constexpr float hintFade = 1;
/// The hint stands this far above the tab buttons, and keeps this much room over and under its text.
constexpr float hintMargin = 2;
constexpr float messageHeight = 300;
const char* const refillText = "OutgoingHeartV";
/// The languages whose level texts sit where the layout put them.
constexpr std::array<int, 4> levelTextLanguages{9, 8, 1, 19};
constexpr float levelTextRise = 8;
/// The campaign type whose fights fill the whole street.
constexpr int groupCampaign = 1;

HeartStock& outgoingHearts()
{
    // Created on first use and shared by the tick, the spending and the refill, so they work on
    // one count.
    static HeartStock stock(HeartMode::Outgoing);
    return stock;
}

engine::ValueMap* outgoingInfo()
{
    return UserDataManager::getInstance()->outgoingDictionary;
}

int infoInt(const std::string& key)
{
    // A missing map or key reads as 0: such a campaign has no won levels, and such a level is
    // requested with version 0.
    engine::ValueMap* info = outgoingInfo();
    if (!info)
        return 0;
    const auto found = info->find(key);
    return found == info->end() ? 0 : found->second.asInt();
}

std::string infoText(const std::string& key)
{
    // A value of another type counts as missing, so the caller gets an empty string instead of a
    // converted number.
    engine::ValueMap* info = outgoingInfo();
    if (!info)
        return {};
    const auto found = info->find(key);
    return found == info->end() || found->second.getType() != engine::Value::Type::String ? std::string()
                                                                                          : found->second.asString();
}

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

engine::Ref<TopOutgoingPopup> TopOutgoingPopup::create()
{
    return engine::make<TopOutgoingPopup>();
}

TopOutgoingPopup::TopOutgoingPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopOutgoingPopup.csb");
}

TopOutgoingPopup::~TopOutgoingPopup()
{
    // The rows are static but hold raw pointers to this popup's widgets, so they may not outlive
    // it.
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

std::string TopOutgoingPopup::openLevelKey(const stOutgoing& outgoing)
{
    // The key follows the campaign's type, not its id, so campaigns of one type would share a
    // count of won levels.
    return "MaxOpenLevel" + std::string(outgoing.outType == 1 ? "#OutGroup" : "#OutClub");
}

bool TopOutgoingPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });

    // The layout brings just the first row; dataSet clones the second. The laid height is noted
    // here because dataSet may grow the row, and later calls must compute from the original
    // height.
    vContainer.clear();
    if (container) {
        laidRowHeight = container->getContentSize().height;
        auto row = std::make_unique<Container>();
        row->setWidget(dynamic_cast<engine::Widget*>(container));
        vContainer.push_back(std::move(row));
    }
    listSlider.follow(scrollView, slider);

    heartPanel.bind(listNode->child("heartBack"));

    UserDataManager* user = UserDataManager::getInstance();
    if (engine::Node* hint = listNode->getChildByName("titlePanel")) {
        // A nonzero setting means the hint is done with for good. Otherwise showInfo goes from 0
        // to 3 over three openings that show it, and the fourth opening hides it and saves the
        // setting.
        if (user->getIsShow3() != 0) {
            hint->setVisible(false);
        } else if (showInfo >= hintOpenings) {
            hint->setVisible(false);
            user->setIsShow3(1);
            user->saveSettingFile(true);
        } else {
            ++showInfo;
            // It takes the tip ticker's strip, where it covers nothing of the list; without a ticker it stands at the
            // list's foot.
            if (tipBarHeight > 2 * hintMargin) {
                const engine::Size strip{engine::Director::getInstance()->getVisibleSize().width,
                                         tipBarHeight - 2 * hintMargin};
                // The label shrinks by as much as the hint does, which keeps its side margins. A
                // hint of 700 put into a strip of 640 gives 60, so a label of 600 becomes 540
                // wide.
                const float sides = hint->getContentSize().width - strip.width;
                hint->setContentSize(strip);
                if (engine::Node* label = hint->getChildByName("label")) {
                    label->setContentSize({label->getContentSize().width - sides, strip.height - 2 * hintMargin});
                    label->setPosition(strip.width / 2, strip.height / 2);
                }
            }
            // The height of the list's origin over the tab buttons, which is the bottom bar
            // without its ticker. With the list at 200, a bar of 180 and a ticker of 40 it is 60;
            // a hint 36 high then gets y 2 + 18 - 60 = -40, so its lower edge stands at 142, 2
            // above the buttons' top at 140.
            const float aboveButtons = GameMaster::getInstance()->getListPos().y - (bottomBarHeight - tipBarHeight);
            hint->setPositionY(hintMargin + hint->getContentSize().height / 2 - aboveButtons);
            // Hiding comes last, so the faded hint does not stay in the scene as a visible but
            // transparent node.
            hint->runAction(act::sequence({act::delay(hintSeconds), act::fadeOut(hintFade), act::hide()}));
            localFitHeightText(hint, "label", minimumLabelSize);
        }
    }
    if (modalBack)
        modalBack->setVisible(true);
    // onExit undoes this with uncoverCurrentTab, so the two must stay paired.
    MainScene::coverCurrentTab();
    panels::fitTabArea(listNode->child("popupBack"));

    localText(listNode->child("titleBack"), "titleText");
    // The laid row gets its texts and label positions before dataSetMain clones it, so the second
    // row is copied from a finished one. Doing it later would leave the clone untouched.
    if (container) {
        localFontTTF(container->child("titlePlace"), "title");
        localFitWidthText(container->child("titlePlace"), "season", minimumLabelSize);
        engine::Node* menu = container->child("menu");
        const int language = DataLoader::getInstance()->language;
        // Languages outside the list get their level text moved up by levelTextRise.
        const bool rise = std::ranges::find(levelTextLanguages, language) == levelTextLanguages.end();
        for (int i = 1; i <= Container::buttonCount; ++i) {
            engine::Node* button = menu->child("button" + std::to_string(i));
            localFitWidthText(button, "label", minimumLabelSize);
            if (engine::Text* level = button->findChild<engine::Text>("level")) {
                localText(level);
                if (rise)
                    level->setPositionY(level->getPositionY() + levelTextRise);
            }
        }
    }
    // Comes last because it clones and resizes the row prepared above.
    dataSetMain();
    return true;
}

void TopOutgoingPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Asks which campaigns are open and what a refill costs once the popup is on screen; until the
    // reply, the buttons stand as setWidget left them.
    httpOutgoingInfo();
    // Ticks the heart panel once a second.
    schedule(
        "remainSec", [this](float) { setHeart(); }, 1.0f);
}

void TopOutgoingPopup::onExit()
{
    MainBottomLayer::onExit();
    MainScene::uncoverCurrentTab();
}

void TopOutgoingPopup::onKeyReleased(engine::Key key)
{
    // The key is tested first, so other keys do not take the back press. One press then acts on
    // the innermost screen: a group fight asks whether to leave, else the other fight asks about
    // giving up, else this popup closes.
    if (key != engine::Key::Back || !BackKey::take())
        return;
    if (TopOutgoingGroupInGameLayer::layer) {
        TopOutgoingGroupInGameLayer::layer->exitGameQuestion();
        return;
    }
    if (TopOutgoingInGamePopup::layer) {
        TopOutgoingInGamePopup::layer->askGiveUp();
        return;
    }
    removeFromParent();
}

void TopOutgoingPopup::touchCloseButton()
{
    click();
    removeFromParent();
}

void TopOutgoingPopup::dataSetMain()
{
    // The hearts are brought up to date before the rows, so a player can't start a fight on an old
    // count.
    setHeartInit();
    dataSet();
}

void TopOutgoingPopup::dataSet()
{
    if (!scrollView || vContainer.empty())
        return;
    // Room for two rows as laid out, each with its gap, and a gap's worth of margin twice. A row
    // of 300 needs 2 * 310 + 20 = 640.
    const float needed = 2 * (laidRowHeight + rowGap) + 2 * rowGap;
    engine::Size inner = scrollView->getInnerContainerSize();
    float top = containerComputedPos.y;
    // On a screen too low for both rows the inner container grows and the list scrolls. The first
    // row's place is then counted from the new top, 640 - 6.5 = 633.5 in the example, since the
    // computed place belongs to the old height.
    if (inner.height < needed) {
        inner.height = needed;
        scrollView->setInnerContainerSize(inner);
        top = needed - firstRowTop;
    }
    // Where the two rows would leave bare panel under them, they share the room, each with its raid's street.
    const float spare = (inner.height - needed) / 2;
    // With 800 of room and 640 needed, each row gains 80 and shows a street of 74. With 740 the
    // gain would be 50, under leastStreet, so the rows keep their laid height.
    const float grown = spare >= leastStreet ? spare : 0;
    const float rowHeight = laidRowHeight + grown;
    // A second call finds two rows and reuses them, so the list does not gain another clone.
    if (vContainer.size() < 2) {
        auto copy = engine::clone(vContainer.front()->widget);
        scrollView->addChild(copy);
        auto row = std::make_unique<Container>();
        row->setWidget(copy);
        vContainer.push_back(std::move(row));
    }
    auto& outgoings = DataLoader::getInstance()->outgoingData;
    for (std::size_t i = 0; i < vContainer.size(); ++i) {
        Container& row = *vContainer[i];
        row.widget->setContentSize({row.widget->getContentSize().width, rowHeight});
        // Row 0 stands at the top, and the next one a row's height and a gap lower.
        row.widget->setPosition(containerComputedPos.x, top - static_cast<float>(i) * (rowHeight + rowGap));
        // Row i shows the campaign whose id is i + 1, whatever the order of the table. The loop
        // goes by reference because the row keeps the entry's address; a row without a match keeps
        // its former campaign, or none.
        for (stOutgoing& outgoing : outgoings)
            if (outgoing.id == static_cast<int>(i) + 1)
                row.dataSet(outgoing);
        // An ungrown row passes 0 - 6, and a height of 0 or less hides the street.
        row.showStreet(grown - streetInset);
    }
    scrollView->jumpToTop();
}

void TopOutgoingPopup::Container::showStreet(float height)
{
    if (!scene)
        return;
    // The scene is hidden before the campaign is checked, so a row too low for a street hides it
    // even when no campaign is set.
    scene->setVisible(height > 0);
    if (height <= 0 || !outgoing)
        return;
    scene->setContentSize({scene->getContentSize().width, height});
    // The raid's street as its fight shows it, the width of the window: its shop signs at the window's top, and under
    // the shop fronts the pavement as far as the window reaches.
    const float width = scene->getContentSize().width;
    float foot = height;
    // The street must come before the front: its scale decides the foot, and the front is then
    // placed at that same height.
    for (const auto& [holder, picture] : {std::pair{street, outgoing->backImage}, {front, outgoing->frontImage}}) {
        auto* image = dynamic_cast<engine::ImageView*>(holder);
        if (!image)
            continue;
        image->loadTexture(picture);
        const float natural = image->getContentSize().width;
        // Scales the picture to the window's width; a picture without a width keeps scale 1, which
        // avoids dividing by zero.
        const float scale = natural > 0 ? width / natural : 1;
        image->setScale(scale);
        // A picture 1280 wide in a window 640 wide has scale 0.5, so its shop fronts take 90; in a
        // window 100 high the foot comes to 10.
        if (image == street)
            foot = height - shopFrontsHeight * scale;
        image->setPosition(width / 2, foot);
    }
}

void TopOutgoingPopup::Container::setWidget(engine::Widget* row)
{
    // Parts are looked up under the given row, so the laid row and its clone each drive their own
    // widgets.
    widget = row;
    icon = row->child<engine::Sprite>("main/iconBack/icon");
    title = row->child<engine::Text>("titlePlace/title");
    season = row->child<engine::Text>("titlePlace/season");
    engine::Node* menu = row->child("menu");
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = menu->child<engine::Button>("button" + std::to_string(i + 1));
        button->setUserData(i);
        button->setZoomScale(rowPressedZoom);
        // The callback keeps this row's address. That stays valid while vContainer grows, because
        // the vector holds the rows by unique_ptr and moves the pointers, not the rows.
        button->onTap([this, i] {
            click();
            touchButton(i);
        });
        buttons[static_cast<std::size_t>(i)] = button;
    }
    scene = row->getChildByName("scene");
    if (scene) {
        street = scene->getChildByName("street");
        front = scene->getChildByName("front");
    }
    // The second and third levels start closed; setLevelButton opens them once the count of won
    // levels allows it.
    buttons[3]->setEnabled(false);
    buttons[4]->setEnabled(false);
    // Looked up with findChild and tested, as a layout may lack a sixth button. It gets no handler
    // here, so it is turned off.
    if (auto* sixth = menu->findChild<engine::Button>("button6"))
        sixth->setEnabled(false);
}

void TopOutgoingPopup::Container::dataSet(stOutgoing& row)
{
    // Keeps a pointer to the table's entry, not a copy: the enabled flag set through the row is
    // the campaign's own and outlasts the popup.
    outgoing = &row;
    showPicture(icon, row.icon);
    title->setString(row.name);
    AUtil::fitTextCustomSizeWidth(title, minimumLabelSize);
}

void TopOutgoingPopup::Container::touchButton(int role)
{
    TopOutgoingPopup* popup = TopOutgoingPopup::layer;
    if (!popup || !outgoing)
        return;
    switch (role) {
    case history:
        // The maker may be unset and may also return nothing; in both cases the tap has no effect
        // beyond its sound.
        if (openDropHistory)
            if (auto screen = openDropHistory(*outgoing))
                popup->listNode->addChild(screen, historyZ);
        break;
    case help: popup->listNode->addChild(TopOutgoingInfoPopup::create(), historyZ); break;
    // The roles from firstLevel on are levels: buttons 2, 3 and 4 become levels 0, 1 and 2.
    default: popup->touchFightButton(outgoing, role - firstLevel); break;
    }
}

// ---- Hearts ----------------------------------------------------------------------------------------------------

void TopOutgoingPopup::setHeart()
{
    heartPanel.tick(outgoingHearts());
}

void TopOutgoingPopup::setHeartInit()
{
    // The opening check stores what came back at once, so a fight before the first tick counts no hour twice.
    heartPanel.tick(outgoingHearts());
}

// ---- Requests --------------------------------------------------------------------------------------------------

void TopOutgoingPopup::httpOutgoingInfo()
{
    // The callback takes the popup from layer instead of capturing this, so a reply that arrives
    // after closing is dropped.
    requestWithIndicator(listNode, infoRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        TopOutgoingPopup* popup = layer;
        if (!popup)
            return;
        if (!ok) {
            // Without a reply it is unknown which campaigns are open, so 0 closes both.
            popup->diableOutgoing(0);
            return;
        }
        // Enabled first: a campaign the last reply turned off opens its won levels again at once.
        for (const auto& row : vContainer)
            if (row->outgoing)
                row->outgoing->enabled = true;
        // Runs between the two flag changes: it skips campaigns that are not enabled, and the list
        // of closed ones below must have the last word on the buttons.
        setLevelButton();
        const auto found = reply.find("diable");
        if (found != reply.end() && found->second.isVector())
            for (const engine::Value& id : found->second.asValueVector())
                popup->diableOutgoing(id.asInt());
        // The refill price that touchFightButton offers when the hearts are spent.
        popup->basePrice.set(int64Of(reply, "cost"));
    });
}

void TopOutgoingPopup::diableOutgoing(int id)
{
    for (const auto& row : vContainer) {
        // An id of 0 matches every row that has a campaign.
        if (!row->outgoing || (id != 0 && row->outgoing->id != id))
            continue;
        for (engine::Button* button : row->buttons)
            button->setEnabled(false);
        // Help stays open for a closed campaign, so the loop's work is undone for that one button.
        row->buttons[Container::help]->setEnabled(true);
        // setLevelButton checks this flag, so a later win can't reopen a closed campaign's levels.
        row->outgoing->enabled = false;
    }
}

void TopOutgoingPopup::setLevelButton()
{
    for (const auto& row : vContainer) {
        // This method opens buttons and closes none; closing is left to diableOutgoing.
        if (!row->outgoing || !row->outgoing->enabled)
            continue;
        for (int button = Container::history; button <= Container::firstLevel; ++button)
            row->buttons[static_cast<std::size_t>(button)]->setEnabled(true);
        // No won level leaves the first one open, one won opens the second, and two or more open
        // the third as well.
        const int won = infoInt(openLevelKey(*row->outgoing));
        if (won > 0)
            row->buttons[Container::firstLevel + 1]->setEnabled(true);
        if (won > 1)
            row->buttons[Container::firstLevel + 2]->setEnabled(true);
    }
}

void TopOutgoingPopup::completeOutgoing()
{
    engine::ValueMap* info = outgoingInfo();
    if (!selectOutgoing || !info)
        return;
    const std::string key = openLevelKey(*selectOutgoing);
    // Levels count from 0 and wins from 1, so winning level 1 stores 2. Replaying level 0
    // afterwards gives 1, which is below the stored 2, and nothing is written or saved.
    const int reached = selectOutgoing->selectLevel + 1;
    const auto found = info->find(key);
    if (found != info->end() && found->second.asInt() >= reached)
        return;
    (*info)[key] = reached;
    // Shows the newly opened level at once on the rows that exist; with the list closed there are
    // none and the call does nothing.
    setLevelButton();
    UserDataManager::getInstance()->saveMedalInfo(true);
}

void TopOutgoingPopup::resetLevels()
{
    mapOutgoingLevel.clear();
    // The pointer refers to an entry of the campaign table, so it must not be kept across a
    // reload. Until the next fight is chosen, getOutgoingWaveData throws.
    selectOutgoing = nullptr;
    maxSelectOutgoingWave = 0;
}

const stOutgoingWave& TopOutgoingPopup::getOutgoingWaveData(int index)
{
    // The cast below would turn a negative index into a huge one, so it is refused here. An
    // unknown level key and an index past the last wave throw the same exception type from at().
    // The returned reference holds until that level is parsed again or resetLevels runs.
    if (!selectOutgoing || index < 0)
        throw std::out_of_range("no such outgoing wave");
    return mapOutgoingLevel.at(selectOutgoing->selectLevelKey).at(static_cast<std::size_t>(index));
}

void TopOutgoingPopup::setOutgoingLevelData(const std::string& key, const Json& level)
{
    // A level without waves still sets its odds; its fight ends lost as soon as it starts.
    stOutgoingLevel read = readOutgoingLevel(level);
    if (selectOutgoing) {
        // Clamped because it indexes the sums kept for each level.
        const int chosen = std::clamp(selectOutgoing->selectLevel, 0, stOutgoing::levels - 1);
        auto& sums = selectOutgoing->probSums[static_cast<std::size_t>(chosen)];
        auto& plain = selectOutgoing->probSumsPlain[static_cast<std::size_t>(chosen)];
        // Weights become running sums: 50, 30 and 20 are stored as 50, 80 and 100, with a total of
        // 100. Both the AValue and the plain copy are written, and they must stay equal.
        int sum = 0;
        for (std::size_t i = 0; i < read.prob.size(); ++i) {
            sum += read.prob[i];
            sums[i].set(sum);
            plain[i] = sum;
        }
        // The last sum given is the total, even where later grades keep older sums.
        const int last = sum;
        // A level that gives no weights, or whose weights add up to 0, leaves the earlier total in
        // place.
        if (last != 0) {
            selectOutgoing->probTotal[static_cast<std::size_t>(chosen)].set(last);
            selectOutgoing->probTotalPlain[static_cast<std::size_t>(chosen)] = last;
        }
    }
    // Replaces waves parsed earlier under this key, and also stores an empty list, so the key then
    // counts as parsed.
    mapOutgoingLevel[key] = std::move(read.waves);
}

void TopOutgoingPopup::httpOutgoingLevelInfo(stOutgoing* outgoing, int level, std::function<void(bool)> done)
{
    // Clamped first, so a level outside 0 to 2 can't index past the campaign's keys.
    const std::string key = outgoing->levelKeys[static_cast<std::size_t>(std::clamp(level, 0, levelCount - 1))];
    // startFight and getOutgoingWaveData find the waves by this key, so it is set before the
    // request goes out.
    outgoing->selectLevelKey = key;
    engine::ValueMap body;
    body["key"] = key;
    // Tells the server which version is held. The reply then either carries a new level or lets
    // the held one be used.
    body["ver"] = infoInt(key + "V");
    // Calls done(true) once the level's waves are in mapOutgoingLevel and done(false) on a
    // failure. If the popup has closed, done is not called at all.
    requestWithIndicator(listNode, levelRequest, std::move(body),
                         [key, done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             TopOutgoingPopup* popup = layer;
                             if (!popup)
                                 return;
                             if (!ok) {
                                 done(false);
                                 return;
                             }
                             if (intOf(reply, "ret") == 0) {
                                 popup->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
                                 done(false);
                                 return;
                             }
                             // A new level is parsed for this run and stored as text with its
                             // version, so a later run can send that version and read the text
                             // back.
                             if (intOf(reply, "update") == 1) {
                                 const auto found = reply.find("level");
                                 const Json level = found == reply.end() ? Json() : valuejson::toJson(found->second);
                                 setOutgoingLevelData(key, level);
                                 engine::ValueMap* info = outgoingInfo();
                                 if (info) {
                                     (*info)[key + "V"] = intOf(reply, "ver");
                                     (*info)[key] = level.dump();
                                     UserDataManager::getInstance()->saveMedalInfo(true);
                                 }
                             } else if (!mapOutgoingLevel.contains(key)) {
                                 // The server sent nothing new and this run has not parsed the
                                 // level yet, so the stored text is read. A level already in the
                                 // map skips this branch.
                                 const std::string cached = infoText(key);
                                 const std::optional<Json> level = Json::tryParse(cached);
                                 // Stored text that is missing or does not parse ends the attempt
                                 // instead of starting a fight without a level.
                                 if (cached.empty() || !level) {
                                     done(false);
                                     return;
                                 }
                                 setOutgoingLevelData(key, *level);
                             }
                             done(true);
                         });
}

// ---- Fights ----------------------------------------------------------------------------------------------------

void TopOutgoingPopup::touchFightButton(stOutgoing* outgoing, int level)
{
    HeartStock& stock = outgoingHearts();
    // With no heart to spend, the panel shows 0, the refill is offered, and no level is selected
    // or requested.
    if (!stock.spend()) {
        heartPanel.show(0);
        // The refill's callback checks layer because the popup may be gone by the time the refill
        // is done; it then shows a full stock.
        offerRefill(this, stock, basePrice.get(), refillText, true, [] {
            if (layer)
                layer->heartPanel.show(HeartStock::most);
        });
        return;
    }
    heartPanel.show(stock.count());
    // Both fields are set before the request, because setOutgoingLevelData writes the medal sums
    // into the selected campaign at its selected level.
    outgoing->selectLevel = std::clamp(level, 0, levelCount - 1);
    selectOutgoing = outgoing;
    // The fight starts when the waves are there, and not if the popup has closed in the meantime.
    httpOutgoingLevelInfo(outgoing, level, [outgoing](bool ready) {
        if (ready && layer)
            layer->startFight(outgoing);
    });
}

void TopOutgoingPopup::startFight(stOutgoing* outgoing)
{
    // A key missing from the map would be added with no waves, giving a count of 0.
    maxSelectOutgoingWave = static_cast<int>(mapOutgoingLevel[outgoing->selectLevelKey].size());
    if (!MainScene::layer)
        return;
    // Group fights are opened by the main scene; the other campaign's fight is put over this
    // popup's list.
    if (outgoing->outType == groupCampaign) {
        MainScene::layer->pupupBottomOutGroupIngameLayer(outgoing);
        return;
    }
    // The loading screen goes up before the fight popup is made, so it covers the making of it.
    if (auto indicator = FullLoadingPopup::create())
        MainScene::layer->addChildBase(indicator, FullLoadingPopup::sceneZ);
    if (FullLoadingPopup::layer)
        FullLoadingPopup::layer->setTag(loadingTag);
    listNode->addChild(TopOutgoingInGamePopup::create(outgoing), overlayZ);
}
