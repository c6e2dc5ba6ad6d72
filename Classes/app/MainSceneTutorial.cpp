// The tutorial frame: a bright outline around a widget with a short hint in a talk box above it.

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

constexpr float frameMargin = 10;
constexpr float fadeSeconds = 0.5f;
constexpr float minimumTextSize = 14;
constexpr int opaque = 255;

} // namespace

void MainScene::Tutorial::bind(engine::Node* tutorialFrame)
{
    // Every later method tests `frame`, so a null frame turns the whole tutorial off, while a
    // missing talk box or text only drops that part.
    frame = tutorialFrame;
    if (!frame)
        return;
    talkBox = frame->getChildByName("talkBox");
    text = talkBox ? talkBox->findChild<engine::Text>("text") : nullptr;
    // Keeps how far the talk box's origin lies below the frame's top in the layout, negative when
    // above it. A frame 100 high with the box at 130 gives -30.
    if (talkBox)
        boxDistance = frame->getContentSize().height - talkBox->getPositionY();
    if (text)
        BaseLayer::localFontTTF(text);
    frame->setVisible(false);
}

void MainScene::Tutorial::dataSet(engine::Node* node, std::string_view textKey, bool autoHide, float delay)
{
    if (!node || !frame)
        return;
    // A fade left from an earlier hint would go on and hide this one, and it may already have
    // lowered the opacity.
    frame->stopAllActions();
    frame->setVisible(true);
    frame->setOpacity(opaque);
    // The frame stands centred on the widget, wherever that lies.
    const engine::Size size = node->getContentSize();
    const engine::Vec2 world = node->getTransformToWorld() * engine::Vec2{size.width / 2, size.height / 2};
    const engine::Node* frameParent = frame->getParent();
    frame->setPosition(frameParent ? frameParent->getTransformToWorld().inverse() * world : world);
    frame->setContentSize({size.width + frameMargin, size.height + frameMargin});
    if (talkBox) {
        // With a distance of -30 and a widget 60 high, the box goes to 60 + 10 + 10 + 30 = 110,
        // while the frame's top is at 70.
        talkBox->setPositionY(size.height + frameMargin + frameMargin - boxDistance);
        // The hint starts at the frame's left edge, moved in so that it stays on the screen.
        const float screenWidth = engine::Director::getInstance()->getVisibleSize().width;
        const float frameLeft = world.x - frame->getContentSize().width / 2;
        const float boxWidth = talkBox->getContentSize().width;
        // The inner max keeps the upper bound from falling below the lower one, which `std::clamp`
        // doesn't allow, when the box is wider than the screen. On a screen 640 wide, a box of 300
        // and a frame left of 500 give 330, so the box's x inside the frame is -170.
        const float left =
            std::clamp(frameLeft, frameMargin, std::max(frameMargin, screenWidth - frameMargin - boxWidth));
        talkBox->setPositionX(left - frameLeft);
    }
    if (text) {
        text->setString(textOf(textKey));
        AUtil::fitTextCustomSizeHeight(text, minimumTextSize);
    }
    if (autoHide)
        frame->runAction(
            engine::act::sequence({engine::act::delay(delay), engine::act::fadeOut(fadeSeconds), engine::act::hide()}));
}

void MainScene::Tutorial::hide()
{
    if (!frame)
        return;
    frame->stopAllActions();
    frame->setVisible(false);
}

bool MainScene::Tutorial::isVisible() const
{
    return frame && frame->isVisible();
}

void MainScene::hideTutorial()
{
    if (tutorial.isVisible())
        tutorial.hide();
}
