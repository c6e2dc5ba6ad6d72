/*
 * Shows a list of past fights and lets a row start a revenge, while the ladder passed in supplies
 * the request, the revenge and the steps on closing. Entering hides the content and posts the
 * request; a good reply fills rows, dataSet lays them out on pooled widgets and the content
 * appears. The reply handler and the rows find the screen through the static layer pointer,
 * because either may run when it is gone. The row pool is static too and is emptied by the popup's
 * destructor.
 */
#include "guildwar/GuildTrainHistoryPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildTrainMainPopup.h"
#include "guildwar/TrainFrame.h"
#include "league/LeagueRows.h"
#include "net/ANetManager.h"
#include "state/TimeManager.h"

#include <algorithm>

GuildTrainHistoryPopup* GuildTrainHistoryPopup::layer = nullptr;
std::vector<std::unique_ptr<GuildTrainHistoryPopup::Container>> GuildTrainHistoryPopup::vContainer;

namespace {

constexpr float closeZoom = -0.1f;
constexpr float revengeZoom = -0.025f;
constexpr float nameMinimum = 14;
constexpr float labelMinimum = 12;
constexpr float rowGap = 10;
constexpr float firstRowTop = 6.5f;
constexpr engine::Color wonColor{255, 165, 0, 255};
constexpr engine::Color lostColor{211, 51, 51, 255};

} // namespace

GuildTrainHistoryPopup::Ladder GuildTrainHistoryPopup::training()
{
    Ladder ladder;
    // Revenge is offered only while the training screen is still there to run the fight.
    ladder.takesRevenge = [] { return GuildTrainMainPopup::layer != nullptr; };
    ladder.revenge = [](const stGuildTrainHistory& record, GuildTrainHistoryPopup& history) {
        GuildTrainMainPopup* main = GuildTrainMainPopup::layer;
        if (!main)
            return false;
        // A copy of the main screen's selected player, in which only the guild, its name, the uid
        // and the name are replaced from the record; the remaining fields keep the selected
        // player's values.
        stTrainPlayer target = main->getSelected();
        target.guid = record.guid2;
        target.gname = record.gname;
        target.uid = record.uid2;
        target.name = training::shownName(record.name, record.uid2);
        return main->fight(target, 1, &history);
    };
    ladder.closed = [] {
        if (GuildTrainMainPopup::layer)
            GuildTrainMainPopup::layer->getScrollNode()->setVisible(true);
    };
    return ladder;
}

engine::Ref<GuildTrainHistoryPopup> GuildTrainHistoryPopup::create(Ladder ladder)
{
    return engine::make<GuildTrainHistoryPopup>(std::move(ladder));
}

