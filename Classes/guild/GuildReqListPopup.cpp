/*
 * Lists the players asking to join the guild and sends the answer to each request. Entering the
 * screen fetches the requests into a static list, from which dataSet builds one row apiece. A tap
 * on a row's button sends the answer; once the server takes it, the row gives up its request and
 * dataReset closes the gap without rebuilding the list. Two counters follow the answers, waiting
 * for requests still open and accepted for players let in, and onExit uses them to decide what the
 * member list needs.
 */
#include "guild/GuildReqListPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildUserListPopup.h"

namespace {

constexpr float minimumLabelSize = 12;
constexpr float messageHeight = 350;
/// Languages 4 and 7 write the answers smaller.
constexpr int smallLabelLanguages[] = {4, 7};
// Taken off the font size of both answer buttons in those languages.
constexpr float smallerLabel = 2;
constexpr int acceptType = 1;
constexpr int rejectType = 0;

// Shared by dataSet and dataReset, so rows moved up after an answer keep the spacing they were
// built with.
ListLayout rowLayout(const engine::Node* container, float rowHeight)
{
    return guildrows::layoutFor(container, rowHeight, 10);
}

} // namespace

std::vector<stGuildReq> GuildReqListPopup::vGuildReq;
GuildReqListPopup* GuildReqListPopup::layer = nullptr;

engine::Ref<GuildReqListPopup> GuildReqListPopup::create()
{
    return engine::make<GuildReqListPopup>();
}

GuildReqListPopup::GuildReqListPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildReqListPopup::~GuildReqListPopup()
{
    // Cleared only if no newer screen has registered itself since.
    if (layer == this)
        layer = nullptr;
}

bool GuildReqListPopup::init()
{
    // The template row is required here; its power label is read below without a check.
    if (!initPanel(true))
        return false;
    localText(scrollNode->child("titleBack"), "title");
    localText(scrollNode->child("titlePanel"), "label1");
    noData = localText(scrollNode, "noData");
    noData->setVisible(false);
    userCnt = scrollNode->child<engine::Text>("userCnt");
    localFontTTF(userCnt);
    auto* power = container->child<engine::Text>("power");
    localText(power);
    // Read after localization and from the template, so one format serves the rows, which reach it
    // through their owner.
    powerFormat = power->getString();
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    return true;
}

void GuildReqListPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // The whole panel stays hidden until the reply, whether that succeeds or fails, so no unfilled
    // layout is seen.
    scrollNode->setVisible(false);
    requestWithIndicator(listNode, requestsRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer)
            return;
        // Emptied before the result is looked at: the list is static, and after a failed request
        // it would still hold what an earlier visit loaded. The player then sees the screen
        // without rows.
        vGuildReq.clear();
        if (ok)
            for (const engine::Value& item : engine::valueAt(reply, "list").asValueVector()) {
                const engine::ValueMap& row = item.asValueMap();
                stGuildReq request;
                request.uid = intOf(row, "uid");
                request.name = textIn(row, "name");
                request.power = int64Of(row, "power");
                request.min = intOf(row, "min");
                request.maingster = intOf(row, "maingster");
                request.maingster_r = intOf(row, "maingster_r");
                request.country = textIn(row, "country");
                vGuildReq.push_back(std::move(request));
            }
        layer->scrollNode->setVisible(true);
        layer->dataSet();
    });
}

// Brings the member list back and passes on what changed here. One acceptance is enough to reload
// the guild, even with requests still open. If none was accepted but none is left, as after
// rejecting them all, the request mark is taken down. In the remaining case nothing more is done.
void GuildReqListPopup::onExit()
{
    MainBottomLayer::onExit();
    GuildUserListPopup* members = GuildUserListPopup::layer;
    if (!members)
        return;
    members->getScrollNode()->setVisible(true);
    if (accepted > 0)
        GuildLobbyPopup::reloadGuildInfo({});
    else if (waiting == 0)
        members->showRequestMark(false);
}

void GuildReqListPopup::dataSet()
{
    // The widgets are detached while the rows still point at them. The order also matters for the
    // buttons, whose tap handlers hold a pointer to their row.
    for (const auto& row : rows)
        row->widget->removeFromParent();
    rows.clear();
    const int count = static_cast<int>(vGuildReq.size());
    // Starts as the number of requests loaded; answer lowers it as they are settled, while the
    // static list keeps its length.
    waiting = count;
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    const float rowHeight = containerSize.height;
    const ListLayout layout = rowLayout(container, rowHeight);
    guildrows::fillRows(rows, count, scrollView, container, containerPos, rowHeight, layout, listSlider,
                        [this](Container& row, engine::Node* widget, int i) {
                            row.setWidget(this, widget);
                            row.dataSet(vGuildReq[static_cast<std::size_t>(i)]);
                        });
    showCount();
}

// Puts the open requests over the guild's maximum member count: 3 requests in a guild for 30 read
// 3/30. Without a main scene the default maximum is used.
void GuildReqListPopup::showCount()
{
    const GuildSummary* guild = MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
    userCnt->setString(formatText("%d/%d", {waiting, guild ? guild->info.maxCount : stGuildInfo::defaultMaxCount}));
}

