/*
 * Runs the form that founds the player's guild anew, in three exchanges with the server. Opening
 * the screen fills the form, locks its buttons and asks whether the reorganization is allowed. The
 * name check then has to set the form's confirmed flag before the complete button sends anything.
 * A successful completion updates the guild summary and the skull count held by the main scene,
 * then closes the lobby when the message is answered. Replies look up the screen and the guild
 * state afresh, as either may be gone by then.
 */
#include "guild/GuildReorganizationPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/PortraitCell.h"
#include "core/plain/Format.h"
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

// Points into the main scene's own summary, so writing through it changes the state other screens
// read. It is null without a main scene and is fetched again in each reply instead of being kept.
GuildSummary* guildState()
{
    return MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
}

} // namespace

GuildReorganizationPopup* GuildReorganizationPopup::layer = nullptr;

engine::Ref<GuildReorganizationPopup> GuildReorganizationPopup::create()
{
    return engine::make<GuildReorganizationPopup>();
}

GuildReorganizationPopup::GuildReorganizationPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildReorganizationPopup::~GuildReorganizationPopup()
{
    // Leaves the pointer alone when a newer screen has already taken it.
    if (layer == this)
        layer = nullptr;
}

bool GuildReorganizationPopup::init()
{
    // This panel has no list, so no template row is asked for.
    if (!initPanel(false))
        return false;
    guildrows::bindClose(this, scrollNode);
    countValue = scrollNode->child<engine::Text>("countValue");
    localFontTTF(countValue);
    // Hidden until the server has sent the numbers to show.
    countValue->setVisible(false);
    for (const char* name : {"titlePanel", "titlePanel_0"})
        localFitHeightText(scrollNode->child(name), "label1", minimumLabelSize);
    engine::Node* page = scrollView->child("page1");
    form.bind(page, [this](const std::string& text) { tell(text); });
    form.checkButton->onTap([this] { touchCheckButton(); });
    form.selectButton->onTap([this] { touchSelectButton(); });
    completeButton = page->child<engine::Button>("completeButton");
    completeButton->setZoomScale(-0.1f);
    localFitWidthText(completeButton, "completeLabel", minimumLabelSize);
    completeButton->onTap([this] { touchCompleteButton(); });
    localFitWidthText(page, "info", minimumLabelSize);
    if (modalBack)
        modalBack->setVisible(true);
    // Comes last, since it locks the complete button and fills the form that were set up above.
    dataSet();
    return true;
}

void GuildReorganizationPopup::onExit()
{
    MainBottomLayer::onExit();
    form.detachKeyboards();
    if (GuildOthersPopup::layer)
        GuildOthersPopup::layer->getScrollNode()->setVisible(true);
}

// Switches the check, emblem and complete buttons together; the text fields are not touched.
void GuildReorganizationPopup::lock(bool locked)
{
    for (engine::Button* button : {form.checkButton, form.selectButton, completeButton})
        button->setEnabled(!locked);
}

void GuildReorganizationPopup::dataSet()
{
    const GuildSummary* guild = guildState();
    if (!guild)
        return;
    form.setJoinType(guild->info.joinType);
    // The form starts from the guild's emblem, an unknown part read as the first; the guild keeps its own.
    stGuildInfo shown = guild->info;
    shown.clampEmblem();
    markBack = shown.markBack;
    markIcon = shown.markIcon;
    form.showMark(markBack, markIcon);
    // Locked before the request goes out, so the buttons cannot be used while the answer is
    // pending. A failed request leaves them locked and the count hidden.
    lock(true);
    requestWithIndicator(listNode, allowedRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer || !ok)
            return;
        // With a reorg_cnt of 1 and a reorg_max_cnt of 3 this reads 1/3.
        layer->countValue->setString(formatText("%d/%d", {intOf(reply, "reorg_cnt"), intOf(reply, "reorg_max_cnt")}));
        layer->countValue->setVisible(true);
        const GuildSummary* state = guildState();
        // Both the server's consent and the price are needed, and the skulls are those held when
        // the reply arrives. A player with 999,999 stays locked out, one with exactly 1,000,000
        // gets in. The count is shown either way.
        if (intOf(reply, "ret") == 1 && state && state->skull.get() >= price)
            layer->lock(false);
    });
}

