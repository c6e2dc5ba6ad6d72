#include "app/kit/TabArea.h"

#include "app/MainBottomLayer.h"
#include "core/GameMaster.h"

#include <algorithm>
#include <cmath>

namespace panels {

namespace {

/// The list line above which panels centre instead of standing on the bottom edge.
constexpr float tallListLine = 900;
/// The least a panel shrinks to on a short screen, below which its type would read too small.
constexpr float smallestPanelScale = 0.8f;
/// The screens' lists are laid out from the middle of the design width.
constexpr float halfWidth = 375;
/// A frame stops this far above the tab bar.
constexpr float frameMargin = 6;

float listLine()
{
    return GameMaster::getInstance()->getListPos().y;
}

} // namespace

void placeDetailsPanel(engine::Node* panel)
{
    const float line = listLine();
    if (line > tallListLine) {
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPositionY(-0.5f * line);
        return;
    }
    // It stands on the tip line over the tab bar. Where the tab area is lower than the panel, it comes down over the
    // tip line, which the dim covers anyway, and then shrinks to the room left rather than cover the tabs or the line.
    const float height = panel->getContentSize().height;
    const float tabBar = MainBottomLayer::bottomBarHeight - MainBottomLayer::tipBarHeight;
    const float room = line - tabBar - frameMargin;
    const float scale = height > room && height > 0 ? std::max(room / height, smallestPanelScale) : 1.0f;
    const float bottom = std::clamp(line - frameMargin - height * scale, tabBar, MainBottomLayer::bottomBarHeight);
    panel->setAnchorPoint({0.5f, 0});
    panel->setScale(scale);
    panel->setPositionY(bottom - line);
}

void centreOnTallTabArea(engine::Node* panel)
{
    const float line = listLine();
    if (!panel || line <= tallListLine)
        return;
    const float room = line - MainBottomLayer::bottomBarHeight;
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPositionY(std::floor(-0.5f * room));
}

void coverTabArea(engine::Node* modalBack, float heightShare)
{
    if (!modalBack)
        return;
    const float line = listLine();
    modalBack->setContentSize({modalBack->getContentSize().width, heightShare * line});
    modalBack->setPosition(-halfWidth, -line);
    modalBack->setVisible(true);
}

void fitTabArea(engine::Node* back)
{
    if (back)
        back->setContentSize(
            {back->getContentSize().width, listLine() + back->getPositionY() - MainBottomLayer::bottomBarHeight});
}

void reachTabBar(engine::Node* frame, float top)
{
    if (!frame)
        return;
    const float height = listLine() + top - MainBottomLayer::bottomBarHeight;
    frame->setContentSize({frame->getContentSize().width, height - frameMargin});
}

float footOf(const engine::Node* node)
{
    return node->getPositionY() - node->getAnchorPoint().y * node->getContentSize().height * node->getScaleY();
}

void shortenKeepingTop(engine::Node* node, float by, bool parentShrank)
{
    const engine::Size size = node->getContentSize();
    const float anchor = node->getAnchorPoint().y;
    const float top = node->getPositionY() + (1 - anchor) * size.height - (parentShrank ? by : 0);
    node->setContentSize({size.width, size.height - by});
    node->setPositionY(top - (1 - anchor) * (size.height - by));
}

} // namespace panels
