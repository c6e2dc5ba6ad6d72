#pragma once

#include <functional>
#include <string>

namespace engine {
class Button;
class Node;
class TextField;
} // namespace engine

/// What founding a guild and its settings ask alike: the name and its check by the rule, the description, the join
/// type and the emblem. The screen that holds the form says how a message shows and what its buttons send.
class GuildForm {
public:
    using Tell = std::function<void(const std::string& text)>;
    /// A name weighs 4 to 20.
    static constexpr int lightestName = 4;
    static constexpr int heaviestName = 20;

    /// Binds "menu1" (the name and its check button), "menu2" (the description) and "menu3" (the join type and the
    /// emblem) of `page`, with their texts in the player's language.
    void bind(engine::Node* page, Tell tell);
    /// The name rule over the name field; tells why a name fails, and keeps one that passes.
    bool checkNicknameString();
    /// Chooses the join type (0 anyone at once, 1 by request) and shows it; choosing the chosen one does nothing.
    void setJoinType(int type);
    int getJoinType() const { return joinType; }
    void showMark(int markBack, int markIcon);
    /// Closes the keyboard of either field that has it.
    void detachKeyboards();
    /// Opens the emblem picker on `markBack` and `markIcon` over the whole scene, so that it stands in the middle of
    /// the screen whatever the list line's height; `selected` runs when the player confirms a choice.
    static void openEmblemPicker(int markBack, int markIcon, std::function<void()> selected);

    engine::TextField* inputName = nullptr;
    engine::TextField* inputDesc = nullptr;
    engine::Button* checkButton = nullptr;
    engine::Button* selectButton = nullptr;
    /// Set once the server said a name was free; never cleared while the screen stands.
    bool confirmed = false;
    /// The last name that passed the rule.
    std::string passedName;

private:
    void showJoinType();

    Tell tell;
    engine::Button* autoJoin = nullptr;
    engine::Button* manualJoin = nullptr;
    engine::Node* mark = nullptr;
    int joinType = 0;
};
