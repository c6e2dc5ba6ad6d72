/*
 * Runs the form for founding a guild: the player has a name checked, picks a mark and submits both
 * with a description and a join type. A successful name check sets form.confirmed, and
 * touchCreateButton sends nothing until it is set. The mark travels through the static indices of
 * GuildMarkSelectPopup, which the preview and the create request both read. Requests go out
 * through the owning popup, whose release() is called once an answer has been dealt with, except
 * after a successful creation, which moves on to enterGuild().
 */
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "guild/GuildEmblem.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildMarkSelectPopup.h"
#include "net/wire/GuildAnswers.h"

namespace {

using namespace wire::guild;

} // namespace

void GuildListPopup::Page1::setWidget(GuildListPopup* screen, engine::Node* page)
{
    owner = screen;
    form.bind(page, [screen](const std::string& text) { screen->popupModal(text, {}); });
    form.checkButton->onTap([this] { touchCheckButton(); });
    form.selectButton->onTap([this] { touchSelectButton(); });
    engine::Node* menu4 = page->child("menu4");
    for (const char* name : {"title", "desc"})
        BaseLayer::localText(menu4, name);
    auto* create = menu4->child<engine::Button>("createButton");
    create->setZoomScale(-0.05f);
    create->onTap([this] { touchCreateButton(); });
    BaseLayer::localText(create, "createLabel");
}

void GuildListPopup::Page1::touchCheckButton()
{
    form.inputName->detachKeyboard();
    playButton();
    if (!checkNicknameString())
        return;
    // A failed request shows no message and just releases the owner, so the name stays unconfirmed
    // and can be checked again.
    owner->send(nameFreeRequest, {{"gname", form.inputName->getString()}},
                [this](bool ok, const engine::ValueMap& reply) {
                    if (ok) {
                        const bool free = intOf(reply, "ret") == 1;
                        if (free)
                            form.confirmed = true;
                        owner->popupModal(textOf(free ? "#GuildNameOK" : "#GuildNameFail"), {});
                    }
                    owner->release();
                });
}

void GuildListPopup::Page1::touchCreateButton()
{
    playButton();
    if (!form.confirmed) {
        owner->popupModal(textOf("#NickFirstCheck"), {});
        return;
    }
    if (!checkNicknameString())
        return;
    engine::ValueMap body = MainScene::guildProfileBody();
    body["gname"] = form.inputName->getString();
    body["gdesc"] = form.inputDesc->getString();
    body["joinType"] = form.getJoinType();
    body["markBack"] = GuildMarkSelectPopup::markBackIndex;
    body["markIcon"] = GuildMarkSelectPopup::markIconIndex;
    owner->send(createRequest, std::move(body), [this](bool ok, const engine::ValueMap& reply) {
        if (!ok) {
            owner->release();
            return;
        }
        const int ret = intOf(reply, "ret");
        // Runs when the player closes the message, by which time the list popup may be gone, so it
        // goes through the static layer and not through the captured page.
        const auto releaseAfter = [](int) {
            if (GuildListPopup::layer)
                GuildListPopup::layer->release();
        };
        // The two known refusals hold the owner until their message is closed; an unknown result
        // releases it at once without a message.
        if (ret == alreadyMember)
            owner->popupModal(textOf("#GuildJoinRet_Joined"), releaseAfter);
        else if (ret == nameRefused)
            owner->popupModal(textOf("#GuildNameFail"), releaseAfter);
        else if (ret == created)
            owner->enterGuild();
        else
            owner->release();
    });
}

void GuildListPopup::Page1::touchSelectButton()
{
    playButton();
    auto picker = GuildMarkSelectPopup::create();
    if (!picker)
        return;
    // The picker reports no values here: reloadMark() reads the chosen indices from its statics.
    picker->selected = [] {
        if (GuildListPopup::layer)
            GuildListPopup::layer->creation().reloadMark();
    };
    owner->addChild(picker, GuildMarkSelectPopup::pickerZ, GuildMarkSelectPopup::pickerTag);
}

void GuildListPopup::Page1::reloadMark()
{
    form.showMark(GuildMarkSelectPopup::markBackIndex, GuildMarkSelectPopup::markIconIndex);
}
