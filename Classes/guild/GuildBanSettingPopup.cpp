/*
 * Lists the players whom the guild bars from rejoining and lifts a bar on request. Entering the
 * screen sends the list request; its reply refills bars, from which dataSet builds the rows. A tap
 * on a row's button asks a question first, then sends the lift request, and success changes the
 * matching rows in place. Answers and replies come back later, so they reach the popup through the
 * static layer pointer and stop when it is null.
 */
#include "guild/GuildBanSettingPopup.h"

#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildOthersPopup.h"

namespace {

constexpr float minimumLabelSize = 12;
constexpr float messageHeight = 350;

} // namespace

GuildBanSettingPopup* GuildBanSettingPopup::layer = nullptr;

engine::Ref<GuildBanSettingPopup> GuildBanSettingPopup::create()
{
    return engine::make<GuildBanSettingPopup>();
}

GuildBanSettingPopup::GuildBanSettingPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildBanSettingPopup::~GuildBanSettingPopup()
{
    // A newer popup may already have taken over the pointer, so only the object it still names
    // clears it.
    if (layer == this)
        layer = nullptr;
}

bool GuildBanSettingPopup::init()
{
    if (!initPanel(true))
        return false;
    localText(scrollNode->child("titleBack"), "title");
    noData = localText(scrollNode, "noData");
    noData->setVisible(false);
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    return true;
}

void GuildBanSettingPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Hidden until the reply arrives. The reply shows it again whether or not the request
    // succeeded; after a failure bars is empty and the noData note appears.
    scrollNode->setVisible(false);
    requestWithIndicator(listNode, barsRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer)
            return;
        layer->bars.clear();
        if (ok)
            for (const engine::Value& item : engine::valueAt(reply, "list").asValueVector()) {
                const engine::ValueMap& row = item.asValueMap();
                layer->bars.push_back({intOf(row, "uid"), textIn(row, "name"), textIn(row, "tm"), intOf(row, "min")});
            }
        layer->scrollNode->setVisible(true);
        layer->dataSet();
    });
}

void GuildBanSettingPopup::onExit()
{
    MainBottomLayer::onExit();
    if (GuildOthersPopup::layer)
        GuildOthersPopup::layer->getScrollNode()->setVisible(true);
}

void GuildBanSettingPopup::dataSet()
{
    // Rows hold plain widget pointers, so the widgets leave the list before the rows that know
    // them are destroyed. In the other order the old widgets would stay on screen with no way to
    // reach them.
    for (const auto& row : rows)
        row->widget->removeFromParent();
    rows.clear();
    const int count = static_cast<int>(bars.size());
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    const float rowHeight = containerSize.height;
    const ListLayout layout = guildrows::layoutFor(container, rowHeight, 10);
    guildrows::fillRows(rows, count, scrollView, container, containerPos, rowHeight, layout, listSlider,
                        [this](Container& row, engine::Node* widget, int i) {
                            row.setWidget(this, widget);
                            row.dataSet(bars[static_cast<std::size_t>(i)]);
                        });
}

void GuildBanSettingPopup::Container::setWidget(GuildBanSettingPopup* screen, engine::Node* node)
{
    owner = screen;
    widget = node;
    BaseLayer::localFontSystem(widget->child<engine::Text>("name"));
    BaseLayer::localFontTTF(widget->child<engine::Text>("tm"));
    freeButton = widget->child<engine::Button>("freeButton");
    freeButton->setZoomScale(-0.05f);
    BaseLayer::localFitWidthText(freeButton, "label", minimumLabelSize);
    // The handler captures this row's address. It stays valid while the vector grows because rows
    // holds each Container through a unique_ptr.
    freeButton->onTap([this] {
        playButton();
        touchFreeButton();
    });
}

void GuildBanSettingPopup::Container::dataSet(const stGuildBanInfo& shown)
{
    bar = shown;
    widget->child<engine::Text>("name")->setString(bar.name);
    widget->child<engine::Text>("tm")->setString(GameMaster::toStringTimeLeft(bar.min));
}

void GuildBanSettingPopup::Container::touchFreeButton()
{
    // Copied out so that the callbacks hold no pointer to the row, which dataSet may destroy
    // before the answer or the reply comes.
    const int uid = bar.uid;
    owner->popupBottomModal(modalQuestion, messageHeight, textOf("#GuildBarLift_Q"), {}, [uid](int answer) {
        if (answer != answerYes || !layer)
            return;
        requestWithIndicator(
            layer->getListNode(), liftRequest, {{"set_uid", uid}}, [uid](int, bool ok, const engine::ValueMap& reply) {
                if (!layer || !ok)
                    return;
                if (intOf(reply, "ret") != 1) {
                    layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
                    return;
                }
                // Finds the rows again by uid in the current list. The lifted entry stays listed,
                // with its button disabled, until the list is next requested.
                for (const auto& row : layer->rows)
                    if (row->bar.uid == uid) {
                        row->freeButton->child<engine::Text>("label")->setString(textOf("#FreeEnd"));
                        row->freeButton->setEnabled(false);
                    }
            });
    });
}
