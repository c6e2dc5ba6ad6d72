/*
 * Shows the outcome of a defence fight and passes the way it was closed back to the caller. The
 * layout is loaded in the constructor, init finds and styles its widgets, and dataSet then fills
 * the three texts and stores the callback, so init must have run before dataSet. The button and
 * the back key both end in close, which differs between them just by the number it hands on.
 */
#include "league/BottomDefResultPopup.h"

#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

BottomDefResultPopup* BottomDefResultPopup::layer = nullptr;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float titleMinimum = 12;
/// The popup stands in the middle of the list area below the battle.
constexpr float listMiddle = -0.5f;

} // namespace

engine::Ref<BottomDefResultPopup> BottomDefResultPopup::create()
{
    return engine::make<BottomDefResultPopup>();
}

BottomDefResultPopup::BottomDefResultPopup()
{
    layer = this;
    rootNode = engine::loadLayout("BottomDefenceRetPopup.csb");
}

BottomDefResultPopup::~BottomDefResultPopup()
{
    // A newer popup may have taken over the pointer already; clearing it then would hide that one
    // from its users.
    if (layer == this)
        layer = nullptr;
}

bool BottomDefResultPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    if (modalBack)
        modalBack->setVisible(true);
    engine::Node* popup = listNode->child("popup");
    // With the list position at 800 the popup's y becomes -0.5 * 800 = -400.
    popup->setPositionY(listMiddle * GameMaster::getInstance()->getListPos().y);
    localFitHeightText(popup->child<engine::Text>("title"), titleMinimum);
    auto* ok = popup->child<engine::Button>("okButton");
    ok->setZoomScale(pressedZoom);
    ok->onTap([this] { touchOkButton(); });
    localText(ok->child<engine::Text>("okText"));
    desc = popup->child<engine::Text>("desc");
    localFontTTF(desc);
    value = popup->child<engine::Text>("value");
    value2 = popup->child<engine::Text>("value2");
    localFontTTF(value);
    localFontTTF(value2);
    return true;
}

void BottomDefResultPopup::dataSet(const std::string& gems, const std::string& marks, const std::string& kills,
                                   std::function<void(int)> onClose)
{
    value->setString(gems);
    value2->setString(marks);
    desc->setString(kills);
    closed = std::move(onClose);
}

void BottomDefResultPopup::touchOkButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    close(closedByButton);
}

void BottomDefResultPopup::onKeyReleased(engine::Key key)
{
    // The key is compared first, so other keys never reach BackKey::take.
    if (key == engine::Key::Back && BackKey::take())
        close(closedByBack);
}

void BottomDefResultPopup::close(int how)
{
    // The callback may remove the overlay that holds this popup: keep what it needs first.
    std::function<void(int)> then = std::move(closed);
    // Leaving the parent may drop the last reference; this one keeps the object alive until the
    // callback has returned.
    engine::Ref<BottomDefResultPopup> keep(this);
    removeFromParent();
    if (then)
        then(how);
}
