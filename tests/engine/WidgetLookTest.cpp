/*
 * Draws widgets into textures off screen and checks the pixels that come back. Each test builds a
 * LookStage, which prepares the drawing context, a folder with a red picture and a running scene.
 * It then sets up widgets, sends touches through the Director and reads single pixels with draw
 * and at. One test instead lays out a whole screen from markup and saves it as a picture. The
 * Director and the caches are shared by all tests, so the stage resets the Director at both ends
 * of its life.
 */
#include "engine/files/Files.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutBuilder.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Widgets are placed at (100, 100), the middle of this square, so their edges can be worked out
// from their size alone.
constexpr int side = 200;
constexpr Color red = Color::hex(0xe5484d);

/// A running scene and a folder with one plain red picture, "red.png".
struct LookStage {
    test::TemporaryFolder folder;
    Ref<Scene> scene = make<Scene>();

    LookStage()
    {
        // The context comes first, since the RenderTexture below draws with it. These checks are
        // EXPECT because ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(surface::ensureContext());
        files::setAssetFolder(folder.path());
        RenderTexture picture(40, 40);
        picture.clear(red);
        EXPECT_TRUE(picture.saveToFile(folder.path() / "red.png"));
        // Each stage writes its own "red.png" into its own folder. A frame cached under that name
        // by an earlier test must not be found in its place.
        SpriteFrameCache::getInstance()->clear();
        Director::getInstance()->reset();
        Director::getInstance()->replaceScene(scene);
        // A step of zero seconds runs a frame without moving time on, so the scene is running
        // before a test adds to it.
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

    // Takes y upwards, as the scene does, while the rows are stored from the top. at(pixels, 155,
    // 100) reads row 99, index 99 * 200 + 155 = 19955. There is no range check, so x and y must
    // lie in 0 to 199.
    static Color at(const std::vector<Color>& pixels, int x, int y) { return pixels[(side - 1 - y) * side + x]; }
};

} // namespace

TEST(WidgetLook, PressedButtonGrowsAboutItsCentre)
{
    LookStage stage;
    auto button = make<Button>("red.png");
    button->setContentSize({100, 100});
    button->setPosition(100, 100);
    // At rest the box is 100 wide about (100, 100) and spans 50 to 150. A zoom of 0.2 makes it 120
    // wide, 40 to 160. So 155 and 45 are filled only while pressed, and 165 stays empty.
    button->setZoomScale(0.2f);
    stage.scene->addChild(button);

    const auto resting = LookStage::draw(button);
    EXPECT_EQ(LookStage::at(resting, 100, 100), red);
    EXPECT_EQ(LookStage::at(resting, 155, 100).a, 0) << "outside the box at rest";

    // The touch stays down while the picture is taken, and Ended follows only after the last
    // check.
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
    // Grey means nearly equal channels, with 2 of 255 left for rounding. Red itself has 229
    // against 72, so it cannot pass.
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
    // A button that was not drawn at all would have equal channels too, so its alpha is checked as
    // well.
    EXPECT_GT(grey.a, 0);

    auto bar = make<LoadingBar>();
    bar->loadTexture("red.png");
    bar->setContentSize({100, 20});
    bar->setPosition(100, 100);
    // The bar spans x from 50 to 150, so 30 % from the left ends at 80: 75 is filled and 85 is
    // empty.
    bar->setPercent(30);
    auto shown = LookStage::draw(bar);
    EXPECT_EQ(LookStage::at(shown, 75, 100), red);
    EXPECT_EQ(LookStage::at(shown, 85, 100).a, 0) << "the bar ends at 30 %";
    // Filled from the right, the same 30 % covers 120 to 150, so 145 is red and 75 is now empty.
    bar->setDirection(LoadingBar::Direction::RightToLeft);
    shown = LookStage::draw(bar);
    EXPECT_EQ(LookStage::at(shown, 75, 100).a, 0);
    EXPECT_EQ(LookStage::at(shown, 145, 100), red);
}

