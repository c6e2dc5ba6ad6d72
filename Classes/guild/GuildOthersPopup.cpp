/*
 * Serves the menu of further guild actions: it edits the intro and the notice, lets the player
 * leave the guild, and opens the other screens. init gives every button a tag, and
 * touchOthersButton either handles that tag itself or calls the factory stored under it in
 * screens. dataSet locks buttons by the player's grade. Edits and leaving are server requests
 * whose callbacks go through the static layer, since the menu may be closed by then; a successful
 * edit has the lobby load the guild again.
 */
#include "guild/GuildOthersPopup.h"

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

namespace {

constexpr float minimumLabelSize = 12;
constexpr float messageHeight = 350;
constexpr int screenZ = 10000;
/// Grades 1 and 2 write the notice and see the bars; only the master changes the settings.
constexpr int noticeGrade = 2;

// Without a main scene the grade is 0, which falls outside the officer range, so the notice and
// ban buttons are locked.
int myGrade()
{
    return MainScene::layer ? MainScene::layer->guildSummary.grade : 0;
}

} // namespace

std::array<std::function<engine::Ref<engine::Node>()>, GuildOthersPopup::buttonCount> GuildOthersPopup::screens;
GuildOthersPopup* GuildOthersPopup::layer = nullptr;

engine::Ref<GuildOthersPopup> GuildOthersPopup::create()
{
    return engine::make<GuildOthersPopup>();
}

GuildOthersPopup::GuildOthersPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildOthersPopup::~GuildOthersPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool GuildOthersPopup::init()
{
    if (!initPanel(false))
        return false;
    guildrows::bindClose(this, scrollNode);
    localText(scrollNode->child("titlePanel"), "label1");
    localFitHeightText(scrollView->child("titleBack"), "title", minimumLabelSize);
    for (int n = 1; n <= buttonCount; ++n) {
        auto* button = scrollView->child<engine::Button>("button" + std::to_string(n));
        // Names count from 1 and tags from 0, so "button1" has tag 0. The same number is the
        // position in buttons and in screens, so all three must keep one order.
        button->setTag(n - 1);
        button->onTap([this, tag = n - 1] {
            playButton();
            touchOthersButton(tag);
        });
        localFitWidthText(button, "name", minimumLabelSize);
        buttons[static_cast<std::size_t>(n - 1)] = button;
    }
    introBack = listNode->child("introBack");
    noticsBack = listNode->child("noticsBack");
    introInput = introBack->child<engine::TextField>("introInputPanel/introInput");
    noticsInput = noticsBack->child<engine::TextField>("noticsInputPanel/noticsInput");
    for (engine::TextField* field : {introInput, noticsInput})
        localFontSystem(field);
    introPanel.bind(this, introBack, introInput);
    noticsPanel.bind(this, noticsBack, noticsInput);
    auto* introButton = introBack->child<engine::Button>("introButton");
    introButton->setZoomScale(-0.025f);
    localFitWidthText(introButton, "introLabel", minimumLabelSize);
    introButton->onTap([this] {
        playButton();
        touchIntroEndButton();
    });
    auto* noticsButton = noticsBack->child<engine::Button>("noticsButton");
    noticsButton->setZoomScale(-0.025f);
    localFitWidthText(noticsButton, "noticsLabel", minimumLabelSize);
    noticsButton->onTap([this] {
        playButton();
        touchNoticsEndButton();
    });
    // Both input boxes start hidden; touchOthersButton shows one of them at a time.
    introBack->setVisible(false);
    noticsBack->setVisible(false);
    if (modalBack)
        modalBack->setVisible(true);
    // Has to follow the loop above, because dataSet reaches the buttons through the array filled
    // there.
    dataSet();
    return true;
}

void GuildOthersPopup::dataSet()
{
    const int grade = myGrade();
    const auto lock = [this](Tag tag, bool enabled, bool lockShown) {
        engine::Button* button = buttons[tag];
        button->setEnabled(enabled);
        // The lock picture is optional: a button without one is still enabled or disabled.
        if (engine::Node* mark = button->findChild("lock"))
            mark->setVisible(lockShown);
    };
    const bool master = grade == GuildSummary::masterGrade;
    // The lower bound keeps grade 0 out: 1 and 2 pass, 0 and 3 do not.
    const bool officer = grade >= 1 && grade <= noticeGrade;
    lock(tagSettings, master, !master);
    lock(tagNotice, officer, !officer);
    lock(tagBans, officer, !officer);
}

