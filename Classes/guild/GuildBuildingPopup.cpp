/*
 * Shows the guild's buildings with their level, effect and price, and lets one be raised after a
 * question. The rows come from the building records in DataLoader, while levels and stock come
 * from the guild summary kept by MainScene. BuildingOffer::of combines the two into what a row
 * displays and whether its button works. After a successful raise the reply is written into the
 * summary first, then the rows and the lobby are refreshed from it.
 */
#include "guild/GuildBuildingPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "state/GuildState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float minimumLabelSize = 12;
constexpr float minimumDataSize = 14;
constexpr float messageHeight = 350;
constexpr int headquarters = 0;

std::string localized(const std::string& text)
{
    return DataLoader::getInstance()->getLocalizedString(text, false);
}

} // namespace

// Level n is described by values[n - 1], and the step to level n + 1 by values[n] and costs[n]. At
// level 3 the row shows values[2] now, values[3] next, and a price of costs[3] times stockUnit. At
// level 0 the current value is 0 and the next one is values[0].
BuildingOffer BuildingOffer::of(const stGuildBuilding& building, const GuildSummary& guild)
{
    // A kind outside the summary's range counts as level 0, and the clamp keeps a level from the
    // summary usable as an index into values and costs.
    const auto levelOf = [&guild](int kind) {
        if (kind < 0 || kind >= GuildSummary::buildingCount)
            return 0;
        return std::clamp(guild.buildingLevels[static_cast<std::size_t>(kind)].get(), 0,
                          GuildSummary::maxBuildingLevel);
    };
    const auto valueAt = [&building](int index) { return building.values[static_cast<std::size_t>(index)].get(); };
    BuildingOffer offer;
    offer.level = levelOf(building.type);
    offer.value = offer.level > 0 ? valueAt(offer.level - 1) : 0;
    // Returns before the lookups below, since at the top level there is no next entry to read.
    if (offer.level >= GuildSummary::maxBuildingLevel) {
        offer.atTop = true;
        return offer;
    }
    offer.nextValue = valueAt(offer.level);
    offer.price = building.costs[static_cast<std::size_t>(offer.level)].get() * GuildBuildingPopup::stockUnit;
    // For a player who is not the master the offer carries values and price only; raisable and
    // locked keep their defaults.
    if (guild.grade != GuildSummary::masterGrade)
        return offer;
    const bool affordable = static_cast<double>(offer.price) < guild.info.stock;
    // The headquarters' level caps the other buildings. With headquarters at 3, a building at 2
    // can be raised if the stock allows, while one at 3 is locked. The headquarters is exempt
    // because compared with its own level it would always be locked.
    if (building.type == headquarters || offer.level < levelOf(headquarters))
        offer.raisable = affordable;
    else
        offer.locked = true;
    return offer;
}

GuildBuildingPopup* GuildBuildingPopup::layer = nullptr;

engine::Ref<GuildBuildingPopup> GuildBuildingPopup::create()
{
    return engine::make<GuildBuildingPopup>();
}

