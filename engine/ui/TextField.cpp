#include "engine/ui/TextField.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr Color placeholderShade{255, 255, 255, 110};
constexpr float caretWidth = 2;
/// The caret shows for the first half of each period, in seconds.
constexpr float caretPeriod = 1;
constexpr float underlineHeight = 2;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

/// Counts and cuts UTF-8 text by characters.
namespace utf8 {

std::size_t length(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

std::string_view prefix(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size(); ++at) {
        if (!isContinuation(text[at]) && characters++ == count)
            break;
    }
    return text.substr(0, at);
}

std::string_view dropLast(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && isContinuation(text[end - 1]))
        --end;
    return text.substr(0, end > 0 ? end - 1 : 0);
}

} // namespace utf8

} // namespace

TextField::TextField()
{
    setTouchEnabled(true);
}

TextField::TextField(const TextField& other)
    : Text(other), TextInputTarget(), placeholder(other.placeholder), maxLength(other.maxLength)
{}

TextField::~TextField()
{
    handler = nullptr;
    if (attached && Director::getInstance()->getTextInputTarget() == this) {
        attached = false;
        Director::getInstance()->setTextInputTarget(nullptr);
    }
}

Ref<Node> TextField::copy() const
{
    return Ref<TextField>::adopt(new TextField(*this));
}

const std::string& TextField::getPlaceholder() const
{
    return placeholder;
}

void TextField::setPlaceholder(std::string_view text)
{
    placeholder = text;
}

void TextField::setMaxLength(int length)
{
    maxLength = std::max(length, 0);
}

int TextField::getMaxLength() const
{
    return maxLength;
}

bool TextField::hasKeyboard() const
{
    return attached;
}

void TextField::setEventHandler(Handler newHandler)
{
    handler = std::move(newHandler);
}

const std::string& TextField::getComposition() const
{
    return composition;
}

void TextField::raise(Event event)
{
    if (handler) {
        const Ref<Text> keepAlive(this);
        const Handler current = handler;
        current(this, event);
    }
}

void TextField::attachKeyboard()
{
    if (attached)
        return;
    Director::getInstance()->setTextInputTarget(this);
    attached = true;
    caretTime = 0;
    schedule("caret", [this](float dt) { caretTime += dt; });
    raise(Event::Attached);
}

void TextField::detachKeyboard()
{
    if (!attached)
        return;
    if (Director::getInstance()->getTextInputTarget() == this)
        Director::getInstance()->setTextInputTarget(nullptr);
    if (attached)
        loseKeyboard();
}

void TextField::loseKeyboard()
{
    if (!attached)
        return;
    attached = false;
    composition.clear();
    unschedule("caret");
    raise(Event::Detached);
}

void TextField::onExit()
{
    detachKeyboard();
    Text::onExit();
}

bool TextField::onTouchBegan(const Touch& touch)
{
    if (attached && !hitTest(touch.location)) {
        detachKeyboard();
        return false;
    }
    return Text::onTouchBegan(touch);
}

void TextField::handleTouch(TouchPhase phase, const Touch& /*touch*/)
{
    if (phase == TouchPhase::Ended)
        attachKeyboard();
}

void TextField::insertText(std::string_view text)
{
    std::string added(text);
    if (!isMultiLine()) {
        // A pasted line break ends nothing in one line; it becomes a space.
        std::replace(added.begin(), added.end(), '\n', ' ');
        std::erase(added, '\r');
    }
    const std::string& current = getString();
    if (maxLength > 0) {
        const std::size_t room =
            static_cast<std::size_t>(maxLength) - std::min<std::size_t>(utf8::length(current), maxLength);
        added = utf8::prefix(added, room);
    }
    composition.clear();
    if (added.empty())
        return;
    setString(current + added);
    raise(Event::Inserted);
}

void TextField::setComposition(std::string_view text)
{
    composition = text;
}

void TextField::pressKey(Key key)
{
    switch (key) {
    case Key::Backspace:
        if (!getString().empty()) {
            setString(utf8::dropLast(getString()));
            raise(Event::Deleted);
        }
        break;
    case Key::Enter:
        if (isMultiLine())
            insertText("\n");
        else
            detachKeyboard();
        break;
    default: break;
    }
}

Text& TextField::overlay() const
{
    if (!overlayText)
        overlayText = make<Text>();
    overlayText->setStyle(getStyle());
    overlayText->setAnchorPoint({0, 0});
    overlayText->setWrapping(isWrapping());
    return *overlayText;
}

Vec2 TextField::endOfText() const
{
    const Size box = getContentSize();
    const Size needed = getNeededSize();
    const std::string& text = getString();
    // The last line is measured alone, which a wrapped line breaks only at a newline.
    const std::size_t lineStart = text.rfind('\n');
    Text& measure = overlay();
    measure.clearBox();
    measure.setString(lineStart == std::string::npos ? std::string_view(text)
                                                     : std::string_view(text).substr(lineStart + 1));
    const Size last = measure.getNeededSize();
    float x = std::min(last.width, box.width);
    switch (getStyle().horizontal) {
    case HorizontalAlignment::Left: break;
    case HorizontalAlignment::Center: x += (box.width - last.width) / 2; break;
    case HorizontalAlignment::Right: x = box.width; break;
    }
    float top = box.height;
    switch (getStyle().vertical) {
    case VerticalAlignment::Top: break;
    case VerticalAlignment::Center: top = (box.height + needed.height) / 2; break;
    case VerticalAlignment::Bottom: top = needed.height; break;
    }
    return {x, top - needed.height};
}

void TextField::visit(Renderer& renderer, const Transform& parentToWorld, Color inherited)
{
    Text::visit(renderer, parentToWorld, inherited);
    if (!isVisible())
        return;
    const Transform toWorld = parentToWorld * getTransformToParent();
    const Color color = getColor().withAlpha(getOpacity()) * inherited;
    const Size box = getContentSize();

    if (getString().empty() && composition.empty() && !placeholder.empty()) {
        Text& shown = overlay();
        shown.setString(placeholder);
        shown.setPosition(0, 0);
        if (hasBox())
            shown.setContentSize(box);
        else
            shown.clearBox();
        shown.setTextColor(getTextColor() * placeholderShade);
        shown.visit(renderer, toWorld, color);
        if (!attached)
            return;
    }
    if (!attached)
        return;

    Vec2 end = endOfText();
    const float lineHeight = std::max(getStyle().fontSize, 1.0f);
    if (!composition.empty()) {
        Text& shown = overlay();
        shown.clearBox();
        shown.setString(composition);
        const Size size = shown.getNeededSize();
        shown.setPosition(end.x, end.y);
        shown.visit(renderer, toWorld, color);
        renderer.drawFrame(nullptr, {end, {size.width, underlineHeight}}, toWorld, getTextColor() * color);
        end.x += size.width;
    }
    if (std::fmod(caretTime, caretPeriod) < caretPeriod / 2)
        renderer.drawFrame(nullptr, {end, {caretWidth, lineHeight}}, toWorld, getTextColor() * color);
}

EditBox::EditBox()
{
    setWrapping(true);
}

Ref<Node> EditBox::copy() const
{
    return Ref<EditBox>::adopt(new EditBox(*this));
}

} // namespace engine
