/*
 * Checks that skeleton and atlas texts parse into the expected data, and that poses worked out
 * from them put bones and images where hand calculation says. Several tests share one fighter
 * fixture, loaded through a helper at a chosen scale. A pose starts from the rig's setup values,
 * an animation is applied over them, and world transforms are derived last, so positions are read
 * only after that step. Damaged input is written inline, close to the refusal it should cause.
 */
#include "engine/skeleton/Rig.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace engine;

namespace {

std::string readFixture(std::string_view name)
{
    // A file that fails to open gives an empty string here, so a missing fixture shows up as a
    // refused parse in the caller.
    std::ifstream file(test::fixture(name));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Rig fighter(float scale = 1)
{
    std::string error;
    auto rig = parseRig(readFixture("skeleton/fighter.json"), scale, &error);
    // ASSERT_TRUE needs a function returning void, so the failure is only recorded and an empty
    // Rig handed back.
    EXPECT_TRUE(rig) << error;
    return rig ? std::move(*rig) : Rig{};
}

/// Where a bone stands in the skeleton's space after posing an animation at a time.
Vec2 boneAt(const Rig& rig, std::string_view bone, const char* animation = nullptr, float time = 0, float rootX = 1)
{
    // The fresh pose stands when no animation is named. Bone and animation must exist, as both
    // lookups are used unchecked.
    RigPose pose(rig);
    if (animation)
        pose.apply(rig, *rig.findAnimation(animation), time);
    // World transforms come from the local values, so this has to follow apply. A rootX of -1
    // mirrors the figure about x = 0.
    pose.updateWorld(rig, rootX);
    const Transform& world = pose.bones[rig.findBone(bone)].world;
    return {world.tx, world.ty};
}

void expectNear(Vec2 actual, Vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

} // namespace

TEST(Rig, ReadsBonesSlotsSkinAndAnimationsAtTheLoadScale)
{
    const Rig whole = fighter();
    ASSERT_EQ(whole.bones.size(), 5u);
    EXPECT_EQ(whole.bones[whole.findBone("bullet")].parent, whole.findBone("arm"));
    ASSERT_EQ(whole.slots.size(), 4u);
    EXPECT_EQ(whole.slots[0].name, "arm_back") << "slots keep the draw order";
    EXPECT_EQ(whole.slots[0].color, (Color{192, 192, 192, 255}));
    EXPECT_EQ(whole.slots[3].blend, SlotBlend::Additive);
    EXPECT_EQ(whole.slots[3].attachment, "");
    EXPECT_EQ(whole.findAttachment(whole.findSlot("flash"), "flash")->path, "flash");
    EXPECT_FLOAT_EQ(whole.findAnimation("Idle")->duration, 1.0f);
    EXPECT_FLOAT_EQ(whole.findAnimation("Attack")->duration, 0.6f);
    EXPECT_EQ(whole.findAnimation("SKill"), nullptr);

    const Rig half = fighter(0.5f);
    EXPECT_FLOAT_EQ(half.bones[half.findBone("body")].y, 20);
    EXPECT_FLOAT_EQ(half.bones[half.findBone("arm")].rotation, 180) << "angles do not scale";
    EXPECT_FLOAT_EQ(half.findAttachment(half.findSlot("head"), "head")->height, 17);
    // At full scale the body stands at 40 and Idle lifts it by 4 at half a second; 44 halved is
    // 22.
    expectNear(boneAt(half, "body", "Idle", 0.5f), {0, 22}, "translate keys scale too");
}

TEST(Rig, DamagedFilesAreRefusedWithAReason)
{
    // The reason is only a fragment of the message, so the rest of the wording can change. 1e300
    // is valid JSON but too large for a float, and the bone "hand" does exist in its case, only
    // after the arm that hangs from it.
    const struct {
        std::string_view json;
        std::string_view reason;
    } cases[] = {
        {"{\"bones\": [", "parse"},
        {"[]", "not a skeleton"},
        {"{\"bones\": []}", "no bones"},
        {R"({"bones": [{"name": "root", "x": 1e300}]})", "out of range"},
        {R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "hand"}, {"name": "hand", "parent": "root"}]})",
         "before its parent"},
        {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "leg"}]})", "unknown bone"},
        {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}]})", "colour"},
        {R"({"bones": [{"name": "root"}], "animations": {"Idle": {"slots": {"cape": {}}}}})", "unknown slot"},
        {R"({"bones": [{"name": "root"}], "animations": {"Idle": {"bones": {"root": {"rotate":
            [{"time": 1}, {"time": 0.5}]}}}}})",
         "out of order"},
        {R"({"bones": [{"name": "root"}], "animations": {"Idle": {"bones": {"root": {"rotate":
            [{"time": 0, "curve": "wobbly"}]}}}}})",
         "curve"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseRig(c.json, 1, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Rig, BonesFollowTheirParentsAndTheRootScale)
{
    const Rig rig = fighter();
    // In the setup pose the arm starts at (-5, 60) and points left, which puts the bullet 40 units
    // away at (-45, 60). Attack turns it from 180 to 90 degrees by 0.3 s, so the bullet ends above
    // at (-5, 100). Halfway, at 0.15 s, the angle is 135 degrees, giving about (-33.3, 88.3).
    const struct {
        const char* animation;
        float time;
        float rootX;
        std::string_view bone;
        Vec2 expected;
    } cases[] = {
        {nullptr, 0, 1, "bone_head", {0, 85}},
        {nullptr, 0, 1, "bullet", {-45, 60}},
        {nullptr, 0, -1, "bullet", {45, 60}},
        {"Attack", 0.3f, 1, "bullet", {-5, 100}},
        {"Attack", 0.3f, -1, "bullet", {5, 100}},
        {"Attack", 0.15f, 1, "bullet", {-5 - 40 * std::cos(0.7854f), 60 + 40 * std::sin(0.7854f)}},
        {"Idle", 0.5f, 1, "bone_head", {0, 89}},
        {"Idle", 0.25f, 1, "bone_head", {0, 87}},
        {"Idle", 7, 1, "bone_head", {0, 85}},
        {"Move", 0.2f, 1, "body", {-5, 40}},
    };
    for (const auto& c : cases)
        expectNear(boneAt(rig, c.bone, c.animation, c.time, c.rootX), c.expected,
                   std::string(c.animation ? c.animation : "setup") + " at " + std::to_string(c.time) + " " +
                       std::string(c.bone));
}