GuildBuildingPopup::GuildBuildingPopup()
{
    listAsLaidOut = true;
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildBuildingPopup::~GuildBuildingPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool GuildBuildingPopup::init()
{
    // The base init runs first and the node checks follow it, so a layout without one of these
    // nodes ends here instead of at a null pointer below.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    // Under the lobby raised as far as the name plate, the list gives way to fit above the tab bar.
    fitListAboveTabBar(scrollNode->child("panelBack"), containerSize.height);
    engine::Node* titleBack = scrollNode->child("titleBack");
    localFitHeightText(titleBack, "title", minimumLabelSize);
    localFontTTF(titleBack->child<engine::Text>("title"));
    auto* space = titleBack->child<engine::Button>("spaceButton");
    space->onTap([] { playButton(); });
    space->setEnabled(false);
    for (const char* name : {"descPlace/levelDesc", "descPlace/nextLevel", "descPlace/levelupButton/levelupValue"})
        localFontTTF(container->child<engine::Text>(name));
    // Read from the template before dataSet, because each row's dataReset sets its button back to
    // this size.
    buttonSize = container->child("descPlace/levelupButton")->getContentSize();
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    dataSet();
    return true;
}

void GuildBuildingPopup::dataSet()
{
    for (const auto& row : rows)
        row->widget->removeFromParent();
    rows.clear();
    const auto& buildings = DataLoader::getInstance()->guildBuildingList;
    const int count = static_cast<int>(buildings.size());
    scrollView->setVisible(count > 0);
    const float rowHeight = containerSize.height;
    const ListLayout layout = guildrows::layoutFor(container, rowHeight, 10);
    guildrows::fillRows(rows, count, scrollView, container, containerPos, rowHeight, layout, listSlider,
                        [this, &buildings](Container& row, engine::Node* widget, int i) {
                            row.setWidget(this, widget);
                            // The row keeps a pointer to the record, not a copy, so
                            // guildBuildingList must not be changed while rows exist.
                            row.dataSet(&buildings[static_cast<std::size_t>(i)]);
                        });
}

// Refreshes the existing rows after a change in the guild summary, without building widgets anew.
void GuildBuildingPopup::dataReset()
{
    for (const auto& row : rows)
        row->dataReset();
}

// Copies the reply into the summary that MainScene shares with other screens. It touches no row,
// so the caller refreshes the display afterwards.
void GuildBuildingPopup::applyLevelUp(const engine::ValueMap& reply)
{
    if (!MainScene::layer)
        return;
    GuildSummary& guild = MainScene::layer->guildSummary;
    guild.info.stock = std::trunc(engine::valueAt(reply, "stock").asDouble());
    // Maximum count and building level are taken over only when the reply brings a usable one: a
    // count of zero or less, or an absent buildingLevel, leaves the old number standing.
    if (const int maxCount = intOf(reply, "maxCount"); maxCount > 0)
        guild.info.maxCount = maxCount;
    if (reply.contains("buildingLevel"))
        guild.info.buildingLevel = intOf(reply, "buildingLevel");
    MainScene::layer->setBuildingLevels(engine::valueAt(reply, "building"));
}

void GuildBuildingPopup::Container::setWidget(GuildBuildingPopup* screen, engine::Node* node)
{
    owner = screen;
    widget = node;
    level = widget->child<engine::Text>("titlePlace/level");
    levelDesc = widget->child<engine::Text>("descPlace/levelDesc");
    nextLevel = widget->child<engine::Text>("descPlace/nextLevel");
    levelupButton = widget->child<engine::Button>("descPlace/levelupButton");
    levelupValue = levelupButton->child<engine::Text>("levelupValue");
    lock = levelupButton->child("lock");
    levelupButton->setZoomScale(-0.05f);
    // The handler captures this row's address, so the row must stay in place for as long as its
    // button can be tapped.
    levelupButton->onTap([this] {
        playButton();
        touchLevelupButton();
    });
}

void GuildBuildingPopup::Container::dataSet(const stGuildBuilding* shown)
{
    building = shown;
    if (!building)
        return;
    const std::string_view image = building->image;
    // Loading a texture can change the size of the view, so the laid-out size is saved and put
    // back. An empty image name leaves the template's picture as it is.
    if (auto* icon = widget->child<engine::ImageView>("main/icon"); !image.empty()) {
        const engine::Size box = icon->getContentSize();
        icon->loadTexture(image);
        icon->setContentSize(box);
    }
    auto* title = widget->child<engine::Text>("titlePlace/title");
    BaseLayer::localFontTTF(title);
    title->setString(localized(building->name));
    AUtil::fitTextCustomSizeWidth(title, minimumDataSize);
    // Icon and title are set once above; everything that depends on the level is left to
    // dataReset, which can run again alone.
    dataReset();
}

void GuildBuildingPopup::Container::dataReset()
{
    if (!building || !MainScene::layer)
        return;
    levelupButton->setContentSize(owner->buttonSize);
    const BuildingOffer offer = BuildingOffer::of(*building, MainScene::layer->guildSummary);
    level->setString(AUtil::getLvString() + std::to_string(offer.level));
    levelDesc->setString(formatText(localized(building->desc), {offer.value}));
    AUtil::fitTextCustomSizeHeight(levelDesc, minimumDataSize);
    // At the top level the offer has no next value or price filled in, so fixed texts stand in for
    // both.
    if (offer.atTop) {
        nextLevel->setString(textOf("#MaxLevel"));
        levelupValue->setString("MAX");
    } else {
        nextLevel->setString(formatText(localized(building->nextDesc), {offer.nextValue}));
        levelupValue->setString(GameMaster::toStringShortText(offer.price));
    }
    AUtil::fitTextCustomSizeWidth(nextLevel, minimumDataSize);
    AUtil::fitTextCustomSizeWidth(levelupValue, minimumDataSize);
    // The lock takes the place of the price. A building that is merely too expensive still shows
    // its price, but on a disabled button.
    lock->setVisible(offer.locked);
    levelupValue->setVisible(!offer.locked);
    levelupButton->setEnabled(offer.raisable);
}

void GuildBuildingPopup::Container::touchLevelupButton()
{
    if (!building)
        return;
    // The callbacks carry the building's type by value and no row pointer, since the rows may be
    // rebuilt before they run.
    const int kind = building->type;
    owner->popupBottomModal(modalQuestion, messageHeight, textOf("#LevelupBuilding"), {}, [kind](int answer) {
        if (answer != answerYes || !layer)
            return;
        requestWithIndicator(
            layer->getListNode(), levelUpRequest, {{"type", kind}}, [](int, bool ok, const engine::ValueMap& reply) {
                if (!layer)
                    return;
                // A failed request and a ret of 0 both show the failure message and leave the
                // summary untouched; any other ret counts as success.
                if (!ok || intOf(reply, "ret") == 0) {
                    layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
                    return;
                }
                // The summary must be updated before the rows are refreshed, because dataReset
                // computes each offer from it. All rows are refreshed, as a new headquarters level
                // can unlock the others and the lower stock can disable them.
                applyLevelUp(reply);
                layer->dataReset();
                if (GuildLobbyPopup::layer)
                    GuildLobbyPopup::layer->resetGuildBuilding();
            });
    });
    // Redraws this row from the summary as it stands now; the new level appears only through the
    // reply handler above.
    dataReset();
}
