/*
 * Loads a fighter's rig and atlas and checks the animation queue, callbacks, mixes, bone
 * positions, bounds and drawing of Skeleton. Most cases call update() with chosen times and
 * compare names, angles and places with known values, while one lets the Director drive the
 * skeleton. Skeletons that play the same moment may share a pose, so the last cases put a sharing
 * skeleton and one on a rig of its own through the same steps and expect equal results. Cases that
 * collect missing reports set a global handler and must clear it before their local list goes.
 */
#include "engine/skeleton/Skeleton.h"
#include "engine/base/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/TestPaths.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using namespace engine;

namespace {

Ref<SkeletonData> fighterData(float scale = 1)
{
    return SkeletonData::load(test::fixture("skeleton/fighter.json").string(),
                              test::fixture("skeleton/fighter.atlas").string(), scale);
}

/// A fighter of a rig of its own, read from a copy of the fighter's file: it shares no pose with any other, not even
/// through the rig, which every skin dressed on it shares.
Ref<SkeletonData> unsharedData(const char* atlas = "skeleton/fighter.atlas")
{
    // The running number gives each copy a path of its own even if a folder's path came up again,
    // so a new load cannot be taken for a rig that is loaded already. The folder object ends with
    // this call, so the loaded data must not depend on the copied file afterwards.
    static int copies = 0;
    const test::TemporaryFolder folder;
    const auto copy = folder.path() / ("fighter-" + std::to_string(++copies) + ".json");
    std::filesystem::copy_file(test::fixture("skeleton/fighter.json"), copy);
    return SkeletonData::load(copy.string(), test::fixture(atlas).string());
}

/// A fighter with its start and completion callbacks written down as "+Name" and "-Name".
struct Recorded {
    Ref<Skeleton> skeleton;
    std::vector<std::string> events;

    // The listeners capture this, so a Recorded must stay where it was built. The Ref returned by
    // fighterData() ends with the initializer, so the tests rely on the data staying alive for the
    // skeleton.
    Recorded() : skeleton(make<Skeleton>(fighterData().get()))
    {
        skeleton->setStartListener([this](const std::string& name) { events.push_back("+" + name); });
        skeleton->setCompleteListener([this](const std::string& name) { events.push_back("-" + name); });
    }
};

/// The arm's angle in degrees, from the arm bone to the bullet bone.
float armAngle(const Skeleton& skeleton)
{
    const Vec2 arm = *skeleton.getBonePosition("arm");
    const Vec2 bullet = *skeleton.getBonePosition("bullet");
    return std::atan2(bullet.y - arm.y, bullet.x - arm.x) * 180 / std::numbers::pi_v<float>;
}

} // namespace

TEST(SkeletonData, LoadsRigAndAtlasOrReportsWhy)
{
    const auto data = fighterData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasBone("bone_head"));
    EXPECT_FALSE(data->hasBone("tail"));
    EXPECT_TRUE(data->hasAnimation("Attack"));
    EXPECT_FLOAT_EQ(data->getDuration("Attack"), 0.6f);
    // An unknown animation has a duration of 0 and is no error, so a caller who must tell the
    // difference asks hasAnimation first.
    EXPECT_EQ(data->getDuration("Dance"), 0);
    EXPECT_EQ(data->getAnimationNames().size(), 3u);

    std::vector<std::string> reports;
    // The handler writes to a local vector by reference, so it is cleared again below before the
    // vector is destroyed.
    setMissingHandler([&](const std::string& report) { reports.push_back(report); });
    EXPECT_FALSE(SkeletonData::load("spine/none.json", test::fixture("skeleton/fighter.atlas").string()));
    EXPECT_FALSE(SkeletonData::load(test::fixture("skeleton/fighter.json").string(), "spine/none.atlas"));
    EXPECT_FALSE(SkeletonData::load(test::fixture("skeleton/fighter.atlas").string(),
                                    test::fixture("skeleton/fighter.atlas").string()))
        << "an atlas is no skeleton";
    setMissingHandler({});
    // Three loads fail but two reports are expected. The third load is given a file that exists
    // and merely holds the wrong content.
    EXPECT_EQ(reports.size(), 2u);
}