GuildTrainHistoryPopup::GuildTrainHistoryPopup(Ladder ladder) : ladder(std::move(ladder))
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildTrainHistoryPopup::~GuildTrainHistoryPopup()
{
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool GuildTrainHistoryPopup::init()
{
    // The base class must succeed and the three layout nodes must exist, since the rest of the
    // set-up uses them unchecked.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    fitListAboveTabBar(scrollNode->findChild("panelBack"), containerSize.height);
    seedRows(vContainer, container);
    noData = scrollNode->child("noData");
    noData->setVisible(false);
    localText(dynamic_cast<engine::Text*>(noData));
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(closeZoom);
    close->onTap([this] { touchCloseButton(); });
    // Without a title of its own the ladder keeps the layout's text, which is localized and
    // fitted; a given title is already in the player's language, so only its font and width are
    // set.
    if (ladder.title.empty())
        localFitWidthText(scrollNode->child("titleBack"), "title", labelMinimum);
    else {
        auto* title = scrollNode->child<engine::Text>("titleBack/title");
        localFontTTF(title);
        title->setString(ladder.title);
        AUtil::fitTextCustomSizeWidth(title, labelMinimum);
    }
    engine::Node* titles = scrollNode->child("titlePanel");
    for (int n = 1; n <= 4; ++n)
        localText(titles, "label" + std::to_string(n));
    listSlider.follow(scrollView, slider);
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

void GuildTrainHistoryPopup::resizeScrollView()
{
    // The list reaches as far down as the room above the tab bar lets the frame reach.
    if (!scrollView)
        return;
    trainFrame::fitListScreen(scrollNode, scrollView, containerSize.height + 2 * rowGap);
    // The inner height never falls below one row and two gaps. With a view 400 high and a row of
    // 90, the larger of 400 and 110 is 400, and the first row is placed at 400 - 6.5 = 393.5. The
    // vertical axis points up, so the offset is subtracted from the top.
    const float height = std::max(scrollView->getContentSize().height, containerSize.height + 2 * rowGap);
    scrollView->setInnerContainerSize({innerSize.width, height});
    containerComputedPos = {containerPos.x, height - firstRowTop};
}

void GuildTrainHistoryPopup::resizeSlider()
{
    listSlider.placeBeside();
}

void GuildTrainHistoryPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Only the content is hidden; the waiting indicator goes on listNode, and so it is seen
    // meanwhile.
    scrollNode->setVisible(false);
    if (auto indicator = BottomLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        listNode->addChild(indicator, BottomLoadingPopup::panelZ);
    }
    Json body{Json::object()};
    // The callback captures nothing of this popup, which may be closed before the reply comes.
    ANetManager::getInstance()->postHttpRequest(
        ladder.request, body, [](int, bool ok, const Json& reply) { onTrainHistoryReply(ok, reply); });
}

void GuildTrainHistoryPopup::onTrainHistoryReply(bool ok, const Json& reply)
{
    if (!layer)
        return;
    // A failed list leaves the screen hidden, and the back key closes it.
    if (ok && reply["ret"].int_value() == 1) {
        // The records must be in place before dataSet, which reads them, and the content is shown
        // only once it is laid out.
        layer->rows = training::readHistory(reply);
        layer->dataSet();
        layer->scrollNode->setVisible(true);
    }
    // Runs for failed replies too, so the indicator does not stay after an error.
    layer->listNode->removeChildByTag(loadingTag);
}

void GuildTrainHistoryPopup::onExit()
{
    MainBottomLayer::onExit();
    if (ladder.closed)
        ladder.closed();
}

void GuildTrainHistoryPopup::dataSet()
{
    // The widgets are reused from one fill to the next, so all are hidden first; otherwise rows of
    // a longer earlier list would remain below a shorter one.
    for (const auto& row : vContainer)
        row->widget->setVisible(false);
    if (rows.empty()) {
        scrollView->setVisible(false);
        noData->setVisible(true);
        return;
    }
    noData->setVisible(false);
    scrollView->setVisible(true);
    layOutRows(vContainer, *scrollView, containerComputedPos, static_cast<int>(rows.size()),
               [this](Container& row, std::size_t index) { row.dataSet(rows[index]); });
    // The list returns to its top before its position is saved and the slider is set to 0, which
    // keeps the two in step.
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

void GuildTrainHistoryPopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void GuildTrainHistoryPopup::Container::setWidget(engine::Widget* row)
{
    widget = row;
    day = row->child<engine::Text>("day");
    guild = row->child<engine::Text>("guild");
    name = row->child<engine::Text>("name");
    ret = row->child<engine::Text>("ret");
    camp = row->child<engine::Text>("camp");
    flag = row->findChild<engine::ImageView>("flag");
    revengeButton = row->child<engine::Button>("revengeButton");
    revengeButton->setZoomScale(revengeZoom);
    // Capturing this is sound because the pool holds each row by unique_ptr, so a row keeps its
    // address when the vector grows.
    revengeButton->onTap([this] { touchRevengeButton(); });
    localFontSystem(guild);
    localFontSystem(name);
    for (engine::Text* text : {day, ret, camp})
        localFontTTF(text);
    localFitWidthText(revengeButton, "revengeLabel", labelMinimum);
}

void GuildTrainHistoryPopup::Container::dataSet(const stGuildTrainHistory& shown)
{
    // The row keeps its own copy, which a later tap on the revenge button reads.
    record = shown;
    day->setString(TimeManager::getPassTimeString(record.min));
    guild->setString(record.gname);
    name->setString(training::shownName(record.name, record.uid2));
    const bool won = record.ret == 1;
    ret->setString(textOf(won ? "#Succ" : "#Fail"));
    ret->setTextColor(won ? wonColor : lostColor);
    camp->setString(textOf(record.camp == 1 ? "#Attack" : "#Defend"));
    // A record without a country leaves the flag as it was.
    if (flag && !record.country.empty())
        showFlag(flag, record.country);
    // Needs a fight that was not the player's attack, is recent enough and is not yet answered,
    // and a ladder that still takes revenge. A defence 1439 minutes old is offered, one of 1440 is
    // not. The function is tested before the call because a ladder may leave it unset.
    const bool offered = record.camp != 1 && record.min < revengeMinutes && record.rev != 1 && layer &&
                         layer->ladder.takesRevenge && layer->ladder.takesRevenge();
    revengeButton->setVisible(offered);
    if (offered) {
        // The names are narrowed only on rows that show the button.
        AUtil::fitTextCustomSizeWidth(name, nameMinimum);
        AUtil::fitTextCustomSizeWidth(guild, nameMinimum);
    }
}

void GuildTrainHistoryPopup::Container::touchRevengeButton()
{
    playButton();
    if (!layer || !layer->ladder.revenge)
        return;
    // The reference keeps the popup alive while the revenge runs, even if that removes it from the
    // screen. Its destructor empties the pool and destroys this row with it, which is why the
    // record is copied too and the row's own members are not used afterwards.
    const engine::Ref<GuildTrainHistoryPopup> history(layer);
    const stGuildTrainHistory answered = record;
    // The history closes only if the fight was really asked for and the ladder wants it; the
    // training ladder leaves that flag false, so it stays.
    if (history->ladder.revenge(answered, *history) && history->ladder.closesOnRevenge)
        history->removeFromParent();
}
