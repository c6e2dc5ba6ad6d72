/*
 * Lets the player pick gangsters or tools from a grid built out of the DataLoader tables.
 * TablePicker builds, counts and closes; its subclasses decide what a tap on an icon does, and
 * FullSimulSelectPopup adds a slider for the entry tapped last. The total in selectCount, the
 * pickCount of the entries and the length of the pick list must change together. Limits and
 * filters have to be set before onEnterFinished, which empties the picks and builds the grid. The
 * picks stay in static lists when seleceEnd is called and after the popup closes.
 */
#include "app/FullSelectPopup.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainBottomLayer.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float minimumTextSize = 14;
constexpr float minimumLabelSize = 12;
constexpr engine::Color restingMark{77, 77, 77, 255};
constexpr engine::Color pickedMark{255, 255, 255, 255};
constexpr engine::Color untinted{255, 255, 255, 255};
/// Entries left out of a full exact choice.
constexpr engine::Color leftOutTint{75, 75, 75, 255};
constexpr engine::Color sliderOffTint{100, 100, 100, 255};
constexpr float blinkSeconds = 0.5f;
constexpr int blinkTimes = 3;
/// The first line of a grid taller than its view stands this far below the top.
constexpr float gridTopInset = 6.5f;
constexpr float gridExtraHeight = 10;
/// The slider moves in tenths of a per cent a unit: one unit is ten per cent.
constexpr int percentPerUnit = 10;
constexpr int messageZ = 10000;
constexpr float messageHeight = 350;

std::string frameOf(int rarity)
{
    // A rarity outside the list takes the nearest frame: -1 gives index 0, and with seven images a
    // 9 gives index 6.
    const int last = static_cast<int>(rarityFrameImages.size()) - 1;
    return std::string(rarityFrameImages[static_cast<std::size_t>(std::clamp(rarity, 0, last))]);
}

} // namespace

TablePicker::TablePicker(std::string_view layoutName)
{
    rootNode = engine::loadLayout(layoutName);
    countLimit.set(defaultCountLimit);
    selectCount.set(0);
}

void TablePicker::bindButton(std::string_view name, std::function<void()> handler)
{
    auto* button = popup->child<engine::Button>(name);
    button->setZoomScale(pressedZoom);
    button->onTap(std::move(handler));
    localFitWidthText(button, "label", minimumLabelSize);
}

bool TablePicker::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    title = popup->child<engine::Text>("titleBack/title");
    countValue = popup->child<engine::Text>("labelBack/countValue");
    localFontTTF(countValue);
    scrollView = popup->child<engine::ScrollView>("scrollView");
    scrollView->setClippingEnabled(true);
    bindButton("closeButton", [this] { touchCloseButton(); });
    bindButton("endButton", [this] { touchEndButton(); });
    bindButton("resetButton", [this] { touchResetButton(); });
    endButton = popup->child<engine::Button>("endButton");
    endButton->setEnabled(false);
    return true;
}

void TablePicker::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    gangsterPicks().clear();
    toolPicks().clear();
    dataSet();
}

