/*
 * Lists the gangster sets with their member portraits, the level reached in each and the value of
 * the next level. Opening the popup runs init, which prepares one template entry and then calls
 * dataSet. That first makes and places enough entries, the template serving as the first and its
 * clones as the rest, and then fills each from the loader's set list. A set's level comes from the
 * loader's count of copies per member, the scarcest member deciding. Tapping a portrait opens that
 * gangster's information over the same list.
 */
#include "gangster/BottomGsterSetPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/TopGsterInfoLayer.h"

#include <algorithm>

namespace {

/// Sets stand 10 points apart below their own height.
constexpr ListLayout setList{10};
constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
/// A level counts from the fewest copies of a member, which start from this.
constexpr int countCeiling = 100;
// The two heights of the information message; touchInfoButton picks one by language.
constexpr float tallInfoHeight = 550;
constexpr float shortInfoHeight = 470;
// The description's font size for languages that Language::isWideScript rejects.
constexpr float wideDescSize = 20;
/// The languages whose long texts need the tall information panel.
constexpr std::array tallInfoLanguages{0, 2, 4, 5, 7, 11, 20, 21, 22};
// The tint darkens the portrait of a member with no copies; full white leaves the picture
// unchanged.
constexpr engine::Color missingTint{110, 110, 110};
constexpr engine::Color ownedTint{255, 255, 255};

template <std::size_t N>
bool among(const std::array<int, N>& list, int value)
{
    return std::ranges::find(list, value) != list.end();
}

int ownedCount(int id)
{
    // An id missing from the table gives -1, which callers must tell from 0: a missing id is
    // skipped altogether, while a listed member without copies holds the set at level 0.
    const auto& counts = DataLoader::getInstance()->gangsterSetMemberIds;
    const auto found = counts.find(id);
    return found == counts.end() ? -1 : found->second;
}

} // namespace

BottomGsterSetPopup* BottomGsterSetPopup::layer = nullptr;

// ---- Member icon ----------------------------------------------------------------------------------------------------

BottomGsterSetPopup::IconBack::IconBack(engine::Node* widget) : widget(widget)
{
    icon = part<engine::ImageView>(widget, "icon");
    iconEdge = part<engine::ImageView>(widget, "iconEdge");
    xLabel = part<engine::Text>(widget, "xLabel");
}

void BottomGsterSetPopup::IconBack::touchIconButton()
{
    // An unused place has no gangster, and the owner is filled in only after construction by the
    // entry.
    if (!gangster || !owner)
        return;
    playButton();
    TopGsterInfoLayer::open(owner->listNode, gangster, true);
}

// ---- Set entry ------------------------------------------------------------------------------------------------------

BottomGsterSetPopup::Container::Container(BottomGsterSetPopup* owner, engine::Widget* widget) : widget(widget)
{
    title = part<engine::Text>(widget, "titlePlace/title");
    desc = part<engine::Text>(widget, "titlePlace/desc");
    levelValue = part<engine::Text>(widget, "titlePlace/levelValue");
    levelNextValue = part<engine::Text>(widget, "levelNextPlace/labelPanel/levelNextValue");
    // The tap handlers below keep references to the elements of this vector. Reserving all places
    // up front prevents a reallocation that would leave those references dangling.
    icons.reserve(memberIcons);
    // The layout numbers its icon places from 1.
    for (int i = 1; i <= memberIcons; ++i) {
        engine::Node* back = widget->getChildByPath("listPlace/iconBack" + std::to_string(i));
        icons.emplace_back(back);
        IconBack& member = icons.back();
        member.owner = owner;
        if (member.icon)
            member.icon->onTap([&member] { member.touchIconButton(); });
    }
}

int BottomGsterSetPopup::setLevel(const stGangsterSet& set)
{
    // Copies of 3 and 5 with a maximum level of 4 give level 3; copies of 6 and 7 are capped at 4.
    // A single listed member at 0 gives level 0, and so does a set with no listed members, which
    // would otherwise keep the starting ceiling.
    int level = countCeiling;
    bool any = false;
    for (int id : set.members) {
        const int owned = ownedCount(id);
        if (owned < 0)
            continue;
        any = true;
        level = std::min(level, owned);
    }
    return any ? std::min(level, set.maxLevel) : 0;
}

