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

constexpr float minimumLabelSize = 12;
/// A name weighs 4 to 20.
constexpr int lightestName = 4;
constexpr int heaviestName = 20;
constexpr std::string_view chosenType = "button_middle.png";
constexpr std::string_view otherType = "button_main_diable.png";

/// A typed text's field: the device's font, and its hint in the player's language.
void localField(engine::TextField* field)
{
    BaseLayer::localFontSystem(field);
    field->setPlaceholder(DataLoader::getInstance()->getLocalizedString(field->getPlaceholder(), true));
}

} // namespace

void GuildListPopup::Page1::setWidget(GuildListPopup* screen, engine::Node* page)
{
    owner = screen;
    engine::Node* menu1 = page->child("menu1");
    engine::Node* menu2 = page->child("menu2");
    engine::Node* menu3 = page->child("menu3");
    engine::Node* menu4 = page->child("menu4");
    inputName = menu1->child<engine::TextField>("inputPanel/inputName");
    inputDesc = menu2->child<engine::TextField>("inputPanel/inputDesc");
    for (engine::TextField* field : {inputName, inputDesc})
        localField(field);
    auto* check = menu1->child<engine::Button>("checkButton");
    check->setZoomScale(-0.025f);
    BaseLayer::localFitWidthText(check, "checkLabel", minimumLabelSize);
    check->onTap([this] { touchCheckButton(); });
    autoJoin = menu3->child<engine::Button>("autoJoin");
    manualJoin = menu3->child<engine::Button>("manualJoin");
    autoJoin->onTap([this] { touchAutoJoinMenu(); });
    manualJoin->onTap([this] { touchManualJoinMenu(); });
    auto* select = menu3->child<engine::Button>("selectButton");
    select->setZoomScale(-0.025f);
    select->onTap([this] { touchSelectButton(); });
    mark = menu3->child("mark");
    auto* create = menu4->child<engine::Button>("createButton");
    create->setZoomScale(-0.05f);
    create->onTap([this] { touchCreateButton(); });
    for (engine::Node* menu : {menu1, menu2, menu3, menu4})
        for (const char* name : {"name", "desc", "title", "typeLabel1", "typeLabel2"})
            if (auto* text = menu->findChild<engine::Text>(name))
                BaseLayer::localText(text);
    for (engine::Node* holder : {autoJoin, manualJoin})
        BaseLayer::localText(holder, "label");
    BaseLayer::localText(select, "selectLabel");
    BaseLayer::localText(create, "createLabel");
    showJoinType();
}

bool GuildListPopup::Page1::checkNicknameString()
{
    const std::string name = inputName->getString();
    const int weight = AUtil::nameWeight(name);
    if (weight < 0) {
        owner->popupModal(textOf("#NickSpecialText"), {});
        return false;
    }
    if (weight < lightestName) {
        owner->popupModal(textOf("#NickSmallText"), {});
        return false;
    }
    if (weight > heaviestName) {
        owner->popupModal(textOf("#NickLargeText"), {});
        return false;
    }
    passedName = name;
    return true;
}

void GuildListPopup::Page1::touchCheckButton()
{
    inputName->detachKeyboard();
    playButton();
    if (!checkNicknameString())
        return;
    owner->send(nameFreeRequest, {{"gname", inputName->getString()}}, [this](bool ok, const engine::ValueMap& reply) {
        if (ok) {
            const bool free = intOf(reply, "ret") == 1;
            if (free)
                confirmed = true;
            owner->popupModal(textOf(free ? "#GuildNameOK" : "#GuildNameFail"), {});
        }
        owner->release();
    });
}

void GuildListPopup::Page1::touchCreateButton()
{
    playButton();
    if (!confirmed) {
        owner->popupModal(textOf("#NickFirstCheck"), {});
        return;
    }
    if (!checkNicknameString())
        return;
    engine::ValueMap body = MainScene::guildProfileBody();
    body["gname"] = inputName->getString();
    body["gdesc"] = inputDesc->getString();
    body["joinType"] = joinType;
    body["markBack"] = GuildMarkSelectPopup::markBackIndex;
    body["markIcon"] = GuildMarkSelectPopup::markIconIndex;
    owner->send(createRequest, std::move(body), [this](bool ok, const engine::ValueMap& reply) {
        if (!ok) {
            owner->release();
            return;
        }
        const int ret = intOf(reply, "ret");
        const auto releaseAfter = [](int) {
            if (GuildListPopup::layer)
                GuildListPopup::layer->release();
        };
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

void GuildListPopup::Page1::showJoinType()
{
    autoJoin->loadTextureNormal(joinType == 0 ? chosenType : otherType);
    manualJoin->loadTextureNormal(joinType == 1 ? chosenType : otherType);
}

void GuildListPopup::Page1::touchAutoJoinMenu()
{
    playButton();
    if (joinType == 0)
        return;
    joinType = 0;
    showJoinType();
}

void GuildListPopup::Page1::touchManualJoinMenu()
{
    playButton();
    if (joinType == 1)
        return;
    joinType = 1;
    showJoinType();
}

void GuildListPopup::Page1::touchSelectButton()
{
    playButton();
    auto picker = GuildMarkSelectPopup::create();
    if (!picker)
        return;
    picker->selected = [] {
        if (GuildListPopup::layer)
            GuildListPopup::layer->creation().reloadMark();
    };
    owner->addChild(picker, GuildMarkSelectPopup::pickerZ, GuildMarkSelectPopup::pickerTag);
}

void GuildListPopup::Page1::reloadMark()
{
    drawGuildEmblem(mark, GuildMarkSelectPopup::markBackIndex, GuildMarkSelectPopup::markIconIndex);
}
