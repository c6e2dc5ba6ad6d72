#pragma once

#include "engine/ui/Text.h"

namespace engine {

/// One line that the player types into. Tapping it takes the keyboard; tapping elsewhere or Return gives it up.
class TextField : public Text {
public:
    /// Each is reported after the change. Setting the text from code raises none.
    enum class Event { Attached, Detached, Inserted, Deleted };
    using Handler = std::function<void(TextField* sender, Event event)>;

    TextField();

    const std::string& getPlaceholder() const;
    void setPlaceholder(std::string_view text);
    /// In characters; 0 is no limit.
    void setMaxLength(int length);
    void attachKeyboard();
    void detachKeyboard();
    bool hasKeyboard() const;
    void setEventHandler(Handler handler);
};

/// A text field of several wrapped lines, in which Return arrives as a newline.
class EditBox : public TextField {
public:
    EditBox();
};

} // namespace engine
