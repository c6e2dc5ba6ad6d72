#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "net/wire/Json.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ListView;
class ScrollView;
class Slider;
class Text;
} // namespace engine

/// What the screens of a fight channel share: hearing the channel's queued packets and its close, the scrolling log
/// of what happened on it, and the red edge that flashes when the player is attacked.
namespace channelScreen {

/// Hears the fight channel for a screen while the screen stands: each queued packet in arrival order, and the close
/// of the channel. A packet may close the screen; the rest of that walk is dropped with it.
class FightChannel {
public:
    using PacketHandler = std::function<void(const Json& packet)>;
    /// `lost` is true when the channel itself closed, false when the screen closed it.
    using CloseHandler = std::function<void(bool lost)>;

    FightChannel() = default;
    FightChannel(const FightChannel&) = delete;
    FightChannel& operator=(const FightChannel&) = delete;
    ~FightChannel();

    /// Starts hearing "onWarPacket" and "onWarClose" for `screen`, which stays alive during each walk.
    void listen(engine::Node* screen, PacketHandler onPacket, CloseHandler onClose);
    /// Stops hearing; a walk under way ends after the packet at hand.
    void stop();
    /// Closes the channel on purpose: nothing more is heard, and a reconnect is not tried.
    void close();
    /// Asks for a reconnect instead of the close handler when the channel drops, up to `tries` times in a row; a
    /// packet heard counts as a successful return.
    void reconnectWith(std::function<void()> reconnect, int tries);
    bool listening() const { return screen != nullptr; }

    /// Hands the queue's packets to the screen in arrival order and empties it; the queue is taken first, so a
    /// packet that closes the screen neither loses nor repeats the others.
    void walkQueue();
    void channelClosed();

private:
    engine::Node* screen = nullptr;
    PacketHandler onPacket;
    CloseHandler onClose;
    std::function<void()> reconnect;
    int triesLeft = 0;
    int tries = 0;
};

/// A log of one-line texts in a list view, newest at the bottom. Past `mostLines` the oldest line goes back to a
/// pool of spare lines. It follows the newest line unless the player has dragged it away from the ends.
class StatusLog {
public:
    static constexpr float fontSize = 22;
    static constexpr float fitMinimum = 14;
    static constexpr float lineGap = 5;
    /// The log follows new lines while it stands within this share of either end.
    static constexpr float followShare = 20;

    /// Binds the log to its list view and takes the template line out of it; the log starts empty. It follows new
    /// lines while it stands within `topShare` of its top.
    void bind(engine::ListView* list, engine::Text* templateLine, std::size_t mostLines, float topShare = followShare);
    /// Adds " - " and the text as a line in the colour.
    void add(const std::string& text, engine::Color color);
    /// Takes every line back into the pool of spare lines, and follows new lines again.
    void clear();
    /// Shows `note` in the log's place while it holds no line, so that an empty log still says something.
    void showWhenEmpty(engine::Node* note);

    std::size_t lineCount() const;
    /// The text of line `index`, from the oldest shown.
    std::string line(std::size_t index) const;
    /// The colour of line `index`.
    engine::Color lineColor(std::size_t index) const;
    engine::ListView* view() const { return list; }

private:
    engine::Ref<engine::Text> takeLine();
    void showEmptyNote();

    engine::ListView* list = nullptr;
    engine::Ref<engine::Text> templateLine;
    std::size_t mostLines = 0;
    float topShare = followShare;
    std::vector<engine::Ref<engine::Text>> spare;
    engine::Node* emptyNote = nullptr;
    /// Set while the player drags the log, until it rests at its bottom again.
    bool dragged = false;
};

/// How long an attacked edge fades in, stays and fades out, in seconds.
struct EdgeTiming {
    float fade;
    float stay;
};
inline constexpr EdgeTiming screenEdge{0.5f, 5.0f};
inline constexpr EdgeTiming rowEdge{0.3f, 3.0f};

/// Shows the red edge from nothing, holds it and hides it again; a new one cuts the running one short.
void showAttackedEffect(engine::Node* edge, EdgeTiming timing);

/// Blinks a text three times in half a second and leaves it shown.
void blinkChanged(engine::Node* text);

/// A lobby's list of opponents and the log under it share `area` down to the tab bar: the log keeps its height where
/// there is room and gives way on a short screen, so that a whole row of `rowHeight` still shows. Sizes the list, its
/// inner area of `innerWidth` and the log; the y of the first row's anchor.
float shareWithLog(engine::ScrollView* list, engine::Node* logBack, float area, float rowHeight, float innerWidth);
/// The least height that such a list and its log share: one row of `rowHeight` and the shortest log.
float leastShare(float rowHeight);
/// The slider and its back as long as the list that the log shortens.
void fitSliderToList(engine::ScrollView* list, engine::Slider* slider);
/// Flashes the red edge over the tab area from the top of `listNode` down to the log, wherever the screen's shape
/// puts them.
void showScreenEdge(engine::Node* effectNode, engine::Node* listNode, engine::Node* logBack);
/// The log's line of a fight's end: "ret" 1 a win in its colour, else a loss with how it was lost; `arrow` stands
/// between the text and the other player's name.
std::pair<std::string, engine::Color> endedLine(const Json& packet, const std::string& arrow);

/// The body of a fight's result: 1 won else 0, the totals at least 1, the fallen at most the totals, "type" 1 for a
/// fight given up.
Json fightEndBody(int ret, int death, int total, int death2, int total2, bool gaveUp);
/// Puts the waiting indicator of a fight request over the main scene, with a clear back when asked.
void showLoading(bool clearBack);
/// Takes down every waiting indicator over the main scene, once nothing on the channel is waited for any more.
void hideLoading();
/// A name a packet carries: a built-in opponent's (uid up to 1000) is a text to put into the player's language.
std::string nameIn(const Json& packet, const char* uidKey = "uid", const char* nameKey = "name");
/// A status text of the channel, whose keys have no "#".
std::string statusText(const char* key);

} // namespace channelScreen