void BottomGsterSetPopup::Container::dataSet(const stGangsterSet* shown)
{
    set = shown;
    // All places are cleared first, so a set with fewer members shows no leftovers from an earlier
    // one, and a null set leaves them all hidden.
    for (IconBack& member : icons) {
        member.gangster = nullptr;
        if (member.widget)
            member.widget->setVisible(false);
    }
    if (!shown)
        return;
    DataLoader* loader = DataLoader::getInstance();
    std::size_t place = 0;
    for (int id : shown->members) {
        const int owned = ownedCount(id);
        // The place advances only for listed members, so skipped ids leave no gap. Members beyond
        // the last place get no icon but still count in setLevel.
        if (owned < 0 || place >= icons.size())
            continue;
        IconBack& member = icons[place++];
        member.gangster = loader->getGangsterData(id);
        if (!member.widget)
            continue;
        member.widget->setVisible(true);
        if (member.icon && member.gangster) {
            member.icon->loadTexture(member.gangster->portraitNormal);
            member.icon->setColor(owned > 0 ? ownedTint : missingTint);
        }
        // A member without copies, or without a data row, gets the frame of rarity 0.
        if (member.iconEdge)
            member.iconEdge->loadTexture(owned > 0 && member.gangster ? rarityFrame(member.gangster->startRarity)
                                                                      : rarityFrame(0));
        if (member.xLabel) {
            member.xLabel->setVisible(owned > 0);
            member.xLabel->setString("x" + std::to_string(owned));
        }
    }
    level = setLevel(*shown);
    // Levels count from 1 and the table from 0, so level 3 reads element 2. Level 0 and levels
    // past the maximum give 0 instead of reading outside the table.
    const auto valueAt = [shown](int at) {
        return at >= 1 && at <= shown->maxLevel ? shown->levelValues[static_cast<std::size_t>(at - 1)].get() : 0;
    };
    if (title)
        fitValue(title, shown->name, 0, minimumValueSize);
    if (levelValue)
        fitValue(levelValue, "LEVEL : " + std::to_string(level), 0, minimumValueSize);
    if (desc)
        fitValue(desc, formatText(shown->desc, {valueAt(level)}), 0, minimumValueSize);
    // At level 2 of 5 this shows the value of level 3 with a percent sign; at level 5 it shows
    // MAX.
    if (levelNextValue)
        levelNextValue->setString(level >= shown->maxLevel ? std::string("MAX")
                                                           : std::to_string(valueAt(level + 1)) + "%");
}

// ---- Popup ----------------------------------------------------------------------------------------------------------

engine::Ref<BottomGsterSetPopup> BottomGsterSetPopup::create()
{
    // Making a screen initialises it.
    return engine::make<BottomGsterSetPopup>();
}

BottomGsterSetPopup::BottomGsterSetPopup()
{
    // Other code can reach the open popup through this pointer; the layout is loaded here because
    // init needs its nodes.
    layer = this;
    rootNode = engine::loadLayout("BottomGsterSetPopup.csb");
}

BottomGsterSetPopup::~BottomGsterSetPopup()
{
    // Cleared only if it still points here, since a newer popup may have taken it over.
    if (layer == this)
        layer = nullptr;
}

