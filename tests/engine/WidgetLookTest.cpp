#include "engine/files/Files.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr int side = 200;
constexpr Color red = Color::hex(0xe5484d);

/// A running scene and a folder with one plain red picture, "red.png".
struct LookStage {
    test::TemporaryFolder folder;
    Ref<Scene> scene = make<Scene>();

    LookStage()
    {
        EXPECT_TRUE(surface::ensureContext());
        files::setAssetFolder(folder.path());
        RenderTexture picture(40, 40);
        picture.clear(red);
        EXPECT_TRUE(picture.saveToFile(folder.path() / "red.png"));
        SpriteFrameCache::getInstance()->clear();
        Director::getInstance()->reset();
        Director::getInstance()->replaceScene(scene);
        Director::getInstance()->step(0);
    }

    ~LookStage() { Director::getInstance()->reset(); }

    /// The node drawn alone into a square picture, as rows from the top.
    static std::vector<Color> draw(Node* node)
    {
        RenderTexture target(side, side);
        target.clear();
        target.drawNode(node);
        return target.readPixels();
    }

    static Color at(const std::vector<Color>& pixels, int x, int y) { return pixels[(side - 1 - y) * side + x]; }
};

} // namespace

TEST(WidgetLook, PressedButtonGrowsAboutItsCentre)
{
    LookStage stage;
    auto button = make<Button>("red.png");
    button->setContentSize({100, 100});
    button->setPosition(100, 100);
    button->setZoomScale(0.2f);
    stage.scene->addChild(button);

    const auto resting = LookStage::draw(button);
    EXPECT_EQ(LookStage::at(resting, 100, 100), red);
    EXPECT_EQ(LookStage::at(resting, 155, 100).a, 0) << "outside the box at rest";

    Director::getInstance()->dispatchTouch(TouchPhase::Began, {100, 100});
    const auto pressed = LookStage::draw(button);
    for (const auto& [x, y] : {std::pair{155, 100}, {45, 100}, {100, 155}, {100, 45}})
        EXPECT_GT(LookStage::at(pressed, x, y).a, 0) << x << "," << y << ": the zoom grows every way";
    EXPECT_EQ(LookStage::at(pressed, 165, 100).a, 0);
    EXPECT_LT(LookStage::at(pressed, 100, 100).r, red.r) << "without a pressed picture it darkens";
    Director::getInstance()->dispatchTouch(TouchPhase::Ended, {100, 100});
}

TEST(WidgetLook, DisabledButtonTurnsGreyAndBarsCut)
{
    LookStage stage;
    auto button = make<Button>("red.png");
    button->setContentSize({100, 100});
    button->setPosition(100, 100);
    button->setEnabled(false);
    const Color grey = LookStage::at(LookStage::draw(button), 100, 100);
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
    EXPECT_GT(grey.a, 0);

    auto bar = make<LoadingBar>();
    bar->loadTexture("red.png");
    bar->setContentSize({100, 20});
    bar->setPosition(100, 100);
    bar->setPercent(30);
    auto shown = LookStage::draw(bar);
    EXPECT_EQ(LookStage::at(shown, 75, 100), red);
    EXPECT_EQ(LookStage::at(shown, 85, 100).a, 0) << "the bar ends at 30 %";
    bar->setDirection(LoadingBar::Direction::RightToLeft);
    shown = LookStage::draw(bar);
    EXPECT_EQ(LookStage::at(shown, 75, 100).a, 0);
    EXPECT_EQ(LookStage::at(shown, 145, 100), red);
}
