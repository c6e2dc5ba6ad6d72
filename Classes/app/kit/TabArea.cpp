#include "app/kit/TabArea.h"

#include "app/MainBottomLayer.h"
#include "core/GameMaster.h"

#include <algorithm>
#include <cmath>

namespace panels {

namespace {

/// The list line above which panels centre instead of standing on the bottom edge.
constexpr float tallListLine = 900;
constexpr float bottomGap = 40;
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
    } else {
        // On its bottom edge 40 points up; where the tab area leaves room, it rises clear of the tab bar.
        const float room = line - bottomGap - panel->getContentSize().height;
        const float lift = std::clamp(MainBottomLayer::bottomBarHeight - bottomGap, 0.0f, std::max(0.0f, room));
        panel->setAnchorPoint({0.5f, 0});
        panel->setPositionY(bottomGap + lift - line);
    }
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
