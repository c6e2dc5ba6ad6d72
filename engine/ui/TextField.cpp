/*
 * Lets a Text be edited from the keyboard, and draws the placeholder, the text still being
 * composed and a blinking caret over it. The director holds the current input target;
 * attachKeyboard and detachKeyboard claim and give up that place, and loseKeyboard clears up.
 * Strings are UTF-8 bytes, while the caret is kept as a number of characters from the end, which
 * caretOffset turns into a byte offset for cutting. Helper texts from overlay serve both for
 * measuring and for drawing.
 */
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

// Bytes after a character's first have the form 10xxxxxx: é is C3 A9, and A9 & C0 is 80.
bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

/// Whether two styles shape a text alike; the colour does not count.
bool sameLook(const TextStyle& a, const TextStyle& b)
{
    return a.fontName == b.fontName && a.fontSize == b.fontSize && a.outlineWidth == b.outlineWidth &&
           a.outlineColor == b.outlineColor && a.shadowOffset == b.shadowOffset && a.shadowColor == b.shadowColor &&
           a.horizontal == b.horizontal && a.vertical == b.vertical;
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
        // Stops at the first byte of the character numbered count: for "aéb" and 2 that is byte 3,
        // which keeps é whole. A count past the end returns the whole text.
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

// Keyboard, handler, caret and composition are not carried over, so the copy starts without input.
TextField::TextField(const TextField& other)
    : Text(other), TextInputTarget(), placeholder(other.placeholder), maxLength(other.maxLength)
{}

TextField::~TextField()
{
    // Without a handler, raise cannot take a new reference to an object that is being destroyed.
    // Clearing attached before the director's call makes loseKeyboard return at once if it is
    // reached from there.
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

void TextField::raise(Event event)
{
    if (handler) {
        // The handler may release the field or replace itself; the reference and the copy last
        // until it returns.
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
    caretFromEnd = 0;
    caretTime = 0;
    schedule("caret", [this](float dt) { caretTime += dt; });
    raise(Event::Attached);
}

void TextField::detachKeyboard()
{
    if (!attached)
        return;
    // Another target that has taken over since keeps its place. The second check of attached
    // allows for either outcome: if the director's call has already led to loseKeyboard, nothing
    // is left to do.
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

void TextField::handleTouch(TouchPhase phase, const Touch& touch)
{
    if (phase != TouchPhase::Ended)
        return;
    // Must come before placeCaret, since attaching puts the caret at the end.
    attachKeyboard();
    if (!isMultiLine())
        placeCaret(convertToNodeSpace(touch.location).x);
}

void TextField::placeCaret(float x)
{
    const std::string& text = getString();
    const std::size_t length = utf8::length(text);
    const float outline = getStyle().outlineWidth;
    const auto widthOf = [&](std::size_t characters) {
        const float measured = overlay(Overlay::Measure, utf8::prefix(text, characters), false).getNeededSize().width;
        return std::max(measured - 2 * outline, 0.0f);
    };
    const float whole = widthOf(length);
    const float box = getContentSize().width;
    float start = outline;
    switch (getStyle().horizontal) {
    case HorizontalAlignment::Left: break;
    case HorizontalAlignment::Center: start = (box - whole) / 2; break;
    case HorizontalAlignment::Right: start = box - whole - outline; break;
    }
    // The first boundary past the point, then whichever of it and the one before lies nearer.
    std::size_t low = 0;
    // The search relies on widths that do not shrink as the prefix grows. With boundaries at 0,
    // 10, 20 and 30 and a touch at 14, it ends at low = 2; 14 - 10 is less than 20 - 14, so low
    // becomes 1 and the caret is 2 from the end.
    std::size_t high = length;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (start + widthOf(middle) < x)
            low = middle + 1;
        else
            high = middle;
    }
    if (low > 0 && x - (start + widthOf(low - 1)) < (start + widthOf(low)) - x)
        --low;
    caretFromEnd = length - low;
    caretTime = 0;
}

std::size_t TextField::caretOffset() const
{
    const std::string& text = getString();
    const std::size_t length = utf8::length(text);
    // The count may exceed the length after the text was shortened; the caret then stands at the
    // start.
    return utf8::prefix(text, length - std::min(caretFromEnd, length)).size();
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
        // The inner minimum keeps the unsigned subtraction from wrapping: a limit of 5 and a text
        // of 7 leave room for 0. Too long an insertion is cut, not refused.
        const std::size_t room =
            static_cast<std::size_t>(maxLength) - std::min<std::size_t>(utf8::length(current), maxLength);
        added = utf8::prefix(added, room);
    }
    composition.clear();
    if (added.empty())
        return;
    // The caret counts from the end, so it stays after what was inserted.
    const std::size_t at = caretOffset();
    // current refers to the field's own string, so the new text is put together in full before
    // setString overwrites it.
    setString(current.substr(0, at) + added + current.substr(at));
    caretTime = 0;
    raise(Event::Inserted);
}

void TextField::setComposition(std::string_view text)
{
    // Kept apart from the string: it raises no event and does not count towards the maximum
    // length.
    composition = text;
}

void TextField::pressKey(Key key)
{
    const std::string& text = getString();
    const std::size_t length = utf8::length(text);
    caretFromEnd = std::min(caretFromEnd, length);
    const std::size_t at = caretOffset();
    caretTime = 0;
    switch (key) {
    case Key::Backspace:
        if (at > 0) {
            // What lies behind the caret is unchanged, so caretFromEnd stays.
            setString(std::string(utf8::dropLast(text.substr(0, at))) + text.substr(at));
            raise(Event::Deleted);
        }
        break;
    case Key::Delete:
        if (caretFromEnd > 0) {
            const std::size_t next = at + utf8::prefix(std::string_view(text).substr(at), 1).size();
            // The removed character lay behind the caret. The count falls before the event, so
            // that a handler that inserts text finds the right offset.
            --caretFromEnd;
            setString(text.substr(0, at) + text.substr(next));
            raise(Event::Deleted);
        }
        break;
    case Key::Left: caretFromEnd = std::min(caretFromEnd + 1, length); break;
    case Key::Right: caretFromEnd -= caretFromEnd > 0 ? 1 : 0; break;
    case Key::Home: caretFromEnd = length; break;
    case Key::End: caretFromEnd = 0; break;
    case Key::Enter:
        if (isMultiLine())
            insertText("\n");
        else
            detachKeyboard();
        break;
    default: break;
    }
}

// Keeps one helper text for each use, made when first asked for. The next call with the same use
// changes the text returned, so its size must be read before that.
Text& TextField::overlay(Overlay which, std::string_view string, bool boxed) const
{
    Ref<Text>& text = overlays[static_cast<std::size_t>(which)];
    if (!text) {
        text = make<Text>();
        text->setAnchorPoint({0, 0});
    }
    // Each change shapes the text again, so only what differs is set.
    if (!sameLook(text->getStyle(), getStyle()))
        text->setStyle(getStyle());
    if (text->isWrapping() != isWrapping())
        text->setWrapping(isWrapping());
    if (boxed && (!text->hasBox() || text->getContentSize() != getContentSize()))
        text->setContentSize(getContentSize());
    else if (!boxed && text->hasBox())
        text->clearBox();
    text->setString(string);
    text->setTextColor(getTextColor());
    return *text;
}

Rect TextField::caretBox() const
{
    const Size box = getContentSize();
    const std::string_view text = std::string_view(getString()).substr(0, caretOffset());
    // The caret's line is measured alone; a line that the box wraps is not told apart.
    const std::size_t lineStart = text.rfind('\n');
    const Size last =
        overlay(Overlay::Measure, lineStart == std::string_view::npos ? text : text.substr(lineStart + 1), false)
            .getNeededSize();
    const float lineHeight = last.height > 0 ? last.height : getStyle().fontSize;
    const float blockHeight = std::max(getNeededSize().height, lineHeight);

    // A measured text is wider than its letters by the outline on either side.
    const float outline = getStyle().outlineWidth;
    float x = std::min(std::max(last.width - 2 * outline, 0.0f), box.width) + outline;
    switch (getStyle().horizontal) {
    case HorizontalAlignment::Left: break;
    // A measured width of 40 in a box of 100, without outline, puts the caret at 70, the right end
    // of letters that run from 30 to 70.
    case HorizontalAlignment::Center: x = (box.width + x) / 2; break;
    case HorizontalAlignment::Right: x = box.width; break;
    }
    float top = box.height;
    switch (getStyle().vertical) {
    case VerticalAlignment::Top: break;
    case VerticalAlignment::Center: top = (box.height + blockHeight) / 2; break;
    case VerticalAlignment::Bottom: top = blockHeight; break;
    }
    // The caret's foot is the block's lower edge: a block of 20 centred in a box of 60 has its top
    // at 40 and its foot at 20.
    return {{x, top - blockHeight}, {caretWidth, lineHeight}};
}

void TextField::visit(Renderer& renderer, const Transform& parentToWorld, Color inherited)
{
    Text::visit(renderer, parentToWorld, inherited);
    if (!isVisible())
        return;
    const Transform toWorld = parentToWorld * getTransformToParent();
    const Color color = getColor().withAlpha(getOpacity()) * inherited;

    if (getString().empty() && composition.empty() && !placeholder.empty()) {
        Text& shown = overlay(Overlay::Placeholder, placeholder, hasBox());
        shown.setTextColor(getTextColor() * placeholderShade);
        shown.visit(renderer, toWorld, color);
    }
    if (!attached)
        return;

    Rect caret = caretBox();
    if (!composition.empty()) {
        Text& shown = overlay(Overlay::Composition, composition, false);
        const float outline = getStyle().outlineWidth;
        const float width = std::max(shown.getNeededSize().width - 2 * outline, 0.0f);
        // The helper begins with its outline; moving it left by that much sets its first letter at
        // the caret.
        shown.setPosition(caret.origin.x - outline, caret.origin.y);
        shown.visit(renderer, toWorld, color);
        renderer.drawFrame(nullptr, {caret.origin, {width, underlineHeight}}, toWorld, getTextColor() * color);
        caret.origin.x += width;
    }
    // A time of 1.3 leaves 0.3 and shows the caret, 1.7 leaves 0.7 and hides it. Edits set the
    // time to 0, so the caret shows at once.
    if (std::fmod(caretTime, caretPeriod) < caretPeriod / 2)
        renderer.drawFrame(nullptr, caret, toWorld, getTextColor() * color);
}

EditBox::EditBox()
{
    // Wrapping takes effect once the text has a box of its own; copies get the flag through Text's
    // copy constructor.
    setWrapping(true);
}

Ref<Node> EditBox::copy() const
{
    return Ref<EditBox>::adopt(new EditBox(*this));
}

} // namespace engine
