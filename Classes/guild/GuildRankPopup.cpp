/*
 * Requests guild rankings from the server and shows them as a scrolling list steered by two groups
 * of tabs. The top tab picks the ranking kind and the sub tab picks which of two static lists is
 * filled and shown. A touch lights its tab at once and sends the request; the reply replaces the
 * list, records the tabs as answered and rebuilds the rows. A failed request goes back to the
 * answered tabs and shows their list again. Replies reach the screen through the static layer
 * pointer, which is null once the screen is gone.
 */
#include "guild/GuildRankPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildOthersPopup.h"

#include <algorithm>

namespace {

constexpr float minimumLabelSize = 12;
constexpr float rowGap = 10;
/// Around the player's guild, the list opens at its row once more than this many stand above it.
constexpr int rowsShownAbove = 10;
constexpr std::string_view activeTab = "button_bottom_active.png";
constexpr std::string_view inactiveTab = "button_bottom_inactive.png";
constexpr engine::Color mineColour{255, 255, 0, 255};
constexpr engine::Color otherColour{255, 255, 255, 255};

// The label is localized in place first, so the string read back is the one localText left there.
// init keeps these strings as the formats that each row is filled with.
std::string layoutFormat(engine::Node* within, std::string_view name)
{
    auto* text = within->child<engine::Text>(name);
    BaseLayer::localText(text);
    return text->getString();
}

/// The guilds around the player's own stand by their place, the first first.
bool GuildRankComparatorV2(const stGuildInfo& a, const stGuildInfo& b)
{
    return a.rank < b.rank;
}

// Gives 0 while there is no main scene to ask.
int myGuild()
{
    return MainScene::layer ? MainScene::layer->guildSummary.guid : 0;
}

} // namespace

std::array<std::vector<stGuildInfo>, 2> GuildRankPopup::vGuildRank;
GuildRankPopup* GuildRankPopup::layer = nullptr;

engine::Ref<GuildRankPopup> GuildRankPopup::create()
{
    return engine::make<GuildRankPopup>();
}

GuildRankPopup::GuildRankPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildRankPopup::~GuildRankPopup()
{
    // A newer screen may have registered itself before this one is destroyed; its pointer must
    // then stay.
    if (layer == this)
        layer = nullptr;
}

bool GuildRankPopup::init()
{
    // The lines below use scrollNode and container without a check, so nothing may be touched
    // before initPanel has vouched for them.
    if (!initPanel(true))
        return false;
    localText(scrollNode->child("titleBack"), "title");
    auto* none = scrollNode->child<engine::Text>("noData");
    localText(none);
    none->setVisible(false);
    noData = none;
    // The order stock, power, level, leader has to match what GuildRow::Formats expects.
    formats = {layoutFormat(container, "stock"), layoutFormat(container, "power"), layoutFormat(container, "level"),
               layoutFormat(container, "leader")};
    engine::Node* menu = scrollNode->child("topMenu");
    for (int tag = 0; tag < tabCount; ++tag) {
        // The layout counts its buttons from 1 and the tags from 0: menu1 carries tabPower (0) and
        // menu5 carries tabAround (4).
        auto* tab = menu->child<engine::Button>("menu" + std::to_string(tag + 1));
        tab->setTag(tag);
        localFitWidthText(tab, "label", minimumLabelSize);
        // Tags 0 to 2 choose the ranking kind; 3 and 4 choose between the top and the player's
        // surroundings.
        tab->onTap([this, tag] {
            playButton();
            if (tag < tabTop)
                touchTopMenuButton(tag);
            else
                touchTopSubMenuButton(tag);
        });
        tabs[static_cast<std::size_t>(tag)] = tab;
    }
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    return true;
}

// Each entry starts at the power ranking from the top, with the list hidden until an answer comes.
// The callback runs on failure too, and before dataSetLoad, so an empty list is hidden again right
// after it.
void GuildRankPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    top = answeredTop = tabPower;
    sub = answeredSub = tabTop;
    showTabs();
    scrollView->setVisible(false);
    postHpptGuildRank([] {
        if (layer)
            layer->scrollView->setVisible(true);
    });
}

// The lists are static and would outlive the screen, so they are emptied here.
void GuildRankPopup::onExit()
{
    MainBottomLayer::onExit();
    for (auto& list : vGuildRank)
        list.clear();
    if (GuildOthersPopup::layer)
        GuildOthersPopup::layer->getScrollNode()->setVisible(true);
}

void GuildRankPopup::showTabs()
{
    for (int tag = 0; tag < tabCount; ++tag) {
        // Two tabs are lit at a time, one of each group; the groups share no tag, so one
        // comparison with both is enough.
        const bool lit = tag == top || tag == sub;
        tabs[static_cast<std::size_t>(tag)]->loadTextureNormal(lit ? activeTab : inactiveTab);
    }
}

