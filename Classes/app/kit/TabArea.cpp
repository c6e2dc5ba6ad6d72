#include "app/kit/TabArea.h"

#include "app/MainBottomLayer.h"
#include "core/GameMaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
/// Parts of a panel whose middles lie closer than this stand on one line of it.
constexpr float oneLine = 40;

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

void spreadOverTallTabArea(engine::Node* panel)
{
    const float line = listLine();
    if (!panel || line <= tallListLine)
        return;
    // It keeps hanging from the line as laid out, and grows down to the tab bar.
    const float top = -(panel->getPositionY() + panel->getContentSize().height * (1 - panel->getAnchorPoint().y));
    const float height = panel->getContentSize().height;
    const float extra = std::floor(line - MainBottomLayer::bottomBarHeight - frameMargin - top - height);
    if (extra <= 0)
        return;
    // Its lines of content, told apart by their middles, share the room evenly between them: the top line keeps to
    // the top, the bottom one to the bottom.
    const auto middleOf = [](const engine::Node* child) { return child->getBoundingBox().center().y; };
    std::vector<float> lines;
    for (const engine::Ref<engine::Node>& child : panel->getChildren())
        lines.push_back(middleOf(child));
    std::ranges::sort(lines);
    std::vector<float> rows;
    for (const float middle : lines)
        if (rows.empty() || middle - rows.back() > oneLine)
            rows.push_back(middle);
    const float steps = static_cast<float>(std::max<std::size_t>(rows.size(), 2) - 1);
    for (const engine::Ref<engine::Node>& child : panel->getChildren()) {
        const float middle = middleOf(child);
        const auto row = std::ranges::count_if(rows, [middle](float y) { return y < middle - oneLine; });
        child->setPositionY(child->getPositionY() + std::floor(extra * static_cast<float>(row) / steps));
    }
    const float anchorShift = extra * panel->getAnchorPoint().y;
    panel->setContentSize({panel->getContentSize().width, height + extra});
    panel->setPositionY(panel->getPositionY() - extra + anchorShift);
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