// Closes the gaps after an answer. Settled rows are hidden and not erased, so the existing rows
// and their tap handlers stay valid.
void GuildReqListPopup::dataReset()
{
    const float rowHeight = containerSize.height;
    const ListLayout layout = rowLayout(container, rowHeight);
    // Fitted to the open requests and not to the number of rows, as the hidden ones take up no
    // room.
    const float firstY = layout.fit(*scrollView, waiting, rowHeight, containerPos.y);
    int place = 0;
    for (const auto& row : rows) {
        row->widget->setVisible(row->request != nullptr);
        // The place advances for shown rows only. With the second of three rows settled, the first
        // keeps place 0 and the third moves up to place 1.
        if (row->request)
            row->widget->setPosition(containerPos.x, layout.rowY(firstY, place++, rowHeight));
    }
    noData->setVisible(waiting == 0);
    showCount();
}

void GuildReqListPopup::Container::setWidget(GuildReqListPopup* screen, engine::Node* node)
{
    owner = screen;
    widget = node;
    BaseLayer::localFontSystem(widget->child<engine::Text>("name"));
    for (const char* name : {"power", "reqDate"})
        BaseLayer::localFontTTF(widget->child<engine::Text>(name));
    const int language = DataLoader::getInstance()->language;
    const bool small = std::ranges::find(smallLabelLanguages, language) != std::end(smallLabelLanguages);
    for (const char* name : {"acceptButton", "rejectButton"}) {
        auto* button = widget->child<engine::Button>(name);
        button->setZoomScale(-0.025f);
        engine::Text* label = BaseLayer::localFitHeightText(button, "label", minimumLabelSize);
        // The cut follows the fitting, so it comes on top of it: a label fitted to size 14 ends at
        // 12.
        if (small && label)
            label->setFontSize(label->getFontSize() - smallerLabel);
    }
    // The handlers capture the row itself, so a row has to live as long as its widget can be
    // tapped.
    widget->child<engine::Button>("acceptButton")->onTap([this] {
        playButton();
        touchAcceptButton();
    });
    widget->child<engine::Button>("rejectButton")->onTap([this] {
        playButton();
        touchRejectButton();
    });
}

void GuildReqListPopup::Container::dataSet(const stGuildReq& shown)
{
    // The row owns a copy, separate from the static list. A null request later means that the row
    // has been settled, which is what dataReset and answer test.
    request = std::make_unique<stGuildReq>(shown);
    // Without a portrait for these two values the icon keeps the picture of the template.
    if (const std::string_view portrait = playerPortrait(shown.maingster, shown.maingster_r); !portrait.empty()) {
        auto* icon = widget->child<engine::ImageView>("iconButton/icon");
        // The size is noted before loading and set again after it, so the portrait fills the
        // layout's box whatever size its texture has.
        const engine::Size box = icon->getContentSize();
        icon->loadTexture(portrait);
        icon->setContentSize(box);
    }
    widget->child<engine::Text>("name")->setString(shown.name);
    widget->child<engine::Text>("power")->setString(
        formatText(owner->powerFormat, {GameMaster::toStringShortText(shown.power)}));
    widget->child<engine::Text>("reqDate")->setString(GameMaster::toStringTimeLeft(shown.min));
    // The flag is optional: a layout without one, or a request without a country, is passed over.
    if (auto* flag = widget->findChild<engine::ImageView>("flag"); flag && !shown.country.empty())
        showFlag(flag, shown.country);
}

void GuildReqListPopup::Container::touchAcceptButton()
{
    answer(acceptType);
}

void GuildReqListPopup::Container::touchRejectButton()
{
    answer(rejectType);
}

// Sends one answer, 1 to accept or 0 to reject, and updates the list once the server confirms it.
// Until then the row and the counters stay unchanged.
void GuildReqListPopup::Container::answer(int type)
{
    // Catches a row already settled here and one built from a request marked as handled.
    if (!request || request->handled) {
        owner->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
        return;
    }
    // Copied out because the row may be gone when the reply comes; the callback finds it again by
    // this id.
    const int uid = request->uid;
    requestWithIndicator(owner->getListNode(), answerRequest, {{"set_uid", uid}, {"set_type", type}},
                         [uid, type](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer || !ok)
                                 return;
                             // The server refused the answer, so the request stays in the list and
                             // can be answered again.
                             if (intOf(reply, "ret") == 0) {
                                 layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
                                 return;
                             }
                             // The whole list is searched, so if an id occurs twice both rows are
                             // settled and waiting drops by two.
                             for (const auto& row : layer->rows)
                                 if (row->request && row->request->uid == uid) {
                                     row->request.reset();
                                     --layer->waiting;
                                 }
                             // The static list is marked as well, so a row built from it later
                             // carries the flag in its copy.
                             for (stGuildReq& asked : vGuildReq)
                                 if (asked.uid == uid)
                                     asked.handled = true;
                             if (type == acceptType)
                                 ++layer->accepted;
                             // Has to follow the updates above, since it reads both the rows'
                             // requests and the waiting count.
                             layer->dataReset();
                         });
}