void TablePicker::dataSet()
{
    const bool gangsters = kind() == kindGangster;
    title->setString(textOf(gangsters ? "#SelectGangster" : "#SelectTool"));
    AUtil::fitTextCustomSizeWidth(title, minimumTextSize);
    selectCount.set(0);
    refreshCount();

    engine::Node* first = scrollView->child("container1");
    engine::Node* second = scrollView->child("container2");
    // Each kind has its own template cell. The other one is hidden, and the tool cell moves to the
    // gangster cell's place so that both grids start at the same point.
    engine::Node* pattern = gangsters ? first : second;
    (gangsters ? second : first)->setVisible(false);
    if (!gangsters)
        second->setPosition(first->getPosition());
    // A second build starts from the template alone.
    for (const auto& entry : grid)
        if (entry->widget != pattern)
            entry->widget->removeFromParent();
    // Frees the entries, so pointers to them, such as currentEntry, must not be used after this.
    grid.clear();

    DataLoader* data = DataLoader::getInstance();
    if (gangsters) {
        // Passes over rows below the minimum rarity, ids after the last early one unless later
        // ones are included, and the excluded id. Entries and picks point at the loader's own
        // rows, not at copies.
        for (auto& [id, row] : data->gangsterTable)
            if (row.startRarity >= minimumRarity && (includeLaterGangsters || id <= lastEarlyGangster) &&
                id != excludeGangsterId) {
                // Each entry is allocated by itself, so its address holds while grid grows; the
                // tap handlers and currentEntry keep that address.
                auto entry = std::make_unique<Container>();
                entry->gangster = &row;
                grid.push_back(std::move(entry));
            }
    } else {
        for (auto& [id, row] : data->toolTable)
            if (row.rarity >= minimumRarity && (includeLaterTools || id <= lastEarlyTool)) {
                auto entry = std::make_unique<Container>();
                entry->tool = &row;
                grid.push_back(std::move(entry));
            }
    }

    const engine::Size cell = pattern->getContentSize();
    const engine::Vec2 start = pattern->getPosition();
    // With five entries a line, 11 entries give (11 + 4) / 5 = 3 lines.
    const std::size_t lines = (grid.size() + entriesPerLine - 1) / entriesPerLine; // whole lines, rounded up
    const float needed = gridExtraHeight + static_cast<float>(lines) * (cell.height + entryGap);
    const engine::Size view = scrollView->getContentSize();
    float y = start.y;
    // Three lines of cells 100 high with a gap of 10 need 10 + 3 * 110 = 340. In a view of 300 the
    // inner container becomes 340 high and the first line stands at 333.5; in a view of 400 the
    // template's own height is kept.
    if (needed > view.height) {
        scrollView->setInnerContainerSize({view.width, needed});
        y = needed - gridTopInset;
    }
    float x = start.x;
    for (std::size_t index = 0; index < grid.size(); ++index) {
        Container& entry = *grid[index];
        if (index == 0) {
            // The template itself shows the first entry, which is why the removal above spares it.
            // Copies are cloned after it was filled, so fill has to set everything that differs
            // between entries.
            entry.widget = pattern;
        } else {
            auto copy = engine::clone(pattern);
            scrollView->addChild(copy);
            entry.widget = copy;
        }
        entry.widget->setPosition(x, y);
        entry.widget->setVisible(true);
        fill(entry);
        x += cell.width + entryGap;
        // With five a line, index 4 ends the line and index 5 starts at start.x, one cell and gap
        // lower.
        if ((index + 1) % entriesPerLine == 0) {
            x = start.x;
            y -= cell.height + entryGap;
        }
    }
    if (grid.empty())
        pattern->setVisible(false);
    endButton->setEnabled(false);
}

void TablePicker::fill(Container& entry)
{
    engine::Node* widget = entry.widget;
    entry.select = widget->child<engine::Text>("select");
    entry.iconButton = widget->child<engine::Button>("iconButton");
    entry.icon = entry.iconButton->child("icon");
    entry.iconEdge = entry.iconButton->child("iconEdge");
    entry.xLabel = widget->child<engine::Text>("xLabel");
    entry.gsterName = widget->child<engine::Text>("gsterName");
    localFontTTF(entry.gsterName);
    localFontTTF(entry.xLabel);
    localText(entry.select);
    if (entry.gangster) {
        const stGangster& row = *entry.gangster;
        showPicture(entry.icon, portraitOf(&row, row.startRarity));
        showPicture(entry.iconEdge, frameOf(row.startRarity));
        entry.gsterName->setString(row.name);
        AUtil::fitTextCustomSizeWidth(entry.gsterName, minimumTextSize);
    } else {
        const stTool& row = *entry.tool;
        showPicture(entry.icon, row.icon);
        showPicture(entry.iconEdge, frameOf(row.rarity));
        entry.gsterName->setString(row.name);
        AUtil::fitTextCustomSizeHeight(entry.gsterName, minimumTextSize);
    }
    restLook(entry);
    entry.iconButton->setZoomScale(pressedZoom);
    Container* target = &entry;
    // The tap goes to the subclass's touchSelectIcon. The captured address is valid only while
    // grid holds the entry.
    entry.iconButton->onTap([this, target] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchSelectIcon(*target);
    });
}

// Resets one cell only. The total and the pick list are untouched, so the caller clears them too,
// or uses this on an entry whose count is already zero.
void TablePicker::restLook(Container& entry)
{
    entry.pickCount = 0;
    entry.select->setTextColor(restingMark);
    entry.xLabel->setVisible(false);
    entry.widget->setColor(untinted);
}

void TablePicker::refreshCount()
{
    countValue->setString(std::to_string(selectCount.get()) + "/" + std::to_string(countLimit.get()));
}

void TablePicker::blinkCount()
{
    // The closing show keeps the number from ending hidden.
    countValue->runAction(engine::act::sequence({engine::act::blink(blinkSeconds, blinkTimes), engine::act::show()}));
}

