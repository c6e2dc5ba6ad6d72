#pragma once

#include "engine/scene/Director.h"
#include "engine/ui/Text.h"

#include <array>

namespace engine {

/// One line that the player types into. Tapping it takes the keyboard and puts the caret there; tapping elsewhere or
/// Return gives the keyboard up. The arrow keys, Home and End move the caret, Backspace and Delete remove a character
/// on either side of it.
class TextField : public Text, public TextInputTarget {
public:
    /// Each is reported after the change. Setting the text from code raises none.
    enum class Event { Attached, Detached, Inserted, Deleted };
    using Handler = std::function<void(TextField* sender, Event event)>;

    TextField();
    ~TextField() override;

    const std::string& getPlaceholder() const;
    void setPlaceholder(std::string_view text);
    /// In characters; 0 is no limit.
    void setMaxLength(int length);
    int getMaxLength() const;
    void attachKeyboard();
    void detachKeyboard();
    bool hasKeyboard() const;
    void setEventHandler(Handler handler);

    void insertText(std::string_view text) override;
    void setComposition(std::string_view text) override;
    void pressKey(Key key) override;
    void loseKeyboard() override;

    void visit(Renderer& renderer, const Transform& parentToWorld, Color inherited) override;
    void onExit() override;
    /// A touch elsewhere gives the keyboard up.
    bool onTouchBegan(const Touch& touch) override;

protected:
    TextField(const TextField& other);
    Ref<Node> copy() const override;
    void handleTouch(TouchPhase phase, const Touch& touch) override;
    /// Whether Return arrives as a newline rather than ending the input.
    virtual bool isMultiLine() const { return false; }

private:
    void raise(Event event);
    /// Where the caret stands; the composition starts there too.
    Rect caretBox() const;
    /// Puts the caret at the boundary between characters nearest to `x` in the field's space.
    void placeCaret(float x);
    /// The caret as a byte offset into the text.
    std::size_t caretOffset() const;
    /// The texts drawn over the field with its style: its placeholder and its composition, and one that measures.
    enum class Overlay { Placeholder, Composition, Measure };
    Text& overlay(Overlay which, std::string_view string, bool boxed) const;

    std::string placeholder;
    int maxLength = 0;
    Handler handler;
    bool attached = false;
    std::string composition;
    /// Seconds since the keyboard came or the caret moved, for its blinking.
    float caretTime = 0;
    /// Where typing goes, in characters from the end, so that setting the text from code keeps it sensible.
    std::size_t caretFromEnd = 0;
    mutable std::array<Ref<Text>, 3> overlays;
};

/// A text field of several wrapped lines, in which Return arrives as a newline.
class EditBox : public TextField {
public:
    EditBox();

protected:
    EditBox(const EditBox& other) = default;
    Ref<Node> copy() const override;
    bool isMultiLine() const override { return true; }
};

} // namespace engine
