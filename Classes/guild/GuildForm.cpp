/*
 * Runs the inputs that the guild screens share: it finds the fields and buttons in a page laid out
 * as three menus, checks the name, and keeps the join type and the emblem node. bind has to come
 * first, since the other instance methods work on the nodes it stores. A refused name goes out
 * through the tell callback and a good one into passedName, while the join type is kept in
 * joinType and drawn by showJoinType.
 */
#include "guild/GuildForm.h"

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "guild/GuildEmblem.h"
#include "guild/GuildMarkSelectPopup.h"

namespace {

constexpr float minimumLabelSize = 12;
constexpr std::string_view chosenType = "button_middle.png";
constexpr std::string_view otherType = "button_main_diable.png";

/// A typed text's field: the device's font, and its hint in the player's language.
void localField(engine::TextField* field)
{
    BaseLayer::localFontSystem(field);
    field->setPlaceholder(DataLoader::getInstance()->getLocalizedString(field->getPlaceholder(), true));
}

} // namespace

void GuildForm::bind(engine::Node* page, Tell teller)
{
    tell = std::move(teller);
    engine::Node* menu1 = page->child("menu1");
    engine::Node* menu2 = page->child("menu2");
    engine::Node* menu3 = page->child("menu3");
    inputName = menu1->child<engine::TextField>("inputPanel/inputName");
    inputDesc = menu2->child<engine::TextField>("inputPanel/inputDesc");
    for (engine::TextField* field : {inputName, inputDesc})
        localField(field);
    checkButton = menu1->child<engine::Button>("checkButton");
    checkButton->setZoomScale(-0.025f);
    BaseLayer::localFitWidthText(checkButton, "checkLabel", minimumLabelSize);
    autoJoin = menu3->child<engine::Button>("autoJoin");
    manualJoin = menu3->child<engine::Button>("manualJoin");
    autoJoin->onTap([this] {
        playButton();
        setJoinType(0);
    });
    manualJoin->onTap([this] {
        playButton();
        setJoinType(1);
    });
    selectButton = menu3->child<engine::Button>("selectButton");
    selectButton->setZoomScale(-0.025f);
    mark = menu3->child("mark");
    // A menu may lack some of these labels, so they are looked up with findChild and skipped where
    // absent.
    for (engine::Node* menu : {menu1, menu2, menu3})
        for (const char* name : {"name", "desc", "typeLabel1", "typeLabel2"})
            if (auto* text = menu->findChild<engine::Text>(name))
                BaseLayer::localText(text);
    for (engine::Node* holder : {autoJoin, manualJoin})
        BaseLayer::localText(holder, "label");
    BaseLayer::localText(selectButton, "selectLabel");
    // Called directly because setJoinType(0) would return early while joinType is still 0, and the
    // two buttons would keep the pictures of the layout.
    showJoinType();
}

bool GuildForm::checkNicknameString()
{
    const std::string name = inputName->getString();
    const int weight = AUtil::nameWeight(name);
    // A negative weight has to be tested first, since it would also count as too light. Weights 4
    // and 20 pass, 3 is too small and 21 too large.
    const char* refusal = weight < 0              ? "#NickSpecialText"
                          : weight < lightestName ? "#NickSmallText"
                          : weight > heaviestName ? "#NickLargeText"
                                                  : nullptr;
    if (refusal) {
        if (tell)
            tell(textOf(refusal));
        return false;
    }
    // A refused name returns before this and leaves passedName alone, so it can differ from what
    // the field holds now.
    passedName = name;
    return true;
}

void GuildForm::setJoinType(int type)
{
    if (type == joinType)
        return;
    joinType = type;
    showJoinType();
}

void GuildForm::showJoinType()
{
    autoJoin->loadTextureNormal(joinType == 0 ? chosenType : otherType);
    manualJoin->loadTextureNormal(joinType == 1 ? chosenType : otherType);
}

void GuildForm::showMark(int markBack, int markIcon)
{
    drawGuildEmblem(mark, markBack, markIcon);
}

void GuildForm::detachKeyboards()
{
    // The null test lets a screen call this before bind has found the fields.
    for (engine::TextField* field : {inputName, inputDesc})
        if (field && field->hasKeyboard())
            field->detachKeyboard();
}

void GuildForm::openEmblemPicker(int markBack, int markIcon, std::function<void()> selected)
{
    auto picker = GuildMarkSelectPopup::create();
    if (!picker || !MainScene::layer)
        return;
    // The picker's indexes are static, so they replace whatever an earlier choice left there, and
    // they are set before the picker joins the scene.
    GuildMarkSelectPopup::markBackIndex = markBack;
    GuildMarkSelectPopup::markIconIndex = markIcon;
    picker->selected = std::move(selected);
    MainScene::layer->addChildBase(picker, GuildMarkSelectPopup::pickerZ);
}