TEST(Rig, CurvesEaseBetweenKeys)
{
    // A default curve is linear. The four numbers of a Bezier are its two control points, between
    // fixed ends at (0, 0) and (1, 1).
    const RigCurve linear;
    const RigCurve stepped{RigCurve::Kind::Stepped};
    const RigCurve easeInOut{RigCurve::Kind::Bezier, 0.25f, 0, 0.75f, 1};
    const RigCurve easeIn{RigCurve::Kind::Bezier, 0.5f, 0, 1, 1};
    EXPECT_FLOAT_EQ(linear.ease(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(stepped.ease(0.99f), 0);
    EXPECT_NEAR(easeInOut.ease(0.5f), 0.5f, 1e-4);
    EXPECT_LT(easeInOut.ease(0.2f), 0.2f);
    EXPECT_GT(easeInOut.ease(0.8f), 0.8f);
    // The argument is a place on the x axis, so the curve has to be solved for it: x = 0.5 is met
    // near parameter 0.35, where y is about 0.28. Using 0.5 as the parameter itself would give 0.5
    // and fail.
    EXPECT_LT(easeIn.ease(0.5f), 0.4f);
    EXPECT_NEAR(easeIn.ease(1), 1, 1e-4);
    EXPECT_NEAR(easeIn.ease(0), 0, 1e-4);
}

TEST(Rig, RotationsTurnTheShortWayAndMixesBlendBones)
{
    const auto rig = parseRig(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
        "animations": {"Swing": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}},
                       "Rest": {"bones": {"arm": {"rotate": [{"time": 0, "angle": -160}]}}}}})",
                              1);
    ASSERT_TRUE(rig);
    RigPose swing(*rig);
    swing.apply(*rig, *rig->findAnimation("Swing"), 0.5f);
    // The keys are 20 degrees apart through 180, and halfway may come out as 180 or -180, hence
    // the absolute value. The long way round would give 0.
    EXPECT_NEAR(std::abs(swing.bones[1].rotation), 180, 0.01);

    RigPose rest(*rig);
    rest.apply(*rig, *rig->findAnimation("Rest"), 0);
    RigPose from(*rig);
    from.apply(*rig, *rig->findAnimation("Swing"), 0);
    from.blendTowards(rest, 0.5f);
    // -160 is the same direction as 200, so halfway from 170 is 185. The remainder drops whole
    // turns and accepts -175 as well; averaging the raw numbers would give 5.
    EXPECT_NEAR(std::remainder(from.bones[1].rotation - 185, 360.0f), 0, 0.01) << "from 170 to -160 through 180";
}