TEST(Skeleton, QueuedEntriesTakeOverWhenTheirDelayComes)
{
    // Times are seconds since the start of Idle, whose loop lasts 1 second. takesOverAt is the
    // moment at which Attack must replace it, and firstUpdate is how far Idle has played when
    // Attack is queued.
    const struct {
        const char* what;
        float delay;
        float firstUpdate;
        float takesOverAt;
    } cases[] = {
        {"0 waits for one loop of the looping entry before", 0, 0.3f, 1.0f},
        {"a delay counts from the start of the entry before", 0.4f, 0.1f, 0.4f},
        {"0 waits for the end of the loop under way", 0, 1.7f, 2.0f},
    };
    for (const auto& c : cases) {
        Recorded fighter;
        fighter.skeleton->setAnimation("Idle", true);
        fighter.skeleton->update(c.firstUpdate);
        fighter.skeleton->addAnimation("Attack", false, c.delay);
        // Stops 0.01 s short of the change. In the first case that is 1.0 - 0.3 - 0.01 = 0.69,
        // which brings Idle to 0.99.
        const float untilJustBefore = c.takesOverAt - c.firstUpdate - 0.01f;
        fighter.skeleton->update(untilJustBefore);
        EXPECT_EQ(fighter.skeleton->getAnimationName(), "Idle") << c.what;
        fighter.skeleton->update(0.02f);
        EXPECT_EQ(fighter.skeleton->getAnimationName(), "Attack") << c.what;
        // The step of 0.02 s passes the change by 0.01 s. That rest must go to the new entry; an
        // entry that began at 0 on the next update would drift behind the clock.
        EXPECT_NEAR(fighter.skeleton->getAnimationTime(), 0.01f, 1e-4) << c.what;
    }
}

TEST(Skeleton, AQueueRunsInOrderWithItsCallbacks)
{
    Recorded fighter;
    fighter.skeleton->setAnimation("Attack", false);
    EXPECT_EQ(fighter.events, std::vector<std::string>{"+Attack"}) << "started inside the call";
    fighter.skeleton->addAnimation("Move", false);
    fighter.skeleton->addAnimation("Idle", true, 0.2f);
    // Attack lasts 0.6 s. The updates end at 0.5, 0.7 and 0.9 s: Move starts at 0.6, inside the
    // second, and Idle at 0.8, inside the third.
    fighter.skeleton->update(0.5f);
    fighter.skeleton->update(0.2f);
    EXPECT_EQ(fighter.skeleton->getAnimationName(), "Move");
    fighter.skeleton->update(0.2f);
    EXPECT_EQ(fighter.skeleton->getAnimationName(), "Idle") << "0.2 s after the start of Move, not after its end";
    fighter.skeleton->update(2.0f);
    // Move is cut off after 0.2 s, so it starts but never completes. Idle has played 0.1 s before
    // the last update and 2.1 s after it, which completes two loops within one call.
    EXPECT_EQ(fighter.events, (std::vector<std::string>{"+Attack", "-Attack", "+Move", "+Idle", "-Idle", "-Idle"}));
}

TEST(Skeleton, SettingAnAnimationDropsTheQueueWithoutItsStarts)
{
    Recorded fighter;
    fighter.skeleton->setAnimation("Idle", true);
    fighter.skeleton->addAnimation("Attack", false);
    fighter.skeleton->addAnimation("Move", true);
    // The entries waiting here never began, so neither may leave a start in the record. The one
    // "+Attack" comes from this call and not from the queued Attack.
    fighter.skeleton->setAnimation("Attack", false);
    // Far longer than the 0.6 s of Attack, to show that an animation without a loop completes once
    // and is not repeated or removed.
    fighter.skeleton->update(5);
    EXPECT_EQ(fighter.skeleton->getAnimationName(), "Attack") << "a played-out animation holds its last pose";
    EXPECT_EQ(fighter.events, (std::vector<std::string>{"+Idle", "+Attack", "-Attack"}));

    std::vector<std::string> reports;
    setMissingHandler([&](const std::string& report) { reports.push_back(report); });
    EXPECT_FALSE(fighter.skeleton->setAnimation("Skill", false)) << "names are matched exactly";
    EXPECT_FALSE(fighter.skeleton->addAnimation("Dance", false));
    setMissingHandler({});
    EXPECT_EQ(reports.size(), 2u);
    // A refused name returns false, is reported and leaves what was playing untouched.
    EXPECT_EQ(fighter.skeleton->getAnimationName(), "Attack");
}