// Raises the entry's count, the total and the pick list together. The list gets the row once per
// unit, so three taps store it three times. At the limit it blinks the count, adds nothing and
// returns false.
bool TablePicker::addUnit(Container& entry)
{
    if (selectCount.get() >= countLimit.get()) {
        blinkCount();
        return false;
    }
    ++entry.pickCount;
    selectCount.set(selectCount.get() + 1);
    entry.xLabel->setString(std::to_string(entry.pickCount));
    entry.xLabel->setVisible(true);
    refreshCount();
    entry.select->setTextColor(pickedMark);
    if (entry.gangster)
        gangsterPicks().push_back(entry.gangster);
    else
        toolPicks().push_back(entry.tool);
    // An exact choice with a limit of 10 unlocks the end button at the tenth unit and darkens the
    // entries that have none; otherwise the first unit unlocks it.
    if (exactCount) {
        if (selectCount.get() == countLimit.get()) {
            for (const auto& other : grid)
                if (other->pickCount == 0)
                    other->widget->setColor(leftOutTint);
            endButton->setEnabled(true);
        }
    } else if (selectCount.get() >= 1) {
        endButton->setEnabled(true);
    }
    return true;
}

void TablePicker::clearPicks()
{
    gangsterPicks().clear();
    toolPicks().clear();
}

void TablePicker::touchResetButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    for (const auto& entry : grid)
        restLook(*entry);
    selectCount.set(0);
    refreshCount();
    clearPicks();
    endButton->setEnabled(false);
}

void TablePicker::touchEndButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // The slider can lower the total after the button was unlocked, so it is tested again here
    // together with the list's length. An exact choice of 10 with 9 picked brings the error
    // message and leaves the picker open.
    const int picked = selectCount.get();
    const bool counted = exactCount ? picked == countLimit.get() : picked != 0;
    const std::size_t listed = kind() == kindGangster ? gangsterPicks().size() : toolPicks().size();
    if (!counted || listed != static_cast<std::size_t>(picked)) {
        popupModal(textOf("#SelectError"), {});
        return;
    }
    // The delegate may remove the picker itself; this reference keeps it alive for the close call.
    engine::Ref<TablePicker> keep(this);
    if (delegate)
        delegate->seleceEnd();
    close();
}

void TablePicker::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    clearPicks();
    close();
}

void TablePicker::close()
{
    // Closing runs inside the picker's own handlers: it lives until they return.
    engine::Ref<TablePicker> keep(this);
    removeFromParent();
}

void TablePicker::onKeyReleased(engine::Key key)
{
    // The picks stay: the next picker of this class empties them before it builds.
    if (key == engine::Key::Back && BackKey::take())
        close();
}

void TablePicker::popupModal(const std::string& text, std::function<void(int)> callback)
{
    auto message = BottomModalPopupLayer::create();
    if (!message)
        return;
    message->dataSet(modalMessage, messageHeight, text, std::move(callback), {});
    message->centreOnScreen();
    rootNode->addChild(message, messageZ);
}

FullSelectPopup* FullSelectPopup::layer = nullptr;
int FullSelectPopup::selectType = TablePicker::kindGangster;
// Static picks outlive the popup. FullSimulSelectPopup has its own pair, so neither picker
// overwrites the other's choice.
std::vector<stGangster*> FullSelectPopup::vGster;
std::vector<stTool*> FullSelectPopup::vTool;

engine::Ref<FullSelectPopup> FullSelectPopup::create()
{
    return engine::make<FullSelectPopup>();
}

FullSelectPopup::FullSelectPopup() : TablePicker("FullSelectPopup.csb")
{
    layer = this;
}

FullSelectPopup::~FullSelectPopup()
{
    if (layer == this)
        layer = nullptr;
}

void FullSelectPopup::touchSelectIcon(Container& entry)
{
    addUnit(entry);
}

FullSimulSelectPopup* FullSimulSelectPopup::layer = nullptr;
int FullSimulSelectPopup::selectType = TablePicker::kindGangster;
std::vector<stGangster*> FullSimulSelectPopup::vGster;
std::vector<stTool*> FullSimulSelectPopup::vTool;

engine::Ref<FullSimulSelectPopup> FullSimulSelectPopup::create()
{
    return engine::make<FullSimulSelectPopup>();
}

FullSimulSelectPopup::FullSimulSelectPopup() : TablePicker("FullSimulSelectPopup.csb")
{
    layer = this;
}

