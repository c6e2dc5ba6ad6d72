/*
 * Draws a box of rewards a page at a time. Row turns a worked-out Shown into pictures and texts,
 * while Pages keeps the page, the entry count and the page size and reaches the rows only through
 * its fill and clear callbacks. Pages::bind comes before the other calls, which use the nodes it
 * finds, and fitRows before show, which divides the list by the page size. A page turn ends in
 * setPageCount, which disables the right button on the last page.
 */
#include "app/kit/RewardList.h"

#include "app/BaseLayer.h"
#include "app/kit/RewardGrant.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace rewardlist {

namespace {

constexpr float minimumDataSize = 14;
constexpr engine::Color dimmedButton{100, 100, 100, 255};
constexpr engine::Color litButton{255, 255, 255, 255};

} // namespace

void Row::bind(engine::Widget* row, std::function<void()> touched)
{
    widget = row;
    icon = row->child<engine::ImageView>("icon");
    iconEdge = icon->child<engine::ImageView>("iconEdge");
    gm = icon->findChild("gm");
    name = BaseLayer::localFontTTF(row, "name");
    desc = BaseLayer::localFontTTF(row, "desc");
    // Read before the first show, which may shrink the text; a later read would take the shrunken
    // size for the layout's.
    descFontSize = desc->getFontSize();
    timeLeft = BaseLayer::localFontTTF(row, "timeLeft");
    rewardButton = row->child<engine::Button>("rewardButton");
    rewardIcon = rewardButton->child<engine::ImageView>("rewardIcon");
    rewardValue = rewardButton->child<engine::Text>("rewardValue");
    rewardButton->onTap([touched = std::move(touched)] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touched();
    });
}

void Row::show(const Shown& shown, const Rules& rules)
{
    name->setString(shown.name);
    AUtil::fitTextCustomSizeWidth(name, minimumDataSize);
    desc->setString(shown.desc);
    // Two lines fit between the title and the time left; a longer text shrinks.
    desc->setFontSize(descFontSize);
    AUtil::fitTextCustomSizeHeight(desc, minimumDataSize);
    const auto picture = lookupText(rewardIcons, shown.icon);
    icon->loadTexture(picture ? *picture : rules.fallbackIcon);
    if (gm)
        gm->setVisible(!picture && rules.badgeOnFallback);
    rewardIcon->loadTexture(reward::pictureOf(shown.kind, shown.updateNotice));
    rewardValue->setString(reward::valueTextOf(shown.kind, shown.value, shown.updateNotice));
    BaseLayer::localFitWidthText(rewardValue, minimumDataSize);
    timeLeft->setString(GameMaster::toStringTimeLeft(shown.minutes));
    BaseLayer::localFitWidthText(timeLeft, minimumDataSize);
    rewardButton->setEnabled(!shown.spent);
    // Undoes the hiding of an emptied row, since Pages::show clears the rows before it fills them.
    setVisible(true);
}

void Pages::bind(engine::Node* within, Fill filler, Clear clearer)
{
    panel = within;
    fill = std::move(filler);
    clear = std::move(clearer);
    panelDetail = panel->child("panelDetail");
    leftButton = panelDetail->child<engine::Button>("leftButton");
    rightButton = panelDetail->child<engine::Button>("rightButton");
    for (engine::Button* button : {leftButton, rightButton})
        button->setZoomScale(-0.1f);
    // Both handlers hold this, so the Pages object must stay at its address for as long as the
    // buttons can be tapped.
    leftButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchLeft();
    });
    rightButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchRight();
    });
    introText = panelDetail->child<engine::Text>("introText");
    BaseLayer::localText(introText);
    pageText = panelDetail->child<engine::Text>("page");
    enable(leftButton, false);
}

void Pages::fitRows(float spare, float rowPitch)
{
    // With a pitch of 120, a spare of 180 gives 1.5 and so 6 rows, and 300 gives 2.5 and so 7, the
    // most there are. Exactly one pitch adds none.
    const float more = spare / rowPitch;
    size = basePageSize;
    if (more > 1 && more < 2)
        size = basePageSize + 1;
    else if (more >= 2)
        size = basePageSize + 2;
    const float extra = static_cast<float>(size - basePageSize) * rowPitch;
    // The foot and the back move from where they stand now, so a second call would shift them
    // again; call this once per bound panel.
    panelDetail->setPositionY(panelDetail->getPositionY() - extra);
    if (engine::Node* back = panel->findChild("panelBack"))
        back->setContentSize({back->getContentSize().width, back->getContentSize().height + extra});
}

void Pages::enable(engine::Button* button, bool enabled)
{
    button->setEnabled(enabled);
    button->setColor(enabled ? litButton : dimmedButton);
}

void Pages::show(int count)
{
    entries = count;
    // A shorter list may leave the page past its end.
    const int pages = std::max(1, (entries + size - 1) / size);
    // With 5 rows, 11 entries make 3 pages; if one is taken on page index 2, 10 entries make 2
    // pages and the index drops to 1. The floor of one page keeps an empty list at index 0.
    if (current >= pages) {
        current = pages - 1;
        enable(leftButton, current > 0);
    }
    for (int row = 0; row < size; ++row)
        clear(row);
    for (int row = 0; row < size; ++row) {
        const int index = current * size + row;
        if (index >= entries) {
            enable(rightButton, false);
            break;
        }
        fill(row, index);
    }
    setPageCount();
}

void Pages::settle(int count)
{
    entries = count;
    if (entries == 0) {
        for (engine::Node* node : {static_cast<engine::Node*>(pageText), static_cast<engine::Node*>(leftButton),
                                   static_cast<engine::Node*>(rightButton), static_cast<engine::Node*>(introText)})
            node->setVisible(false);
        return;
    }
    // Entries that exactly fill one page count as one page too.
    if (entries <= size)
        enable(rightButton, false);
}

void Pages::setPageCount()
{
    const int pages = (entries + size - 1) / size;
    pageText->setString(formatText("%d/%d", {current + 1, pages}));
    if (current + 1 >= pages)
        enable(rightButton, false);
}

void Pages::touchRight()
{
    ++current;
    // Both buttons are enabled before show, which may disable them again when it reaches the last
    // page or has to step back.
    enable(leftButton, true);
    enable(rightButton, true);
    show(entries);
}

void Pages::touchLeft()
{
    // A step back from the first page would ask fill for negative indexes.
    if (current == 0)
        return;
    --current;
    // An earlier page is always full.
    for (int row = 0; row < size; ++row)
        fill(row, current * size + row);
    enable(rightButton, true);
    if (current == 0)
        enable(leftButton, false);
    setPageCount();
}

} // namespace rewardlist
