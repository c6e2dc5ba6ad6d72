/*
 * Runs two notice popups: one shows a title and text that came with the login, the other a fixed
 * run of labels from its layout. Each loads its layout in the constructor and wires its widgets in
 * init, which gives up when the layout's nodes are not there. Each class keeps its newest popup in
 * a static `layer`. The fixed notice also hides the content of the option popup while it stands
 * and brings it back as it leaves.
 */
#include "social/NoticePopups.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "social/TopOptionPopup.h"
#include "state/UserDataManager.h"

namespace {

constexpr float closeZoom = -0.1f;
constexpr float minimumTextSize = 12;
/// The server notice stands over everything on the main scene but the waiting indicator.
constexpr int noticeZ = 9999;
/// The list ends this far above the bottom of the panel.
constexpr float listMargin = 10;

} // namespace

void MainScene::showNoticsPopup()
{
    if (auto popup = FullNoticsPopup::create())
        addChildBase(popup, noticeZ);
}

// ---- The server notice ---------------------------------------------------------------------------------------------

FullNoticsPopup* FullNoticsPopup::layer = nullptr;

engine::Ref<FullNoticsPopup> FullNoticsPopup::create()
{
    return engine::make<FullNoticsPopup>();
}

FullNoticsPopup::FullNoticsPopup()
{
    layer = this;
    rootNode = engine::loadLayout("FullNoticsPopup.csb");
}

FullNoticsPopup::~FullNoticsPopup()
{
    // A newer popup may have been made before this one goes; its pointer must then stay.
    if (layer == this)
        layer = nullptr;
}

bool FullNoticsPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = rootNode->child("popup");
    showPanelWhole(popup, rootNode->child("dimmer"));
    localText(popup->child("titleBack"), "title");
    listView = popup->child<engine::ListView>("listView");
    listView->setClippingEnabled(true);
    auto* okButton = popup->child<engine::Button>("okButton");
    okButton->setZoomScale(closeZoom);
    okButton->onTap([this] { touchCloseButton(); });
    localText(okButton, "okText");
    // Numbers without a label are counted in total, not in a row, so the numbering may have gaps
    // and the search still ends early.
    int missing = 0;
    for (int number = firstFixedLabel; number <= lastFixedLabel && missing < missingLimit; ++number) {
        if (auto* label = listView->findChild<engine::Text>("label" + std::to_string(number)))
            localText(label);
        else
            ++missing;
    }
    // Comes after the labels, so that the refresh at its end works with their final texts.
    dataSet();
    return true;
}

void FullNoticsPopup::dataSet()
{
    const auto& login = UserDataManager::getInstance()->login;
    auto* title = listView->findChild<engine::Text>("listTitle");
    auto* desc = listView->findChild<engine::Text>("listDesc");
    if (title) {
        // The title decides for both: without one the description goes too, even if it has text.
        // The title is a key to look up, while the description is shown as it came.
        if (!login.listTitle.empty()) {
            title->setString(DataLoader::getInstance()->getLocalizedString(login.listTitle, false));
            localFontTTF(title);
            if (desc) {
                desc->setString(login.listDesc);
                // The height must be set before the text is fitted to it. A listHeight of 300
                // keeps the width and makes the box 300 high; 0 or less leaves the layout's
                // height.
                if (login.listHeight > 0)
                    desc->setContentSize({desc->getContentSize().width, static_cast<float>(login.listHeight)});
                localFitHeightText(desc, minimumTextSize);
            }
        } else {
            // Removed and not just hidden, so that neither remains an item of the list.
            listView->removeChild(title);
            if (desc)
                listView->removeChild(desc);
        }
    }
    listView->refresh();
}

void FullNoticsPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // Stays the last step, since the parent may hold the last reference to this popup.
    removeFromParent();
}

void FullNoticsPopup::onKeyReleased(engine::Key key)
{
    // The order matters: BackKey::take() is asked only for the Back key, so other keys do not use
    // it up.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}

// ---- The fixed notice ----------------------------------------------------------------------------------------------

TopNoticsPopup* TopNoticsPopup::layer = nullptr;

engine::Ref<TopNoticsPopup> TopNoticsPopup::create()
{
    return engine::make<TopNoticsPopup>();
}

TopNoticsPopup::TopNoticsPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopNoticsPopup.csb");
}

TopNoticsPopup::~TopNoticsPopup()
{
    // The same guard as in the server notice: only the popup that `layer` points at clears it.
    if (layer == this)
        layer = nullptr;
}

bool TopNoticsPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    auto* closeButton = scrollNode->child<engine::Button>("closeButton");
    closeButton->setZoomScale(closeZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    localText(scrollNode, "title");
    listView = scrollNode->child<engine::ListView>("listView");
    listView->setClippingEnabled(true);
    // Adds up the y of the list position, the scroll node and the list: 100, 700 and -60 less the
    // margin of 10 give a height of 730.
    const float height =
        GameMaster::getInstance()->getListPos().y + scrollNode->getPositionY() + listView->getPositionY() - listMargin;
    const engine::Size size{listView->getContentSize().width, height};
    listView->setContentSize(size);
    listView->setInnerContainerSize(size);
    if (modalBack)
        modalBack->setVisible(true);
    // Done only after the checks above, so a failed init does not leave the option popup hidden.
    // onExitStarted is the counterpart.
    if (TopOptionPopup::layer)
        TopOptionPopup::layer->showContent(false);
    // These labels must be numbered from 1 without gaps, as the first missing one ends the loop.
    for (int number = 1; number <= lastLabel; ++number) {
        auto* label = listView->findChild<engine::Text>("label" + std::to_string(number));
        if (!label)
            break;
        localFitHeightText(label, minimumTextSize);
    }
    listView->refresh();
    return true;
}

void TopNoticsPopup::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    // Undoes the hiding however the popup is taken away. The pointer is asked again because the
    // option popup may have gone meanwhile.
    if (TopOptionPopup::layer)
        TopOptionPopup::layer->showContent(true);
}

void TopNoticsPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