void GuildOthersPopup::onExit()
{
    MainBottomLayer::onExit();
    // A field that still holds the keyboard must let go of it here, or the keyboard would stay
    // attached to an input that is leaving the screen.
    for (engine::TextField* field : {introInput, noticsInput})
        if (field->hasKeyboard())
            field->detachKeyboard();
    // The lobby may have hidden its body while this menu was open, and counts on the leaving
    // screen to show it again.
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->showPanel();
}

void GuildOthersPopup::touchOthersButton(int tag)
{
    switch (tag) {
    case tagIntro:
        // The other box is hidden first, so the two inputs never stand over each other.
        noticsBack->setVisible(false);
        introInput->setString(MainScene::layer ? MainScene::layer->guildSummary.intro : "");
        introBack->setVisible(true);
        introInput->attachKeyboard();
        return;
    case tagNotice:
        introBack->setVisible(false);
        noticsBack->setVisible(true);
        noticsInput->attachKeyboard();
        return;
    case tagLeave:
        introBack->setVisible(false);
        noticsBack->setVisible(false);
        // The question only asks; the request goes out on a yes, and only if a menu is still open
        // when the answer comes.
        popupBottomModal(modalQuestion, messageHeight, textOf("#GuildLeaveQuestion"), {}, [](int answer) {
            if (answer == answerYes && layer)
                layer->leave();
        });
        return;
    default: break;
    }
    const auto& make = screens[static_cast<std::size_t>(tag)];
    // A button whose factory is empty does nothing, and the return comes before the input boxes
    // are closed.
    if (!make)
        return;
    introBack->setVisible(false);
    noticsBack->setVisible(false);
    // The menu hides itself only once a screen really exists; a null result leaves it visible. The
    // new screen is added to listNode because scrollNode has just been hidden and would hide its
    // children too.
    if (engine::Ref<engine::Node> screen = make()) {
        scrollNode->setVisible(false);
        listNode->addChild(screen, screenZ);
    }
}

void GuildOthersPopup::touchIntroEndButton()
{
    introBack->setVisible(false);
    requestWithIndicator(listNode, introRequest, {{"intro", introInput->getString()}},
                         [](int, bool ok, const engine::ValueMap&) {
                             if (!layer || !ok)
                                 return;
                             layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModSucc"), {}, {});
                             // The new text is not written into the local guild state here; the
                             // reload fetches that state from the server, and the intro box is
                             // filled from it when next opened.
                             GuildLobbyPopup::reloadGuildInfo({});
                         });
}

void GuildOthersPopup::touchNoticsEndButton()
{
    noticsBack->setVisible(false);
    requestWithIndicator(listNode, changeRequest, {{"notics", noticsInput->getString()}},
                         [](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer || !ok)
                                 return;
                             // A refused notice must not read as saved.
                             if (intOf(reply, "ret") == 0) {
                                 layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
                                 return;
                             }
                             layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModSucc"), {}, {});
                             GuildLobbyPopup::reloadGuildInfo({});
                         });
}

void GuildOthersPopup::leave()
{
    requestWithIndicator(listNode, leaveRequest, {{"permanent", 1}}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer || !ok)
            return;
        // On a refusal the code returns before leftGuild, so the player stays a member on this
        // side too.
        if (intOf(reply, "ret") == 0) {
            layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
            return;
        }
        // The player is out as soon as the server says so, whatever becomes of the message.
        if (MainScene::layer)
            MainScene::layer->leftGuild();
        // The lobby is removed from the message's callback rather than at once. It is looked up
        // again at that point because it may have closed in the meantime.
        layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildLeave"), {}, [](int) {
            if (GuildLobbyPopup::layer)
                GuildLobbyPopup::layer->removeFromParent();
        });
    });
}
