/*
 * Drives text input through the director the way a player would: a tap or attachKeyboard makes a
 * field the director's text input target, and dispatched text, compositions and keys then go to
 * that target. FieldStage puts one field into a running scene and logs each event with the string
 * the sender held at that moment, so one comparison of logs checks order and content together. The
 * director is a shared instance, so a stage resets it both when it is built and when it goes.
 */
#include "engine/ui/TextField.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A field of 300 x 50 points around (200, 200) in a running scene, whose events are written down with the text that
/// each one saw.
template <class Field>
struct FieldStage {
    Ref<Scene> scene = make<Scene>();
    Ref<Field> field = make<Field>();
    std::vector<std::string> log;

    FieldStage()
    {
        Director* director = Director::getInstance();
        director->reset();
        field->setContentSize({300, 50});
        field->setPosition(200, 200);
        scene->addChild(field);
        director->replaceScene(scene);
        director->step(0);
        // The handler captures this stage, so a stage must stay where it was built and not be
        // copied or moved.
        field->setEventHandler([this](TextField* sender, TextField::Event event) {
            // Indexed by the event's number, so the order must follow the enum.
            constexpr const char* names[] = {"attached", "detached", "inserted", "deleted"};
            log.push_back(std::string(names[static_cast<int>(event)]) + ":" + sender->getString());
        });
    }

    // The body runs before the members are destroyed, so an event raised by the reset would still
    // find the log alive.
    ~FieldStage() { Director::getInstance()->reset(); }
    static void tap(Vec2 at)
    {
        Director::getInstance()->dispatchTouch(TouchPhase::Began, at);
        Director::getInstance()->dispatchTouch(TouchPhase::Ended, at);
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST(TextField, ReportsEachChangeAfterItIsMade)
{
    FieldStage<TextField> stage;
    Director* director = Director::getInstance();
    FieldStage<TextField>::tap({200, 200});
    EXPECT_TRUE(stage.field->hasKeyboard());
    EXPECT_EQ(director->getTextInputTarget(), stage.field.get());

    director->dispatchComposition("ㅎ");
    EXPECT_EQ(stage.field->getString(), "") << "what is being composed is not yet text";
    director->dispatchText("한");
    director->dispatchText("글");
    // Each of these syllables takes three bytes in UTF-8, so going from two syllables to one shows
    // that Backspace removes a whole character.
    director->dispatchKey(Key::Backspace);
    director->dispatchKey(Key::Enter);
    EXPECT_FALSE(stage.field->hasKeyboard()) << "Return gives the keyboard up";
    EXPECT_EQ(director->getTextInputTarget(), nullptr);
    EXPECT_EQ(stage.log, (Log{"attached:", "inserted:한", "inserted:한글", "deleted:한", "detached:한"}));
}

TEST(TextField, SettingTheTextInTheHandlerRaisesNothing)
{
    FieldStage<TextField> stage;
    // Takes the place of the stage's own handler and logs bare numbers. If setString raised
    // Inserted, this handler would call itself without end.
    stage.field->setEventHandler([&stage](TextField* sender, TextField::Event event) {
        stage.log.push_back(std::to_string(static_cast<int>(event)));
        if (event == TextField::Event::Inserted)
            sender->setString("fixed");
    });
    stage.field->attachKeyboard();
    Director::getInstance()->dispatchText("typed");
    EXPECT_EQ(stage.field->getString(), "fixed");
    EXPECT_EQ(stage.log, (Log{"0", "2"}));
}

TEST(TextField, MaximumLengthCountsCharacters)
{
    // Limits count characters, not bytes: "hé" is already three bytes, yet a limit of 3 keeps
    // "hél". Text that only partly fits is cut, so two syllables and three more under a limit of 4
    // keep four. A limit of 0 means none.
    const struct {
        int limit;
        std::vector<std::string_view> typed;
        std::string kept;
    } cases[] = {
        {3, {"héllo"}, "hél"},
        {4, {"가나", "다라마"}, "가나다라"},
        {2, {"ab", "c"}, "ab"},
        {0, {"no limit"}, "no limit"},
    };
    for (const auto& [limit, typed, kept] : cases) {
        FieldStage<TextField> stage;
        stage.field->setMaxLength(limit);
        stage.field->attachKeyboard();
        for (std::string_view text : typed)
            Director::getInstance()->dispatchText(text);
        EXPECT_EQ(stage.field->getString(), kept) << limit;
        // With a limit of 2, "ab" fills the field and "c" is refused, so two texts give one
        // insert. A further case that refuses a text needs this count adapted.
        EXPECT_EQ(std::count_if(stage.log.begin(), stage.log.end(),
                                [](const std::string& entry) { return entry.starts_with("inserted"); }),
                  static_cast<long>(typed.size() - (limit == 2 ? 1 : 0)))
            << "text refused whole is no insert";
    }
}

TEST(TextField, KeyboardPassesFromFieldToField)
{
    FieldStage<TextField> stage;
    // This field has no logging handler, so the log below holds the events of the first field
    // alone.
    auto other = make<TextField>();
    other->setContentSize({300, 50});
    other->setPosition(200, 400);
    stage.scene->addChild(other);

    FieldStage<TextField>::tap({200, 200});
    FieldStage<TextField>::tap({200, 400});
    EXPECT_FALSE(stage.field->hasKeyboard());
    EXPECT_TRUE(other->hasKeyboard());
    EXPECT_EQ(stage.log, (Log{"attached:", "detached:"}));

    other->removeFromParent();
    EXPECT_EQ(Director::getInstance()->getTextInputTarget(), nullptr) << "a field that leaves gives the keyboard up";
}

TEST(EditBox, ReturnArrivesAsANewline)
{
    FieldStage<EditBox> stage;
    Director* director = Director::getInstance();
    stage.field->attachKeyboard();
    director->dispatchText("one");
    director->dispatchKey(Key::Enter);
    director->dispatchText("two\nthree");
    EXPECT_TRUE(stage.field->hasKeyboard());
    EXPECT_EQ(stage.field->getString(), "one\ntwo\nthree");
    // One attached and no detached entry: Enter adds a line here instead of ending the input as it
    // does in a TextField.
    EXPECT_EQ(stage.log, (Log{"attached:", "inserted:one", "inserted:one\n", "inserted:one\ntwo\nthree"}));
    EXPECT_TRUE(stage.field->isWrapping());
}