TEST(Skeleton, TheRootScaleSurvivesPosingAndShowsInBonePositions)
{
    const auto skeleton = make<Skeleton>(fighterData().get());
    skeleton->setRootScaleX(-1);
    // The mirror shows at once, without an update. The bullet stands at x = -45 in the setup pose,
    // so it moves to 45.
    EXPECT_NEAR(skeleton->getBonePosition("bullet")->x, 45, 0.01);
    // Posing writes the bones anew on each change of animation. The root scale has to be applied
    // again on top, or the figure would turn back when Idle starts.
    skeleton->setAnimation("Attack", true);
    skeleton->update(0.15f);
    skeleton->setAnimation("Idle", true);
    skeleton->update(0.1f);
    EXPECT_FLOAT_EQ(skeleton->getRootScaleX(), -1);
    EXPECT_NEAR(skeleton->getBonePosition("bullet")->x, 45, 0.01);
    EXPECT_FALSE(skeleton->getBonePosition("tail"));

    skeleton->setPosition(100, 50);
    const Rect box = skeleton->getBoundingBox();
    // Unmirrored, the figure reaches from -45 to 20 around its origin. Mirrored, that becomes -20
    // to 45, then moved by the position.
    EXPECT_NEAR(box.left(), 100 - 20, 0.01);
    EXPECT_NEAR(box.right(), 100 + 45, 0.01);
}

TEST(Skeleton, TimeScaleAndMixesShapeTheMotion)
{
    const auto data = fighterData();
    const auto skeleton = make<Skeleton>(data.get());
    skeleton->setTimeScale(2);
    skeleton->setAnimation("Attack", false);
    skeleton->update(0.075f);
    // 0.075 s at double speed is 0.15 s of animation, where the arm has come down from 180 degrees
    // to 135.
    EXPECT_NEAR(skeleton->getAnimationTime(), 0.15f, 1e-5);
    EXPECT_NEAR(armAngle(*skeleton), 135, 0.01);

    // The mix belongs to the data and not to the skeleton, so it applies to whatever plays this
    // data. It covers the change from Attack to Idle, in that order.
    data->setMix("Attack", "Idle", 0.2f);
    skeleton->setTimeScale(1);
    skeleton->setAnimationTime(0.3f);
    EXPECT_NEAR(armAngle(*skeleton), 90, 0.01);
    skeleton->setAnimation("Idle", true);
    EXPECT_NEAR(armAngle(*skeleton), 90, 0.01) << "the mix starts from the pose before";
    skeleton->update(0.1f);
    // Attack keeps playing while it fades out. Had it stood still at 0.3 s, where the arm is at
    // 90, the half-way angle would be 135 and not 150.
    EXPECT_NEAR(armAngle(*skeleton), 150, 0.01) << "half way from Attack at 0.4 s (120) to Idle (180)";
    skeleton->update(0.1f);
    // The arm now points straight left, where rounding decides between 180 and -180, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(armAngle(*skeleton)), 180, 0.01);
}

TEST(Skeleton, BoundsFollowThePoseInTheParentsSpace)
{
    const auto skeleton = make<Skeleton>(fighterData().get());
    skeleton->setPosition(100, 50);
    const Rect setup = skeleton->getBoundingBox();
    // The box is 65 by 105 and starts 45 left of the position and 10 above it: 100 - 45 = 55 and
    // 50 + 10 = 60.
    EXPECT_NEAR(setup.left(), 55, 0.01);
    EXPECT_NEAR(setup.bottom(), 60, 0.01);
    EXPECT_NEAR(setup.size.width, 65, 0.01);
    EXPECT_NEAR(setup.size.height, 105, 0.01);

    skeleton->setScale(2);
    EXPECT_NEAR(skeleton->getBoundingBox().size.height, 210, 0.01);
    skeleton->setScale(1);
    skeleton->setAnimation("Attack", false);
    skeleton->update(0.3f);
    // At 0.3 s the arm points straight up, so the left edge falls back from 45 to 20 points left
    // of the position: 100 - 20 = 80.
    EXPECT_NEAR(skeleton->getBoundingBox().left(), 80, 0.01) << "the raised arm no longer reaches out to the left";

    // This scale is applied when the data is loaded, while setScale above acts on the node. Half
    // of 105 is 52.5.
    const auto half = make<Skeleton>(fighterData(0.5f).get());
    EXPECT_NEAR(half->getBoundingBox().size.height, 52.5f, 0.01) << "a load scale halves everything";
}