TEST(WidgetLook, PictureOfEveryWidget)
{
    LookStage stage;
    const std::pair<std::string_view, Color> pictures[] = {
        {"green.png", Color::hex(0x46c46e)}, {"track.png", Color::hex(0x14101c)}, {"fill.png", Color::hex(0xffc53d)},
        {"ball.png", Color::hex(0xf6efe2)},  {"row.png", Color::hex(0x372f4a)},
    };
    // The files must exist before the layout is built, because its widgets name them as images.
    // ASSERT ends the test at the first one that cannot be written.
    for (const auto& [name, color] : pictures) {
        RenderTexture picture(32, 32);
        picture.clear(color);
        ASSERT_TRUE(picture.saveToFile(stage.folder.path() / name));
    }
    // Positions mix a share of the parent with points: "50% 100%-60" is the middle of the width,
    // 60 points below the top. The component is written once and used three times, each with its
    // own caption in place of {caption}. The nine rows of 80 with gaps of 8 come to 784 points
    // against a list 400 high, so there is something to scroll.
    constexpr std::string_view layout = R"(<layout>
      <color name="cream" value="#f6efe2"/>
      <style name="text" fontSize="26" color="cream" outline="2" outlineColor="#14101c"/>
      <component name="bigButton" caption="">
        <button image="green.png" size="220 76" zoom="-0.1"><text name="label" text="{caption}" at="50% 50%"/></button>
      </component>
      <panel name="back" size="100% 100%" color="#1b1726">
        <text name="title" text="Widgets" fontSize="40" color="#ffc53d" at="50% 100%-60"/>
        <bigButton name="normal" caption="Hire" at="25% 100%-170"/>
        <bigButton name="pressed" caption="Pressed" at="75% 100%-170"/>
        <bigButton name="disabled" caption="Disabled" at="25% 100%-270" enabled="false"/>
        <image name="picture" image="ball.png" size="120 60" at="75% 100%-270"/>
        <slider name="slider" track="track.png" fill="fill.png" ball="ball.png" size="500 16" percent="60"
                at="50% 100%-360"/>
        <bar name="bar" image="fill.png" size="500 24" percent="35" at="50% 100%-420"/>
        <field name="name" placeholder="Your name" size="500 50" at="50% 100%-500"/>
        <field name="typed" size="500 50" at="50% 100%-570"/>
        <editBox name="note" size="500 110" at="50% 100%-690" valign="top"/>
        <list name="list" size="500 400" at="125 180" gap="8" color="#2a2438">
          <repeat count="9"><panel name="row{i}" image="row.png" size="100% 80">
            <text name="label" text="=Row {i}" at="24 50%" anchor="left"/></panel></repeat>
        </list>
      </panel>
    </layout>)";
    Director* director = Director::getInstance();
    // Frame and design size are the same, so ShowAll has nothing to scale and one design point is
    // one pixel.
    director->setFrameSize(layoutRootSize);
    director->setDesignSize(layoutRootSize, ResolutionPolicy::ShowAll);
    const Ref<Node> root = layout::buildLayout(layout, "Widgets.xml", layout::Definitions{});
    stage.scene->addChild(root);
    director->step(0);

    auto* list = root->child<ListView>("back/list");
    // The visible part is 384 points shorter than the rows, so 40 percent lies well between both
    // ends and rows are cut at the top and bottom.
    list->jumpToPercentVertical(40);
    auto* note = root->child<EditBox>("back/note");
    note->setString("One line\nand another that is long enough to wrap in its box");
    // Pressing puts any keyboard away, so the field takes it afterwards.
    const Vec2 pressed = root->child("back/pressed")->convertToWorldSpace({110, 38});
    // (110, 38) is the middle of the 220 by 76 button. The touch is held until the picture is
    // saved, so this button is seen pressed beside a normal and a disabled one.
    director->dispatchTouch(TouchPhase::Began, pressed);
    auto* typed = root->child<TextField>("back/typed");
    typed->attachKeyboard();
    director->dispatchText("Lucky Vel");
    // Composition is text still being put together by an input method, so the field shows it after
    // the finished "Lucky Vel".
    director->dispatchComposition("lo");
    // Runs one frame with the typed text, the scrolled list and the pressed button before the
    // picture is taken.
    director->step(1.0f / 60);
    // Checks that the picture was written, not what it shows.
    EXPECT_TRUE(director->savePicture(test::screenFile("widgets")));
    director->dispatchTouch(TouchPhase::Ended, pressed);
}

TEST(WidgetLook, PicturesDrawWithTheProgramTheirNodeIsGiven)
{
    LookStage stage;
    Program* grey = ProgramCache::getInstance()->find(ProgramCache::greySprite);
    ASSERT_NE(grey, nullptr);
    // Both kinds are driven through Widget, so the loop tests that setProgramState reaches the
    // picture whichever widget draws it.
    Ref<Widget> pictures[] = {make<ImageView>("red.png"), make<Button>("red.png")};
    for (const Ref<Widget>& picture : pictures) {
        picture->setContentSize({100, 100});
        picture->setPosition(100, 100);
        // Each picture gets a state of its own, while both states share the one cached program.
        const auto state = make<ProgramState>(Ref<Program>(grey));
        picture->setProgramState(state.get());
        stage.scene->addChild(picture);
        const Color middle = LookStage::at(LookStage::draw(picture), 100, 100);
        // The source has red 229 and green 72, so equal channels mean that the given program did
        // the drawing.
        EXPECT_EQ(middle.r, middle.g) << "drawn grey, not red";
        EXPECT_EQ(middle.g, middle.b);
        picture->removeFromParent();
    }
}
