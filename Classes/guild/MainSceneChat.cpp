/*
 * Joins the main scene to the chat: it registers the chat screen for the top menu, takes in the
 * chat server's answer to a connection and hides, shows or drops the chat from outside. On success
 * ioConnected stores the guild summary, the user counts and the old messages before it opens the
 * screen. The functions that touch an open chat do nothing when there is none.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "guild/BottomChatPopup.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

void installChatScreens()
{
    MainScene::topMenuScreens[MainScene::topMenuChat] = [] {
        return engine::Ref<engine::Node>(BottomChatPopup::create());
    };
}

void MainScene::ioConnected(const Json& packet)
{
    if (packet["ret"].int_value() == 1) {
        guildSummary.guid = packet["guid"].int_value();
        guildSummary.grade = packet["grade"].int_value();
        BottomChatPopup::user_count = {packet["count"].int_value(), packet["g_count"].int_value()};
        BottomChatPopup::user_max_count = {packet["max_count"].int_value(), packet["g_max_count"].int_value()};
        BottomChatPopup::oldGuildChatMsg = packet["arrTalk"].array_items();
        BottomChatPopup::oldCountryChatMsg = packet["arrCountryTalk"].array_items();
        chatEntry = packet;
        chatServerIndex = UserDataManager::getInstance()->serverIndex.get();
        // Opened last, so that the screen finds the counts, old messages and entry packet of this
        // connection already stored.
        touchTopMenuHandler(topMenuChat);
        removeLoadingPopup();
        return;
    }
    removeLoadingPopup();
    // The update question comes before the ban message when a reply carries both; a refusal with
    // neither only removes the loading popup.
    if (packet["version_c"].int_value() == 1)
        askForcedQuit(textOf("#UpdateRequireQ"), true);
    else if (packet["ban"].int_value() == 1)
        tellMessage(textOf("#BlockUser"));
}

void MainScene::showChatNew(bool shown)
{
    if (engine::Node* mark = topRNode->getChildByPath("chatButton/chatNew"))
        mark->setVisible(shown);
}

void MainScene::resetChat()
{
    if (BottomChatPopup::layer)
        BottomChatPopup::layer->reSet();
}

// Returns true only if a visible chat was hidden by this call, so a caller can tell whether there
// was anything to hide.
bool MainScene::hideChat()
{
    if (!BottomChatPopup::layer || !BottomChatPopup::layer->isVisible())
        return false;
    BottomChatPopup::layer->setVisible(false);
    return true;
}

void MainScene::showChat()
{
    if (BottomChatPopup::layer)
        BottomChatPopup::layer->setVisible(true);
}

// Clears the guild id, building levels and bonuses together, so no benefit of the old guild stays
// in the summary, then closes the chat connection.
void MainScene::leftGuild()
{
    guildSummary.guid = 0;
    for (AValue<int>& level : guildSummary.buildingLevels)
        level.set(0);
    guildSummary.buildingBonus.fill(0);
    ANetManager::getInstance()->sioClose();
    if (!chatPopups.empty())
        chatPopups.front()->removeFromParent();
    chatPopups.clear();
}

void MainScene::dropChat()
{
    chatPopups.clear();
}
