/*
 * Lets the player pick a guild emblem by lighting one background and one icon button. The choice
 * lives in the static markBackIndex and markIconIndex, which each new pick changes at once, so the
 * opener and the picker share one state. onEnterFinished notes the values it finds;
 * touchSelectButton leaves the changed ones in place and calls the opener back, while the back key
 * writes the noted ones back before closing.
 */
#include "guild/GuildMarkSelectPopup.h"

#include "app/MainBottomLayer.h"
#include "app/kit/PortraitCell.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace {

constexpr float minimumLabelSize = 12;
constexpr engine::Color unchosen{77, 77, 77, 255};
constexpr engine::Color chosen{255, 255, 255, 255};

/// Greys the old choice, lights the new one and keeps it.
template <std::size_t N>
void choose(std::array<engine::Button*, N>& buttons, int& index, int tag)
{
    // A tap on the current choice or a tag outside the array changes nothing. N follows the array
    // passed in, so backs take tags 0 to 3 and icons 0 to 44.
    if (tag == index || tag < 0 || tag >= static_cast<int>(N))
        return;
    // The old button is greyed while index still names it; setting index first would lose track of
    // it.
    buttons[static_cast<std::size_t>(index)]->setColor(unchosen);
    buttons[static_cast<std::size_t>(tag)]->setColor(chosen);
    index = tag;
}

} // namespace

GuildMarkSelectPopup* GuildMarkSelectPopup::layer = nullptr;
int GuildMarkSelectPopup::markBackIndex = 0;
int GuildMarkSelectPopup::markIconIndex = 0;

engine::Ref<GuildMarkSelectPopup> GuildMarkSelectPopup::create()
{
    return engine::make<GuildMarkSelectPopup>();
}

GuildMarkSelectPopup::GuildMarkSelectPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildMarkSelectPopup::~GuildMarkSelectPopup()
{
    // A newer picker may have taken over layer in its constructor, and its pointer must survive
    // the end of this one.
    if (layer == this)
        layer = nullptr;
}

bool GuildMarkSelectPopup::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    engine::Node* popup = rootNode->child("popup");
    showPanelWhole(popup, rootNode->child("modalBack"));
    for (std::size_t i = 0; i < backs.size(); ++i) {
        // The layout counts from 1 and the tags from 0, so back1 passes 0.
        engine::Button* button = popup->child<engine::Button>("back" + std::to_string(i + 1));
        button->setTag(static_cast<int>(i));
        button->onTap([this, tag = static_cast<int>(i)] {
            playButton();
            touchMarkBack(tag);
        });
        backs[i] = button;
    }
    engine::Node* list = popup->child("scrollView");
    for (std::size_t i = 0; i < icons.size(); ++i) {
        engine::Button* button = list->child<engine::Button>("mark" + std::to_string(i + 1));
        button->setTag(static_cast<int>(i));
        button->onTap([this, tag = static_cast<int>(i)] {
            playButton();
            touchMarkIcon(tag);
        });
        icons[i] = button;
    }
    auto* select = popup->child<engine::Button>("selectButton");
    select->setZoomScale(-0.05f);
    select->onTap([this] { touchSelectButton(); });
    localFitWidthText(select, "selectLabel", minimumLabelSize);
    localFitWidthText(popup->child("selectBack"), "backLabel", minimumLabelSize);
    localFitWidthText(popup->child("markBack"), "markLabel", minimumLabelSize);
    return true;
}

void GuildMarkSelectPopup::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    openedBack = markBackIndex;
    openedIcon = markIconIndex;
    for (engine::Button* button : backs)
        button->setColor(unchosen);
    for (engine::Button* button : icons)
        button->setColor(unchosen);
    // The clamp keeps the lookup inside the arrays: an icon index of 50 would light position 44,
    // the last one.
    backs[static_cast<std::size_t>(std::clamp(markBackIndex, 0, 3))]->setColor(chosen);
    icons[static_cast<std::size_t>(std::clamp(markIconIndex, 0, 44))]->setColor(chosen);
}

void GuildMarkSelectPopup::touchMarkBack(int tag)
{
    choose(backs, markBackIndex, tag);
}

void GuildMarkSelectPopup::touchMarkIcon(int tag)
{
    choose(icons, markIconIndex, tag);
}

void GuildMarkSelectPopup::touchSelectButton()
{
    playButton();
    // The callback runs before removeFromParent, which can release the picker and selected with
    // it.
    if (selected)
        selected();
    removeFromParent();
}

void GuildMarkSelectPopup::onKeyReleased(engine::Key key)
{
    if (key != engine::Key::Back || !BackKey::take())
        return;
    // Leaving without "select" keeps the emblem the opener shows, so the next request sends that one.
    markBackIndex = openedBack;
    markIconIndex = openedIcon;
    removeFromParent();
}
