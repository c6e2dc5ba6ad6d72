/*
 * Asks for the guild's members by one of two measures, keeps the answer in a static list for that
 * tab and rebuilds the rows from it. Entering the screen requests the power tab and tapping the
 * other tab requests that one; both go through postIndex, whose reply ranked turns into members
 * before dataSetIndex shows them. A reply can arrive after the screen has gone, so the request
 * callbacks reach it through the static layer pointer and stop when that is null. Leaving the
 * screen brings the lobby's panel back if the lobby still exists.
 */
#include "guild/GuildUserRankPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildLobbyPopup.h"

namespace {

constexpr float minimumLabelSize = 12;
constexpr float rowGap = 5;
constexpr std::string_view activeTab = "button_bottom_active.png";
constexpr std::string_view inactiveTab = "button_bottom_inactive.png";
constexpr engine::Color mineColour{255, 255, 0, 255};
constexpr engine::Color otherColour{255, 255, 255, 255};
/// Vietnamese and Indonesian name the second tab at length.
constexpr int longTabLanguages[] = {21, 22};
constexpr engine::Size longTab{300, 45};
constexpr engine::Size longTabLabel{290, 35};
constexpr float longTabX = 150;
/// The flag of a member without a country.
constexpr std::string_view noCountry = "xx";

} // namespace

// Static, so the lists outlive the popup; a tab's list is replaced as a whole by its next reply
// and is never merged.
std::array<std::vector<stGuildUserRank>, GuildUserRankPopup::tabCount> GuildUserRankPopup::vGuildUserRank;
GuildUserRankPopup* GuildUserRankPopup::layer = nullptr;

engine::Ref<GuildUserRankPopup> GuildUserRankPopup::create()
{
    return engine::make<GuildUserRankPopup>();
}

GuildUserRankPopup::GuildUserRankPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildUserRankPopup::~GuildUserRankPopup()
{
    // Only the instance that is still registered clears the pointer, so a popup destroyed late
    // does not unregister a newer one.
    if (layer == this)
        layer = nullptr;
}

// Relies on the reply being sorted already, since places come from the order alone. On the
// donation tab, values 500, 300, 0, 0 give places 1, 2, 0, 0. On the power tab a value of 0 still
// takes the next place. A reply without usable entries gives an empty list.
std::vector<stGuildUserRank> GuildUserRankPopup::ranked(const engine::ValueMap& reply, int tab)
{
    std::vector<stGuildUserRank> members;
    int place = 0;
    for (const engine::Value& item : engine::valueAt(reply, "list").asValueVector()) {
        // An entry that is not a map is skipped before the counter moves, so it leaves no gap in
        // the places.
        if (!item.isMap())
            continue;
        const engine::ValueMap& row = item.asValueMap();
        stGuildUserRank member;
        member.uid = intOf(row, "uid");
        member.name = textIn(row, "name");
        member.grade = intOf(row, "grade");
        member.country = textIn(row, "country");
        member.value = int64Of(row, tab == tabPower ? "power" : "donate");
        if (tab == tabDonation && member.value == 0)
            place = 0;
        else
            ++place;
        member.rank = place;
        members.push_back(std::move(member));
    }
    return members;
}

bool GuildUserRankPopup::init()
{
    if (!initPanel(true))
        return false;
    localText(scrollNode->child("titleBack"), "title");
    auto* none = scrollNode->child<engine::Text>("noData");
    localText(none);
    none->setVisible(false);
    noData = none;
    engine::Node* menu = scrollNode->child("topMenu");
    const int language = DataLoader::getInstance()->language;
    for (int tab = 0; tab < tabCount; ++tab) {
        auto* button = menu->child<engine::Button>("menu" + std::to_string(tab + 1));
        button->setUserData(tab);
        button->onTap([this, tab] {
            playButton();
            touchTopMenuButton(tab);
        });
        // The button and its label are widened before the label is fitted below, so that the long
        // text is fitted to the larger box.
        if (tab == tabDonation && std::ranges::find(longTabLanguages, language) != std::end(longTabLanguages)) {
            button->setContentSize(longTab);
            button->setPositionX(longTabX);
            button->child("label")->setContentSize(longTabLabel);
        }
        localFitWidthText(button, "label", minimumLabelSize);
        tabs[static_cast<std::size_t>(tab)] = button;
    }
    for (const char* name : {"rankHead", "nameHead", "gradeHead", "valueHead"})
        localText(scrollNode->child("header"), name);
    localFontSystem(container->child<engine::Text>("name"));
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    return true;
}

void GuildUserRankPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Set before the loop, which compares each tab with it to choose the texture.
    current = tabPower;
    for (int tab = 0; tab < tabCount; ++tab)
        tabs[static_cast<std::size_t>(tab)]->loadTextureNormal(tab == current ? activeTab : inactiveTab);
    // Hidden until the reply is in, so that no unfilled list shows; dataSetIndex then decides
    // whether the list or the notice is seen.
    scrollView->setVisible(false);
    postIndex(tabPower, [](int tab) {
        if (!layer)
            return;
        layer->scrollView->setVisible(true);
        layer->dataSetIndex(tab);
    });
}

void GuildUserRankPopup::onExit()
{
    MainBottomLayer::onExit();
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->showPanel();
}

void GuildUserRankPopup::touchTopMenuButton(int tab)
{
    // Tapping the tab already shown sends no new request, and the range check guards the index
    // into tabs.
    if (tab == current || tab < 0 || tab >= tabCount)
        return;
    tabs[static_cast<std::size_t>(current)]->loadTextureNormal(inactiveTab);
    tabs[static_cast<std::size_t>(tab)]->loadTextureNormal(activeTab);
    postIndex(tab, [](int answered) {
        if (layer)
            layer->dataSetIndex(answered);
    });
    current = tab;
}

void GuildUserRankPopup::postIndex(int tab, std::function<void(int)> done)
{
    // Without a main scene the request still goes out, with guild id 0.
    const int guid = MainScene::layer ? MainScene::layer->guildSummary.guid : 0;
    requestWithIndicator(listNode, rankingRequest, {{"guid", guid}, {"type", tab}},
                         [tab, done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer)
                                 return;
                             std::vector<stGuildUserRank>& list = vGuildUserRank[static_cast<std::size_t>(tab)];
                             // Cleared before the result is looked at, so a failed request leaves
                             // the tab empty instead of showing the members of an earlier reply.
                             list.clear();
                             if (ok)
                                 list = ranked(reply, tab);
                             if (done)
                                 done(tab);
                         });
}

// Reads only the kept list and sends nothing, so the tab's reply must have been stored first. The
// old rows are dropped in any case; an empty list then shows the notice and ends there.
void GuildUserRankPopup::dataSetIndex(int tab)
{
    const std::vector<stGuildUserRank>& list = vGuildUserRank[static_cast<std::size_t>(tab)];
    // A row holds a plain pointer to its widget, so clearing the rows alone would leave the old
    // widgets in the scroll view.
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
    guildrows::fillRows(rows, count, scrollView, container, containerPos, rowHeight, layout, listSlider,
                        [&list](Container& row, engine::Node* widget, int i) {
                            // The widget is set first because dataSet looks up its children
                            // through it.
                            row.setWidget(widget);
                            row.dataSet(list[static_cast<std::size_t>(i)]);
                        });
}

void GuildUserRankPopup::Container::setWidget(engine::Node* node)
{
    widget = node;
}

void GuildUserRankPopup::Container::dataSet(const stGuildUserRank& member)
{
    widget->child<engine::Text>("rank")->setString(member.rank == 0 ? "-" : GameMaster::toStringCommaEx(member.rank));
    widget->child<engine::Text>("name")->setString(member.name);
    widget->child<engine::Text>("value")->setString(GameMaster::toStringCommaEx(member.value));
    // The colour is set in both cases, so the result does not depend on the colour the widget had
    // before.
    widget->setColor(member.uid == MainScene::loggedInUid ? mineColour : otherColour);
    // The grade text is looked up as optional and skipped when the row's layout has none, unlike
    // the rank, name and value above.
    if (auto* grade = widget->findChild<engine::Text>("grade"))
        grade->setString(textOf("#GuildGrade_" + std::to_string(member.grade)));
    auto* flag = widget->child<engine::ImageView>("flag");
    showFlag(flag, member.country.empty() ? noCountry : std::string_view(member.country));
}
