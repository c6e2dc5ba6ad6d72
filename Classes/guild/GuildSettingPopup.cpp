/*
 * Lets the guild's name, description, join type and emblem be edited. init binds the form to the
 * page and dataSet fills it from the guild info that the main scene holds. The name has a path of
 * its own: the check button asks the server about it, and touchCompleteButton sends it only after
 * that has succeeded. Replies and message callbacks go through the static layer pointer, because
 * the screen may be closed before they arrive.
 */
#include "guild/GuildSettingPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/PortraitCell.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildMarkSelectPopup.h"
#include "guild/GuildOthersPopup.h"

namespace {

constexpr float minimumLabelSize = 12;
constexpr float messageHeight = 350;

// Points into the main scene's own record, so a write through it changes the shared guild state.
// It is null without a main scene, and each caller here checks for that.
stGuildInfo* guildInfo()
{
    return MainScene::layer ? &MainScene::layer->guildSummary.info : nullptr;
}

} // namespace

GuildSettingPopup* GuildSettingPopup::layer = nullptr;

engine::Ref<GuildSettingPopup> GuildSettingPopup::create()
{
    return engine::make<GuildSettingPopup>();
}

GuildSettingPopup::GuildSettingPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildSettingPopup::~GuildSettingPopup()
{
    // A newer screen may have taken the pointer over already; then it has to stay.
    if (layer == this)
        layer = nullptr;
}

bool GuildSettingPopup::init()
{
    if (!initPanel(false))
        return false;
    localText(scrollNode->child("titleBack"), "title");
    guildrows::bindClose(this, scrollNode);
    engine::Node* page = scrollView->child("page1");
    form.bind(page, [this](const std::string& text) { tell(text); });
    form.checkButton->onTap([this] { touchCheckButton(); });
    form.selectButton->onTap([this] { touchSelectButton(); });
    auto* complete = page->child<engine::Button>("completeButton");
    complete->setZoomScale(-0.1f);
    localText(complete, "completeLabel");
    complete->onTap([this] { touchCompleteButton(); });
    localFitWidthText(page, "info", minimumLabelSize);
    if (modalBack)
        modalBack->setVisible(true);
    dataSet();
    return true;
}

void GuildSettingPopup::onExit()
{
    MainBottomLayer::onExit();
    form.detachKeyboards();
    if (GuildOthersPopup::layer)
        GuildOthersPopup::layer->getScrollNode()->setVisible(true);
}

void GuildSettingPopup::dataSet()
{
    stGuildInfo* info = guildInfo();
    if (!info)
        return;
    form.inputName->setString(info->gname);
    form.inputDesc->setString(info->gdesc);
    form.setJoinType(info->joinType);
    // Clamped in the shared record before it is shown, so the emblem on the form and the numbers
    // touchCompleteButton sends are the same.
    info->clampEmblem();
    form.showMark(info->markBack, info->markIcon);
}

void GuildSettingPopup::tell(const std::string& text, ModalCallback then)
{
    popupBottomModal(modalMessage, messageHeight, text, {}, std::move(then));
}

void GuildSettingPopup::reloadMark()
{
    // The choice goes into the shared record and not into the form, since touchCompleteButton
    // reads the emblem from there.
    if (stGuildInfo* info = guildInfo()) {
        info->markBack = GuildMarkSelectPopup::markBackIndex;
        info->markIcon = GuildMarkSelectPopup::markIconIndex;
        form.showMark(info->markBack, info->markIcon);
    }
}

void GuildSettingPopup::touchCheckButton()
{
    form.inputName->detachKeyboard();
    playButton();
    // A name that fails the form's own rule costs no request.
    if (!form.checkNicknameString())
        return;
    requestWithIndicator(listNode, nameFreeRequest, {{"gname", form.inputName->getString()}},
                         [](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer || !ok)
                                 return;
                             // Only 1 counts as free. Any other answer shows the failure text and
                             // leaves form.confirmed as it was.
                             const bool free = intOf(reply, "ret") == 1;
                             if (free)
                                 layer->form.confirmed = true;
                             layer->tell(textOf(free ? "#GuildNameOK" : "#GuildNameFail"));
                         });
}

void GuildSettingPopup::touchCompleteButton()
{
    playButton();
    const stGuildInfo* info = guildInfo();
    if (!info)
        return;
    engine::ValueMap body{{"joinType", form.getJoinType()},
                          {"gdesc", form.inputDesc->getString()},
                          {"markBack", info->markBack},
                          {"markIcon", info->markIcon}};
    // The name goes only once the server has freed one, and then the one that last passed the rule.
    if (form.confirmed)
        body["gname"] = form.passedName;
    requestWithIndicator(listNode, changeRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer || !ok)
            return;
        if (intOf(reply, "ret") == 0) {
            layer->tell(textOf("#GuildModFail"));
            return;
        }
        // Whatever the answer, closing the message closes the screen. The pointer is tested again
        // because the message can stay open for a while.
        layer->tell(textOf("#GuildModSucc"), [](int) {
            if (layer)
                layer->removeFromParent();
        });
        // The reload starts at once and does not wait for the message to be closed.
        GuildLobbyPopup::reloadGuildInfo({});
    });
}

void GuildSettingPopup::touchSelectButton()
{
    playButton();
    if (const stGuildInfo* info = guildInfo())
        GuildForm::openEmblemPicker(info->markBack, info->markIcon, [] {
            if (layer)
                layer->reloadMark();
        });
}
