#include "app/kit/TabArea.h"

#include "app/MainBottomLayer.h"
#include "core/GameMaster.h"

#include <algorithm>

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

} // namespace panels