FullSimulSelectPopup::~FullSimulSelectPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool FullSimulSelectPopup::init()
{
    if (!TablePicker::init())
        return false;
    sliderCount = popup->child<engine::Slider>("sliderBack/sliderCount");
    sliderCount->setEventHandler([this](engine::Slider*, engine::Slider::Event event) {
        if (event == engine::Slider::Event::PercentChanged)
            onEventSliderCount();
    });
    scrollView->setEventHandler([this](engine::ScrollView*, engine::ScrollView::Event event) {
        if (event == engine::ScrollView::Event::Moved)
            onEventScrollView();
    });
    setSliderOn(false);
    return true;
}

void FullSimulSelectPopup::setSliderOn(bool on)
{
    sliderCount->setEnabled(on);
    sliderCount->setColor(on ? untinted : sliderOffTint);
}

void FullSimulSelectPopup::onEnterFinished()
{
    // Zero makes onEventScrollView ignore movement during the build, and currentEntry is dropped
    // before the base rebuild frees the entry it points at.
    recordedInnerY = 0;
    currentEntry = nullptr;
    TablePicker::onEnterFinished();
    setSliderOn(false);
    sliderCount->setMaxPercent((countLimit.get() - selectCount.get()) * percentPerUnit);
    sliderCount->setPercent(0);
    // Taken after the build and before the jump, because the jump moves the container and later
    // positions are measured against this one.
    recordedInnerY = scrollView->getInnerContainerPosition().y;
    scrollPercent = UserDataManager::getInstance()->getScrollSimul();
    scrollView->jumpToPercentVertical(static_cast<float>(scrollPercent));
}

void FullSimulSelectPopup::onExitStarted()
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setScrollSimul(scrollPercent);
    user->saveSettingFile(true);
    TablePicker::onExitStarted();
}

void FullSimulSelectPopup::onEventScrollView()
{
    // Zero means that the grid is still being built or had no scroll offset when recorded, and it
    // would be the divisor below.
    if (recordedInnerY == 0)
        return;
    const float y = scrollView->getInnerContainerPosition().y;
    // The recorded position counts as 0 per cent and y = 0 as 100. With -400 recorded, a y of -100
    // gives 100 - 25 = 75.
    scrollPercent = static_cast<int>(100 - y / recordedInnerY * 100);
}

void FullSimulSelectPopup::touchSelectIcon(Container& entry)
{
    // The slider can take the current entry down to 0 while its label and mark stay lit; the next
    // tap puts them out.
    if (currentEntry && currentEntry->pickCount == 0)
        restLook(*currentEntry);
    // At the limit addUnit starts a new blink, so one still running is stopped first.
    if (selectCount.get() >= countLimit.get())
        countValue->stopAllActions();
    if (!addUnit(entry))
        return;
    if (!sliderCount->isEnabled())
        setSliderOn(true);
    // The range covers the free units plus those the entry already has, so the slider cannot push
    // the total over the limit. With a limit of 10 and 6 picked, 2 of them here, the maximum is
    // (10 - 6 + 2) * 10 = 60 and the slider stands at 20.
    sliderCount->setMaxPercent((countLimit.get() - selectCount.get() + entry.pickCount) * percentPerUnit);
    sliderCount->setPercent(entry.pickCount * percentPerUnit);
    currentEntry = &entry;
}

void FullSimulSelectPopup::onEventSliderCount()
{
    if (!currentEntry)
        return;
    Container& entry = *currentEntry;
    // The division drops the remainder: 37 gives 3 units and 9 gives none.
    const int count = sliderCount->getPercent() / percentPerUnit;
    // Only the difference enters the total, so this must run before pickCount is overwritten: with
    // a total of 6, an entry going from 2 to 3 gives 7.
    selectCount.set(selectCount.get() + count - entry.pickCount);
    entry.pickCount = count;
    entry.xLabel->setString(std::to_string(count));
    entry.xLabel->setVisible(true);
    refreshCount();
    if (entry.gangster) {
        // Removes every copy of the row and appends the new number of them, which keeps the list
        // as long as the total. The entry thereby moves to the end of the order.
        std::erase(vGster, entry.gangster);
        vGster.insert(vGster.end(), static_cast<std::size_t>(count), entry.gangster);
    } else {
        std::erase(vTool, entry.tool);
        vTool.insert(vTool.end(), static_cast<std::size_t>(count), entry.tool);
    }
    if (selectCount.get() >= countLimit.get())
        blinkCount();
}

void FullSimulSelectPopup::touchResetButton()
{
    // The base sets the total to 0, which frees the whole limit for the slider range below.
    TablePicker::touchResetButton();
    setSliderOn(false);
    sliderCount->setMaxPercent(countLimit.get() * percentPerUnit);
    sliderCount->setPercent(0);
    // Without a current entry, slider events change nothing until the next tap.
    currentEntry = nullptr;
}