TEST(Skeleton, CloneAndNewDataKeepOrResetWhatPlays)
{
    const auto skeleton = make<Skeleton>(fighterData().get());
    skeleton->setRootScaleX(-1);
    skeleton->setAnimation("Move", true);
    skeleton->update(0.2f);
    const Ref<Skeleton> copy = clone(skeleton.get());
    EXPECT_EQ(copy->getAnimationName(), "Move");
    EXPECT_EQ(copy->getRootScaleX(), -1);
    // Equal body positions show that the clone took over the moment within Move as well as its
    // name.
    EXPECT_NEAR(copy->getBonePosition("body")->x, skeleton->getBonePosition("body")->x, 1e-4);

    // New data may hold other animations and bones, so nothing that played is carried over: the
    // name becomes empty and the pose returns to the setup.
    skeleton->setData(fighterData().get());
    EXPECT_EQ(skeleton->getAnimationName(), "");
    EXPECT_NEAR(skeleton->getBonePosition("body")->x, 0, 1e-4) << "back in the setup pose";
}

TEST(Skeleton, OnStageItPlaysWithTheGlobalTimeScaleAndStopsWhenPaused)
{
    Director& director = *Director::getInstance();
    director.reset();
    const auto scene = make<Scene>();
    director.replaceScene(scene);
    director.step(0);
    const auto skeleton = make<Skeleton>(fighterData().get());
    skeleton->setAnimation("Idle", true);
    scene->addChild(skeleton);

    director.getScheduler().setTimeScale(0.5f);
    skeleton->setTimeScale(2);
    // Both scales multiply: 0.05 s * 0.5 * 2 = 0.05 s of animation per step, so two steps give 0.1
    // s.
    director.step(0.05f);
    director.step(0.05f);
    EXPECT_NEAR(skeleton->getAnimationTime(), 0.1f, 1e-5);

    skeleton->pause();
    director.step(0.05f);
    EXPECT_NEAR(skeleton->getAnimationTime(), 0.1f, 1e-5);
    skeleton->resume();
    // The step taken while paused is not made up for: one more step brings 0.15 s and not 0.2 s.
    director.step(0.05f);
    EXPECT_NEAR(skeleton->getAnimationTime(), 0.15f, 1e-5);
    director.reset();
}

