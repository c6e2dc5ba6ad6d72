/*
 * Lets the player pick a text language, stores the choice, writes the player's files and restarts
 * the game at the title. The layout's buttons and languageCodes are matched by position alone, so
 * a change to one needs the same change to the other.
 */
#include "social/OptionLanguageSetPopup.h"

#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "social/AccountScreens.h"
#include "social/GameRestart.h"
#include "state/UserDataManager.h"

namespace {

constexpr float closeZoom = -0.1f;

} // namespace

OptionLanguageSetPopup* OptionLanguageSetPopup::layer = nullptr;

engine::Ref<OptionLanguageSetPopup> OptionLanguageSetPopup::create()
{
    return engine::make<OptionLanguageSetPopup>();
}

OptionLanguageSetPopup::OptionLanguageSetPopup()
{
    layer = this;
    rootNode = engine::loadLayout("OptionLanguageSetPopup.csb");
}

// Clears the pointer only if it is still this popup's, so that one opened in the meantime keeps
// its own.
OptionLanguageSetPopup::~OptionLanguageSetPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool OptionLanguageSetPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    auto* closeButton = popup->child<engine::Button>("closeButton");
    closeButton->setZoomScale(closeZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    centrePopup(popup, modalBack);
    const int current = DataLoader::getInstance()->language;
    // Buttons count from one and codes from zero: langButton4 has index 3 and stands for code 19.
    // The layout needs a button for each code.
    for (std::size_t index = 0; index < languageCodes.size(); ++index) {
        auto* button = popup->child<engine::Button>("langButton" + std::to_string(index + 1));
        button->setUserData(static_cast<std::int64_t>(index));
        button->setZoomScale(closeZoom);
        button->onTap([this, index] { touchLangButton(static_cast<int>(index)); });
        // Its own name in its own script, in the bold face: glyphs the face lacks come from a face that has them.
        localFontTTF(button, "label");
        // Choosing the language in use would only restart the game.
        button->setEnabled(languageCodes[index] != current);
    }
    localText(popup, "title");
    localText(closeButton, "closeText");
    return true;
}

void OptionLanguageSetPopup::touchLangButton(int index)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // The buttons made in init pass only valid indexes; the test covers other callers of this
    // public method, for whom a bad index changes nothing.
    if (index < 0 || index >= static_cast<int>(languageCodes.size()))
        return;
    UserDataManager* user = UserDataManager::getInstance();
    // The language is set before the files are written, and the restart comes last; saving first
    // would write the old choice.
    user->setLocalLanguage(languageCodes[static_cast<std::size_t>(index)]);
    // Written at once: the title reads these files straight after the restart.
    user->saveSettingFile(false);
    user->saveGangsterInfo(false, true, false);
    user->saveUserInfo(true, true, false);
    restartAtTitle(RestartKind::Ordinary);
}

void OptionLanguageSetPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