bool BottomGsterSetPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    if (auto* close = part<engine::Button>(scrollNode, "header/closeButton"))
        close->onTap([this] { touchCloseButton(); });
    if (auto* info = part<engine::Button>(scrollNode, "header/infoButton"))
        info->onTap([this] { touchInfoButton(); });
    listSlider.attach(scrollView, slider, sliderBack, {});
    localText(part<engine::Text>(scrollNode, "header/titleBack/title"));
    // Fonts, sizes and translations are applied to the template before dataSet clones it, so each
    // copy inherits them.
    localFontTTF(part<engine::Text>(container, "titlePlace/title"));
    localFontTTF(part<engine::Text>(container, "titlePlace/desc"));
    localFitWidthText(part<engine::Text>(container, "levelNextPlace/labelPanel/label"), minimumLabelSize);
    if (!Language::isWideScript(DataLoader::getInstance()->language))
        if (auto* desc = part<engine::Text>(container, "titlePlace/desc"))
            desc->setFontSize(wideDescSize);
    panels::reachTabBar(scrollNode->getChildByName("popupBack"), scrollNodePos.y);
    if (modalBack)
        modalBack->setVisible(true);
    // The height must be known before dataSet, which spaces the entries by it.
    entryHeight = container->getContentSize().height;
    templatePosition = container->getPosition();
    setKeypadEnabled(true);
    dataSet();
    return true;
}

void BottomGsterSetPopup::onExit()
{
    // The gangster list and the main scene are told that the popup is leaving before the base
    // class finishes the exit.
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->showListAgain();
    if (MainScene::layer)
        MainScene::layer->exitPopup();
    MainBottomLayer::onExit();
}

void BottomGsterSetPopup::dataSet()
{
    const auto& sets = DataLoader::getInstance()->gangsterSetList;
    // Entries must exist before they can be filled. Each then keeps a pointer into the loader's
    // list, so that list must not be rebuilt while the popup is open.
    dataSet(static_cast<int>(sets.size()));
    for (std::size_t i = 0; i < entries.size() && i < sets.size(); ++i)
        entries[i]->dataSet(&sets[i]);
}

void BottomGsterSetPopup::dataSet(int count)
{
    // The scroll area starts again at its visible size, so a shorter list does not keep the height
    // of a longer one. With no sets the view is hidden and nothing is placed.
    scrollView->setInnerContainerSize(listSize);
    scrollView->setVisible(count > 0);
    if (count <= 0)
        return;
    // Entries are reused and not removed; those past the new count stay hidden.
    for (auto& entry : entries)
        entry->widget->setVisible(false);
    const float step = setList.step(entryHeight);
    const float needed = setList.needed(count, entryHeight);
    engine::Vec2 first = containerComputedPos;
    // Rows are placed downwards from the top, so content taller than the view needs a higher
    // starting point: with 800 needed in a view of 700, the first row stands at 800 less the
    // inset. A list that fits keeps the template's position.
    if (needed > listSize.height) {
        scrollView->setInnerContainerSize({listSize.width, needed});
        first.y = needed - setList.firstRowInset;
    }
    auto* source = dynamic_cast<engine::Widget*>(container);
    // Every copy is made before any entry is filled, so that none copies another entry's content.
    while (entries.size() < static_cast<std::size_t>(count)) {
        engine::Widget* widget = source;
        // The first entry is the template itself. The scroll view holds each later copy as a
        // child, so the plain pointer stays usable after the local reference ends.
        if (!entries.empty()) {
            engine::Ref<engine::Widget> copy = engine::clone<engine::Widget>(source);
            scrollView->addChild(copy);
            widget = copy;
        }
        entries.push_back(std::make_unique<Container>(this, widget));
    }
    for (int i = 0; i < count; ++i) {
        engine::Widget* widget = entries[static_cast<std::size_t>(i)]->widget;
        // With a first y of 800 and a step of 160 the rows stand at 800, 640 and 480.
        widget->setPosition(first.x, first.y - static_cast<float>(i) * step);
        widget->setVisible(true);
    }
    listSlider.saveInnerPosition();
}

void BottomGsterSetPopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void BottomGsterSetPopup::touchInfoButton()
{
    playButton();
    // The languages in the list get the 550 point message, the rest the 470 point one.
    const bool tall = among(tallInfoLanguages, DataLoader::getInstance()->language);
    popupBottomModal(modalMessage, tall ? tallInfoHeight : shortInfoHeight, textOf("#GsterSetInfo"), {}, {});
}
