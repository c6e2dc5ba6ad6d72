#pragma once

#include "engine/scene/Director.h"
#include "engine/ui/Text.h"

namespace engine {

/// One line that the player types into. Tapping it takes the keyboard; tapping elsewhere or Return gives it up.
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
    /// What the input method is still composing, shown after the text but not part of it.
    const std::string& getComposition() const;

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
    /// Where the end of the text stands in the box, for the caret and the composition.
    Vec2 endOfText() const;
    Text& overlay() const;

    std::string placeholder;
    int maxLength = 0;
    Handler handler;
    bool attached = false;
    std::string composition;
    /// Seconds since the keyboard came, for the caret's blinking.
    float caretTime = 0;
    /// Draws the placeholder and the composition with the field's style.
    mutable Ref<Text> overlayText;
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