TEST(Skeleton, SkeletonsInStepShareAPoseAndEachStillMovesAlone)
{
    // One data object at one moment, so the three figures can share a pose. Changing the middle
    // one must give it a pose of its own and leave the other two as they are.
    const auto data = fighterData();
    std::vector<Ref<Skeleton>> gang;
    for (int i = 0; i < 3; ++i) {
        gang.push_back(make<Skeleton>(data.get()));
        gang.back()->setAnimation("Attack", false);
        gang.back()->update(0.15f);
    }
    const float inStep = armAngle(*gang[0]);
    EXPECT_NEAR(inStep, 135, 0.01);
    // Each change of one fighter's moment, checked against a fighter alone that plays the same.
    const struct {
        const char* what;
        std::function<void(Skeleton&)> change;
    } cases[] = {
        {"a later moment", [](Skeleton& s) { s.update(0.15f); }},
        {"turned round", [](Skeleton& s) { s.setRootScaleX(-1); }},
        {"another animation, mixed in",
         [](Skeleton& s) {
             // Going through getData() sets the mix on the data that this skeleton plays, so the
             // same change works for the figure in the gang and for the one alone.
             s.getData()->setMix("Attack", "Idle", 0.2f);
             s.setAnimation("Idle", true);
             s.update(0.1f);
         }},
        {"the setup pose", [](Skeleton& s) { s.clearAnimation(); }},
    };
    for (const auto& c : cases) {
        c.change(*gang[1]);
        // A new rig for each case, so nothing that the gang or an earlier case posed can reach the
        // figure used for comparison.
        const auto alone = make<Skeleton>(unsharedData().get());
        alone->setAnimation("Attack", false);
        alone->update(0.15f);
        c.change(*alone);
        EXPECT_NEAR(armAngle(*gang[1]), armAngle(*alone), 1e-4) << c.what;
        EXPECT_NEAR(gang[1]->getBonePosition("bullet")->x, alone->getBonePosition("bullet")->x, 1e-4) << c.what;
        EXPECT_NEAR(armAngle(*gang[0]), inStep, 1e-4) << c.what << ": the others keep their pose";
        EXPECT_NEAR(armAngle(*gang[2]), inStep, 1e-4) << c.what;
        // Back in step, and posed again over the poses that were let go.
        gang[1]->setAnimation("Attack", false);
        gang[1]->update(0.15f);
        // Restarting Attack undoes the other changes, but the root scale outlives animations and
        // has to be set back by hand.
        gang[1]->setRootScaleX(1);
        EXPECT_NEAR(armAngle(*gang[1]), inStep, 1e-4) << c.what;
    }
    // After the erase, gang[1] is the former third skeleton, which was never changed. The first
    // one is destroyed while the pose it shared is still in use.
    gang.erase(gang.begin());
    EXPECT_NEAR(armAngle(*gang[1]), inStep, 1e-4) << "a pose outlives the skeletons that let it go";
}

TEST(Skeleton, TwoSkinsOfOneRigAtManyMomentsEachShowTheirOwnPose)
{
    // More moments than a rig keeps posed, so that moments meet in the rig's cells and push each other out.
    const auto data = fighterData();
    const auto otherSkin = SkeletonData::load(test::fixture("skeleton/fighter.json").string(),
                                              test::fixture("skeleton/fighter-turned.atlas").string());
    const auto apart = unsharedData();
    const auto at = [](SkeletonData* of, float time, float turn) {
        auto figure = make<Skeleton>(of);
        figure->setAnimation("Attack", false);
        figure->update(time);
        figure->setRootScaleX(turn);
        return figure;
    };
    for (int round = 0; round < 2; ++round)
        for (int moment = 0; moment < 1500; ++moment) {
            // 1500 moments of 0.0004 s end at 0.5996 s, just inside the 0.6 s of Attack. While the
            // arm rises it turns about 0.12 degrees per moment, far more than the tolerance of
            // 1e-4, so a pose taken from a neighbouring moment is noticed.
            const float time = static_cast<float>(moment) * 0.0004f;
            const float turn = moment % 3 == 0 ? -1.0f : 1.0f;
            // Even moments wear the first skin in round 0 and the other in round 1, odd ones the
            // reverse, so after both rounds each moment has been shown in both skins.
            const auto shared = at(moment % 2 == round ? data.get() : otherSkin.get(), time, turn);
            const auto alone = at(apart.get(), time, turn);
            // ASSERT rather than EXPECT, so that one wrong pose ends the test instead of filling
            // the log with thousands of lines.
            ASSERT_NEAR(armAngle(*shared), armAngle(*alone), 1e-4) << "moment " << moment << ", round " << round;
            ASSERT_NEAR(shared->getBonePosition("bullet")->x, alone->getBonePosition("bullet")->x, 1e-4) << moment;
        }
}