TEST(Rig, SlotsKeyAttachmentsAndColours)
{
    const Rig rig = fighter();
    const int flash = rig.findSlot("flash");
    const int body = rig.findSlot("body");
    // The body's green and blue fall from 255 to 0 over the first 0.3 s: at 0.1 s two thirds are
    // left, 170, and at 0.25 s a sixth, 42.5 rounded to 43.
    const struct {
        float time;
        std::string_view attachment;
        Color color;
    } cases[] = {
        {0.1f, "", {255, 170, 170, 255}},
        {0.25f, "flash", {255, 43, 43, 255}},
        {0.45f, "", colors::red},
        {0.6f, "", colors::white},
    };
    for (const auto& c : cases) {
        RigPose pose(rig);
        pose.apply(rig, *rig.findAnimation("Attack"), c.time);
        EXPECT_EQ(pose.slots[flash].attachment, c.attachment) << c.time;
        EXPECT_EQ(pose.slots[body].color, c.color) << c.time;
    }
}

TEST(Rig, RegionsSitOnTheirBonesWithTrimmedBordersLeftOut)
{
    const Rig rig = fighter();
    const auto atlas = parseAtlas(readFixture("skeleton/fighter.atlas"));
    ASSERT_TRUE(atlas);
    RigPose pose(rig);
    pose.updateWorld(rig);
    const int head = rig.findSlot("head");
    const auto corners = pose.corners(rig, head, *rig.findAttachment(head, "head"), atlas->find("head"));
    // The untrimmed image is 34 units square and would reach from (-17, 83) to (17, 117). The
    // atlas left out a border of 2 on each side, so the quad is 30 units square.
    expectNear(corners[0], {-15, 85}, "bottom left");
    expectNear(corners[2], {15, 115}, "top right");

    const int arm = rig.findSlot("arm_back");
    const auto armCorners = pose.corners(rig, arm, *rig.findAttachment(arm, "arm"), atlas->find("arm"));
    // Turned by 180 degrees about (-5, 60), the region's corner at (0, -6) lands on (-5, 66) and
    // the one at (40, 6) on (-45, 54).
    expectNear(armCorners[0], {-5, 66}, "the arm points left, so its bottom left lies to the right and above");
    expectNear(armCorners[2], {-45, 54}, "top right");
}

TEST(Atlas, ReadsPagesAndRegionsInBothLayouts)
{
    const auto atlas = parseAtlas(readFixture("skeleton/fighter.atlas"));
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages.size(), 1u);
    EXPECT_EQ(atlas->pages[0].file, "fighter.png");
    EXPECT_EQ(atlas->pages[0].size, Size(128, 64));
    ASSERT_EQ(atlas->regions.size(), 4u);
    const AtlasRegion* head = atlas->find("head");
    EXPECT_EQ(head->position, Vec2(44, 2));
    EXPECT_EQ(head->size, Size(30, 30));
    EXPECT_EQ(head->original, Size(34, 34));
    EXPECT_EQ(head->offset, Vec2(2, 2));
    EXPECT_EQ(atlas->find("arm")->original, Size(40, 12)) << "an untrimmed region is its own original";

    // The compact layout packs position and size into bounds, and offset and original size into
    // offsets. The blank line ends the first page, so foot belongs to page 1.
    const auto compact = parseAtlas("a.png\nsize:64,64\nhand\nbounds:1,2,10,20\noffsets:1,1,12,22\nrotate:90\n"
                                    "\nb.png\nfoot\nbounds:0,0,5,5\n");
    ASSERT_TRUE(compact);
    ASSERT_EQ(compact->pages.size(), 2u);
    EXPECT_EQ(compact->regions[0].size, Size(10, 20));
    EXPECT_EQ(compact->regions[0].original, Size(12, 22));
    EXPECT_TRUE(compact->regions[0].rotated);
    EXPECT_EQ(compact->regions[1].page, 1);
}

TEST(Atlas, DamagedFilesAreRefused)
{
    for (const std::string_view text : {"", "size: 4,4\n", "a.png\nhand\nxy: one, two\nsize: 2, 2\n",
                                        "a.png\nhand\nxy: 1, 2\n", "a.png\nhand\nsize: 1, 2, 3\n"}) {
        std::string error;
        EXPECT_FALSE(parseAtlas(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