// Touching the lit tab sends nothing. A new kind starts from the top again, even if the list
// around the player's guild was showing.
void GuildRankPopup::touchTopMenuButton(int tag)
{
    if (tag == top)
        return;
    top = tag;
    sub = tabTop;
    showTabs();
    postHpptGuildRank({});
}

void GuildRankPopup::touchTopSubMenuButton(int tag)
{
    if (tag == sub)
        return;
    sub = tag;
    showTabs();
    postHpptGuildRank({});
}

void GuildRankPopup::postHpptGuildRank(std::function<void()> done)
{
    // Maps the sub tab to its list: tabTop is 3 and gives 1, tabAround is 4 and gives 0.
    // Renumbering the tabs would break this. With the stock tab and the surroundings, the request
    // carries type 10 + 1 = 11 and top 0.
    const int index = sub % 2;
    requestWithIndicator(listNode, rankingRequest, {{"type", firstRankingType + top}, {"top", index}},
                         [index, done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             // The screen may have been destroyed while the request was under way.
                             if (!layer)
                                 return;
                             if (!ok) {
                                 // The tabs go back to the list they showed, which is still kept.
                                 layer->top = layer->answeredTop;
                                 layer->sub = layer->answeredSub;
                                 layer->showTabs();
                                 if (done)
                                     done();
                                 layer->dataSetLoad(layer->sub % 2);
                                 return;
                             }
                             std::vector<stGuildInfo>& list = vGuildRank[static_cast<std::size_t>(index)];
                             // The old list is dropped only now, after the success check, which is
                             // what lets a failed request show it again.
                             list.clear();
                             for (const engine::Value& row : engine::valueAt(reply, "list").asValueVector())
                                 if (row.isMap()) {
                                     stGuildInfo guild = guildRowFrom(row.asValueMap());
                                     // The place is read from the reply's own field, since both
                                     // the sort and the rank label depend on it.
                                     guild.rank = intOf(row.asValueMap(), "rank");
                                     list.push_back(std::move(guild));
                                 }
                             // From here on, a failed request returns to these tabs.
                             layer->answeredTop = layer->top;
                             layer->answeredSub = layer->sub;
                             if (done)
                                 done();
                             layer->dataSetLoad(index);
                         });
}

// Rebuilds the rows from scratch out of the kept list. The list around the player's guild is first
// put in order of rank, equal ranks keeping the reply's order; the top list is shown in the order
// it came.
void GuildRankPopup::dataSetLoad(int index)
{
    std::vector<stGuildInfo>& list = vGuildRank[static_cast<std::size_t>(index)];
    if (index == listAround)
        std::stable_sort(list.begin(), list.end(), GuildRankComparatorV2);
    // A row refers to its widget by a plain pointer, so the widgets must leave the scroll view
    // before the rows that know them are cleared.
    for (const auto& row : rows)
        row->widget->removeFromParent();
    rows.clear();
    const int count = static_cast<int>(list.size());
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    if (count == 0)
        return;
    const float rowHeight = containerSize.height;
    const ListLayout layout = guildrows::layoutFor(container, rowHeight, rowGap);
    const int mine = myGuild();
    // Stays 0 when the player's guild is not in the list, which then opens at its start.
    int mineAt = 0;
    guildrows::fillRows(rows, count, scrollView, container, containerPos, rowHeight, layout, listSlider,
                        [&](Container& row, engine::Node* widget, int i) {
                            const stGuildInfo& guild = list[static_cast<std::size_t>(i)];
                            row.setWidget(widget);
                            row.dataSet(guild, formats, top, guild.guid == mine);
                            if (guild.guid == mine)
                                mineAt = i;
                        });
    // The slider takes a percentage. With the player's guild at index 15 of 40, 15 * 100 / 40
    // gives 37; at index 10 exactly ten guilds stand above and the list does not move.
    if (index == listAround && mineAt > rowsShownAbove)
        listSlider.jumpTo(static_cast<float>(mineAt * 100 / count));
}

void GuildRankPopup::Container::setWidget(engine::Node* node)
{
    widget = node;
    row.setWidget(node);
}

void GuildRankPopup::Container::dataSet(const stGuildInfo& guild, const GuildRow::Formats& formats, int topTab,
                                        bool mine)
{
    // The shared row has to be filled first, because the stock, building level and rank below are
    // read back from it.
    row.dataSet(guild, formats, false);
    const auto stock = static_cast<std::int64_t>(row.guild.stock);
    // A guild with nothing to rank by shows a dash in place of its rank: zero stock under the
    // stock tab or building level 0 under the buildings tab. Under the power tab the number is
    // always shown.
    const bool unranked =
        (topTab == tabStock && stock == 0) || (topTab == tabBuildings && row.guild.buildingLevel == 0);
    auto* rank = widget->child<engine::Text>("rank");
    rank->setString(unranked ? "-" : GameMaster::toStringCommaEx(row.guild.rank));
    rank->setTextColor(mine ? mineColour : otherColour);
}