void GuildReorganizationPopup::tell(const std::string& text, ModalCallback then)
{
    popupBottomModal(modalMessage, messageHeight, text, {}, std::move(then));
}

// Takes the choice from the picker's static fields. It changes this form alone; the server learns
// of it in touchCompleteButton.
void GuildReorganizationPopup::reloadMark()
{
    markBack = GuildMarkSelectPopup::markBackIndex;
    markIcon = GuildMarkSelectPopup::markIconIndex;
    form.showMark(markBack, markIcon);
}

void GuildReorganizationPopup::touchSelectButton()
{
    playButton();
    // The picker opens on the emblem now in the form. Its callback goes through layer in case this
    // screen has closed meanwhile.
    GuildForm::openEmblemPicker(markBack, markIcon, [] {
        if (layer)
            layer->reloadMark();
    });
}

void GuildReorganizationPopup::touchCheckButton()
{
    form.inputName->detachKeyboard();
    playButton();
    // A name that breaks the local rule is not sent to the server.
    if (!checkNicknameString() || !MainScene::layer)
        return;
    // The name check waits behind the whole screen's indicator, as founding's does.
    if (auto indicator = FullLoadingPopup::create()) {
        indicator->dataSet({}, {});
        MainScene::layer->addChildBase(indicator, FullLoadingPopup::sceneZ);
        // The tag is how the reply finds the indicator again, since no pointer to it is kept.
        indicator->setTag(loadingTag);
    }
    sendRequest(nameFreeRequest, {{"gname", form.inputName->getString()}},
                [](int, bool ok, const engine::ValueMap& reply) {
                    // Done before the checks below, so that the indicator also goes away when the
                    // request failed or this screen has closed. Otherwise it would stay over the
                    // whole main scene.
                    if (MainScene::layer)
                        MainScene::layer->removeChildByTag(loadingTag);
                    if (!layer || !ok)
                        return;
                    const bool free = intOf(reply, "ret") == 1;
                    // Opens the way for touchCompleteButton. A taken name leaves the flag as it
                    // was.
                    if (free)
                        layer->form.confirmed = true;
                    layer->tell(textOf(free ? "#GuildNameOK" : "#GuildNameFail"));
                });
}

void GuildReorganizationPopup::touchCompleteButton()
{
    playButton();
    form.detachKeyboards();
    // Without a confirmed name the player is told to check it first and no request is made.
    if (!form.confirmed) {
        tell(textOf("#NickFirstCheck"));
        return;
    }
    // The name comes from the form's passedName, not from the text field as the description does.
    engine::ValueMap body{{"joinType", form.getJoinType()},
                          {"gdesc", form.inputDesc->getString()},
                          {"markBack", markBack},
                          {"markIcon", markIcon},
                          {"gname", form.passedName}};
    requestWithIndicator(listNode, refoundRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer || !ok)
            return;
        // A refusal is reported and leaves the guild summary and the skulls as they were.
        if (intOf(reply, "ret") == 0) {
            layer->tell(textOf("#GuildReorgFail"));
            return;
        }
        // The player leads the new guild, which has an id of its own, so both are updated before
        // the message appears.
        if (GuildSummary* guild = guildState()) {
            guild->grade = GuildSummary::masterGrade;
            guild->guid = intOf(reply, "guid");
        }
        // The new balance is the server's figure; the price is not subtracted here.
        if (MainScene::layer)
            MainScene::layer->dataSetSkull(int64Of(reply, "skull"));
        // The lobby is removed in the message's callback, so the player sees the result first. It
        // may already be gone by then, hence the check.
        layer->tell(textOf("#GuildReorgOK"), [](int) {
            if (GuildLobbyPopup::layer)
                GuildLobbyPopup::layer->removeFromParent();
        });
    });
}