TEST(Skeleton, SkeletonsInStepShareTheirPicturesAndEachPlacesAndTintsItsOwn)
{
    if (!surface::ensureContext())
        GTEST_SKIP() << "no GL here";
    // Every fighter at the moment the flash shows, each changed in one way that the shared pictures must not carry.
    const struct {
        const char* what;
        const char* atlas;
        float time;
        std::function<void(Skeleton&)> change;
    } cases[] = {
        {"as it stands", "skeleton/fighter.atlas", 0.25f, [](Skeleton&) {}},
        {"moved and grown", "skeleton/fighter.atlas", 0.25f,
         [](Skeleton& s) {
             s.setPosition(250, 40);
             s.setScale(1.5f);
         }},
        {"tinted", "skeleton/fighter.atlas", 0.25f, [](Skeleton& s) { s.setColor(colors::red); }},
        {"half faded", "skeleton/fighter.atlas", 0.25f, [](Skeleton& s) { s.setOpacity(128); }},
        {"turned round", "skeleton/fighter.atlas", 0.25f, [](Skeleton& s) { s.setRootScaleX(-1); }},
        {"a later moment", "skeleton/fighter.atlas", 0.35f, [](Skeleton&) {}},
        {"another skin", "skeleton/fighter-turned.atlas", 0.25f, [](Skeleton&) {}},
    };
    // The quads of one frame, with their textures, as the GPU is handed them.
    const auto drawn = [](Node& scene) {
        std::vector<std::vector<float>> quads;
        Renderer& renderer = *Renderer::getInstance();
        renderer.watchBatches([&](const BatchView& batch) {
            for (std::size_t quad = 0; quad < batch.quads.size(); ++quad) {
                std::vector<float>& figures = quads.emplace_back();
                // The texture is told apart by its address, reduced to a number small enough for a
                // float to hold exactly. Each quad then becomes 33 figures: this one and 4 corners
                // of 8.
                figures.push_back(static_cast<float>(reinterpret_cast<std::uintptr_t>(batch.textures[quad]) % 65521));
                for (const Vertex& corner : batch.quads[quad])
                    figures.insert(figures.end(),
                                   {corner.position.x, corner.position.y, corner.texCoord.x, corner.texCoord.y,
                                    static_cast<float>(corner.color.r), static_cast<float>(corner.color.g),
                                    static_cast<float>(corner.color.b), static_cast<float>(corner.color.a)});
            }
        });
        const OffscreenTarget target(400, 200);
        renderer.pushTarget({target.framebuffer(), 400, 200, {}, true}, colors::black);
        scene.visit(renderer, {}, colors::white);
        renderer.popTarget();
        // The watcher stays in place until the frame is finished, so batches handed over as late
        // as this are still recorded. It is removed before the return because it refers to the
        // local list.
        renderer.finishFrame();
        renderer.watchBatches({});
        return quads;
    };
    const auto data = fighterData();
    const auto otherSkin = SkeletonData::load(test::fixture("skeleton/fighter.json").string(),
                                              test::fixture("skeleton/fighter-turned.atlas").string());
    const auto gang = make<Node>();
    const auto apart = make<Node>();
    for (const auto& c : cases) {
        // Compares the text; comparing the two pointers would depend on whether equal literals
        // share an address.
        const bool other = std::string_view(c.atlas) != "skeleton/fighter.atlas";
        const auto shared = make<Skeleton>(other ? otherSkin.get() : data.get());
        const auto alone = make<Skeleton>(unsharedData(c.atlas).get());
        // Both figures take the same steps in the same order, so a difference in their quads can
        // only come from the sharing.
        for (Skeleton* figure : {shared.get(), alone.get()}) {
            figure->setPosition(60, 20);
            figure->setAnimation("Attack", false);
            figure->update(c.time);
            c.change(*figure);
        }
        gang->addChild(shared);
        apart->addChild(alone);
    }
    // Each shown alone after the gang has been drawn together, so that its pose was made and laid out by another, and
    // the other skin's bones posed by the first skin's.
    EXPECT_EQ(drawn(*gang), drawn(*apart));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (std::size_t j = 0; j < std::size(cases); ++j) {
            // Children were added in the order of the cases, so child j belongs to case j. Both
            // nodes show the same single figure, and the quads of the others must not appear.
            gang->getChildren()[j]->setVisible(j == i);
            apart->getChildren()[j]->setVisible(j == i);
        }
        const auto quads = drawn(*gang);
        EXPECT_EQ(quads.size(), 4U) << cases[i].what << ": the arm, the body, the head and the flash";
        EXPECT_EQ(quads, drawn(*apart)) << cases[i].what;
    }
}
