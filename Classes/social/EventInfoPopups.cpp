/*
 * Shows an event's state, the time left, the player's place and the rewards. A base class serves
 * three layouts, told apart by a depth: plain and second have fixed reward places collected in
 * init, while other clones reward rows to fit the reply and lets the reply replace some text
 * lines. create() calls dataSet(), which puts up the loading popup and sends the request;
 * applyReply then fills the labels. It works from the labels and text patterns that init stored,
 * so init has to come first. Each subclass keeps a static pointer to its newest popup and opens
 * its own ranking screen.
 */
#include "social/EventInfoPopups.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr int infoRequest = 91;
constexpr int otherInfoRequest = 97;
constexpr float buttonZoom = -0.1f;
constexpr float labelFloor = 12;
constexpr float valueFloor = 14;
/// The lights turn once every ten seconds, the first one way and the second the other.
constexpr float lightTurnSeconds = 10;
constexpr float fullTurn = 360;
/// The fixed forms' places: two values a row.
constexpr int plainRows = 5;
// Ten rows hold twenty values, the five of the plain layout ten.
constexpr int secondRows = 10;
// The reply's rewardType is the index into this list, so the order matters: 1 gives #GsterExt.
constexpr std::array<std::string_view, 3> rewardKindKeys{"#AllExt", "#GsterExt", "#ToolExt"};
// label7 is listed so that FullEventOtherInfoPopup::init hides it with the others; showFreeLines
// passes over it, because applyReply fills it by a rule of its own.
constexpr std::array<std::string_view, 3> freeLines{"label6", "label7", "label9"};

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

/// A text key of the reply in the player's language.
std::string keyText(const std::string& key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

} // namespace

EventInfoPopup::EventInfoPopup(std::string_view layout, Depth depth) : depth(depth)
{
    rootNode = engine::loadLayout(layout);
}

bool EventInfoPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    for (int index = 0; index < 2; ++index) {
        lights[index] = popup->child("light" + std::to_string(index + 1));
        // The lights stay hidden until showState finds the event running.
        lights[index]->setVisible(false);
    }
    auto* okButton = popup->child<engine::Button>("okButton");
    auto* viewButton = popup->child<engine::Button>("viewButton");
    for (engine::Button* button : {okButton, viewButton}) {
        button->setZoomScale(buttonZoom);
        localFitWidthText(button, "label", labelFloor);
    }
    okButton->onTap([this] { touchCloseButton(); });
    viewButton->onTap([this] { touchViewButton(); });
    localFitWidthText(popup->child("titleBack"), "title", labelFloor);

    listView = popup->child<engine::ListView>("listView");
    listView->setClippingEnabled(true);
    for (int number = 1; number <= 8; ++number) {
        auto* label = listView->findChild<engine::Text>("label" + std::to_string(number));
        // A layout may lack some of the eight labels; those are skipped.
        if (!label)
            continue;
        // Labels 3 and 5 are fitted by height in every layout and label 7 in all but the plain
        // one; the others are fitted by width.
        const bool byHeight = number == 3 || number == 5 || (depth != Depth::plain && number == 7);
        if (byHeight)
            localFitHeightText(label, labelFloor);
        else
            localFitWidthText(label, labelFloor);
    }
    engine::Node* rankPanel = listView->child("rankPanel");
    localFitWidthText(rankPanel, "label1", labelFloor);
    rewardKind = localFontTTF(rankPanel, "label5");
    rewardKind->setVisible(false);
    remain = localText(popup, "remain");
    // The text is kept as a pattern before a value overwrites it, since showState builds the shown
    // line from it.
    remainFormat = remain->getString();
    ing = localFontTTF(popup, "ing");
    standing = listView->child<engine::Text>("label2");
    standingFormat = standing->getString();
    vitalLabel = listView->findChild<engine::Text>("vitalLabel");
    if (vitalLabel) {
        localText(vitalLabel);
        // Read only after localText has run, so that applyReply appends the percentage to the text
        // in the player's language.
        vitalFormat = vitalLabel->getString();
        vitalLabel->setVisible(false);
    }
    if (auto* label7 = listView->findChild<engine::Text>("label7"))
        label7Format = label7->getString();
    // Hidden until a good reply fills them, so that the bare patterns do not show while the
    // request runs.
    for (engine::Node* hidden :
         {static_cast<engine::Node*>(remain), static_cast<engine::Node*>(standing), static_cast<engine::Node*>(ing)})
        hidden->setVisible(false);
    // The order of these pushes is the order of the reply's values: two for rank1, then two for
    // rank2, so the value at index 4 lands in the first place of rank3. The other depth has no
    // fixed places and leaves the list empty.
    if (depth != Depth::other) {
        const int rows = depth == Depth::plain ? plainRows : secondRows;
        for (int row = 1; row <= rows; ++row) {
            engine::Node* place = rankPanel->child("rank" + std::to_string(row));
            valueTexts.push_back(place->child<engine::Text>("value2"));
            valueTexts.push_back(place->child<engine::Text>("rankSub/value2"));
        }
    }
    return true;
}

int EventInfoPopup::request() const
{
    return infoRequest;
}

void EventInfoPopup::dataSet()
{
    if (auto loading = FullLoadingPopup::create()) {
        loading->dataSet({}, "");
        addChild(loading, FullLoadingPopup::sceneZ, loadingTag);
    }
    // The reply can come after the popup has been destroyed, or while it still exists but is no
    // longer live. The weak pointer covers the first case and isLive() the second; in both the
    // reply is dropped.
    engine::Weak<EventInfoPopup> self(this);
    sendRequest(request(), {}, [self](int, bool ok, const engine::ValueMap& reply) {
        EventInfoPopup* live = self.get();
        if (live && live->isLive())
            live->applyReply(ok, reply);
    });
}

void EventInfoPopup::applyReply(bool ok, const engine::ValueMap& reply)
{
    if (ok) {
        const int minutes = intOf(reply, "min");
        const int place = intOf(reply, "league");
        // A player not on the boards yet has no place to name.
        standing->setString(place < 1 ? textOf("#NoRank")
                                      : formatText(AUtil::formatEnglishSt(standingFormat, place), {place}));
        standing->setVisible(true);
        ing->setVisible(true);
        const engine::ValueVector& values = engine::valueAt(reply, "rewardValue").asValueVector();
        if (depth == Depth::other)
            showFreeLines(reply);
        showRewards(values, textIn(reply, "rewardName"), intOf(reply, "rewardType"));
        showState(intOf(reply, "eventRP"), minutes);
        if (vitalLabel) {
            vitalLabel->setString(vitalFormat + " " + std::to_string(intOf(reply, "vital")) + "%");
            vitalLabel->setVisible(true);
            // Fitted after the text is set, because the room it needs depends on the number.
            AUtil::fitTextCustomSizeWidth(vitalLabel, labelFloor);
        }
        if (depth == Depth::other) {
            auto* label7 = listView->child<engine::Text>("label7");
            const std::string key = textIn(reply, "label7");
            if (!key.empty()) {
                label7->setString(keyText(key));
                // A height that is missing or 0 leaves the label as tall as it was.
                if (const int height = intOf(reply, "label7h"); height > 0)
                    label7->setContentSize({label7->getContentSize().width, static_cast<float>(height)});
            } else {
                // Without a text in the reply, the stored pattern is filled from the number of
                // rewards: 10 of them give 10, 9, 8, 10, 22, 21, 20 and 10.
                const int n = static_cast<int>(values.size());
                label7->setString(formatText(label7Format, {n, n - 1, n - 2, n, n + 12, n + 11, n + 10, n}));
            }
            label7->setVisible(true);
            // label7 has just been shown and may have a new height, so the list is laid out again.
            listView->refresh();
        }
    }
    // Runs for a failed request too, or the loading popup would stay over this one; the labels
    // that wait for a reply then remain hidden.
    removeChildByTag(loadingTag);
}

void EventInfoPopup::showRewards(const engine::ValueVector& values, const std::string& rewardName, int rewardType)
{
    if (depth == Depth::other) {
        const int count = static_cast<int>(values.size());
        if (count > 0) {
            if (!rewardName.empty())
                rewardKind->setString(keyText(rewardName));
            // The cast holds because FullEventOtherInfoPopup is the class that passes Depth::other
            // to the base constructor. Another subclass with that depth would make it invalid.
            auto* other = static_cast<FullEventOtherInfoPopup*>(this);
            // The rows have to exist before the values are written: setRankValueContainer drops a
            // value whose row is missing.
            other->setRankMaxContainer(count);
            for (int index = 0; index < count; ++index)
                other->setRankValueContainer(index, values[static_cast<std::size_t>(index)].asInt());
        }
        rewardKind->setVisible(true);
        return;
    }
    // Without values only the kind of reward is named: types 0 to 2 pick a text, and anything
    // else, such as 3 or -1, gives a dash.
    if (values.empty()) {
        const bool known = rewardType >= 0 && rewardType < static_cast<int>(rewardKindKeys.size());
        rewardKind->setString(known ? textOf(rewardKindKeys[static_cast<std::size_t>(rewardType)]) : "-");
    } else {
        if (!rewardName.empty())
            rewardKind->setString(keyText(rewardName));
        // Twelve values on the plain layout fill its ten places and the last two are left out;
        // with fewer values the remaining places keep their text.
        const std::size_t shown = std::min(values.size(), valueTexts.size());
        for (std::size_t index = 0; index < shown; ++index)
            valueTexts[index]->setString(std::to_string(values[index].asInt()));
    }
    rewardKind->setVisible(true);
}

// A line's text key comes under the line's own name and its height under that name with an h, as
// in label6 and label6h. A line without a key keeps its present text, but is shown all the same.
void EventInfoPopup::showFreeLines(const engine::ValueMap& reply)
{
    bool resized = false;
    for (const std::string_view name : freeLines) {
        if (name == "label7")
            continue;
        auto* line = listView->findChild<engine::Text>(name);
        if (!line)
            continue;
        const std::string key = textIn(reply, name);
        if (!key.empty()) {
            line->setString(keyText(key));
            if (const int height = intOf(reply, std::string(name) + "h"); height > 0) {
                line->setContentSize({line->getContentSize().width, static_cast<float>(height)});
                resized = true;
            }
        }
        line->setVisible(true);
    }
    if (resized)
        listView->refresh();
}

void EventInfoPopup::showState(int state, int minutes)
{
    switch (state) {
    case ready: ing->setString(textOf("#Ready")); break;
    case running:
        ing->setString(textOf("#Ing"));
        for (int index = 0; index < 2; ++index) {
            lights[index]->setVisible(true);
            lights[index]->runAction(
                engine::act::forever(engine::act::rotateBy(lightTurnSeconds, index == 0 ? -fullTurn : fullTurn)));
        }
        break;
    case finished: ing->setString(textOf("#Finished")); break;
    default: break;
    }
    const bool counting = state == ready || state == running;
    // 90 minutes are handed on as 5400 seconds, widened to 64 bits before the multiplication so
    // that a large number cannot overflow. A finished event, an unknown state or less than one
    // minute shows a dash.
    remain->setString(counting && minutes >= 1
                          ? formatText(remainFormat, {AUtil::toStringDHM(static_cast<std::int64_t>(minutes) * 60)})
                          : std::string("-"));
    remain->setVisible(true);
}

void EventInfoPopup::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}

void EventInfoPopup::touchViewButton()
{
    playButtonSound();
    openRanking();
}

void EventInfoPopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}

// ---- The three depths ----------------------------------------------------------------------------------------------

FullEventChusukPopup* FullEventChusukPopup::layer = nullptr;

engine::Ref<FullEventChusukPopup> FullEventChusukPopup::create()
{
    auto popup = engine::make<FullEventChusukPopup>();
    if (popup)
        popup->dataSet();
    return popup;
}

FullEventChusukPopup::FullEventChusukPopup() : EventInfoPopup("FullEventChusukPopup.csb", Depth::plain)
{
    layer = this;
}

FullEventChusukPopup::~FullEventChusukPopup()
{
    if (layer == this)
        layer = nullptr;
}

void FullEventChusukPopup::openRanking()
{
    if (MainScene::layer)
        MainScene::layer->showChusukRankPopup();
}

FullEvent2ndInfoPopup* FullEvent2ndInfoPopup::layer = nullptr;

engine::Ref<FullEvent2ndInfoPopup> FullEvent2ndInfoPopup::create()
{
    auto popup = engine::make<FullEvent2ndInfoPopup>();
    if (popup)
        popup->dataSet();
    return popup;
}

FullEvent2ndInfoPopup::FullEvent2ndInfoPopup() : EventInfoPopup("FullEvent2ndInfoPopup.csb", Depth::second)
{
    layer = this;
}

FullEvent2ndInfoPopup::~FullEvent2ndInfoPopup()
{
    if (layer == this)
        layer = nullptr;
}

void FullEvent2ndInfoPopup::openRanking()
{
    if (MainScene::layer)
        MainScene::layer->showEvent20RankPopup();
}

FullEventOtherInfoPopup* FullEventOtherInfoPopup::layer = nullptr;

engine::Ref<FullEventOtherInfoPopup> FullEventOtherInfoPopup::create()
{
    auto popup = engine::make<FullEventOtherInfoPopup>();
    // The request is sent from here and not from the base constructor because request() is
    // virtual: during base construction it would still give 91 instead of 97.
    if (popup)
        popup->dataSet();
    return popup;
}

FullEventOtherInfoPopup::FullEventOtherInfoPopup() : EventInfoPopup("FullEventOtherInfoPopup.csb", Depth::other)
{
    layer = this;
}

FullEventOtherInfoPopup::~FullEventOtherInfoPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool FullEventOtherInfoPopup::init()
{
    // The base goes first, as it localises the labels and keeps the pattern of label7.
    if (!EventInfoPopup::init())
        return false;
    auto* list = centerNode->child("popup/listView");
    for (const std::string_view name : freeLines)
        if (engine::Node* line = list->findChild(name))
            line->setVisible(false);
    rankListView = list->child<engine::ListView>("rankPanel/rankListView");
    rankListView->setClippingEnabled(true);
    // This row doubles as the template: setRankMaxContainer clones it when the reply brings more
    // values than it can hold.
    auto* first = rankListView->child<engine::Text>("rank1");
    first->setVisible(false);
    auto row = std::make_unique<RankContainer>();
    row->widget = first;
    row->texts[0] = first;
    // The places of a row are nested, each label a child of the one before: label2 sits under
    // rank1 and label3 under label2. They can therefore only be looked up in order.
    for (int index = 1; index < placesPerRow; ++index)
        row->texts[static_cast<std::size_t>(index)] =
            row->texts[static_cast<std::size_t>(index - 1)]->child<engine::Text>("label" + std::to_string(index + 1));
    first->setUserData(0);
    rows.push_back(std::move(row));
    return true;
}

int FullEventOtherInfoPopup::request() const
{
    return otherInfoRequest;
}

void FullEventOtherInfoPopup::setRankMaxContainer(int count)
{
    // Rounds up: with three places a row, 7 values need (7 + 2) / 3 = 3 rows. Rows that exist
    // already are kept, and none is removed when fewer are needed.
    const int needed = (count + placesPerRow - 1) / placesPerRow;
    while (static_cast<int>(rows.size()) < needed) {
        auto copy = engine::clone(rows.front()->widget);
        auto row = std::make_unique<RankContainer>();
        row->widget = copy.get();
        row->texts[0] = dynamic_cast<engine::Text*>(copy.get());
        for (int index = 1; index < placesPerRow; ++index)
            row->texts[static_cast<std::size_t>(index)] =
                row->texts[static_cast<std::size_t>(index - 1)]->child<engine::Text>("label" +
                                                                                     std::to_string(index + 1));
        // Read before the new row joins the list, so the size is this row's index: the first clone
        // gets 1, after the 0 of the template.
        copy->setUserData(static_cast<std::int64_t>(rows.size()));
        // The row keeps only plain pointers and the local reference ends with this turn of the
        // loop, so the list view has to hold the clone from here on.
        rankListView->pushBackItem(dynamic_cast<engine::Widget*>(copy.get()));
        rows.push_back(std::move(row));
    }
}

// Division picks the row and the remainder the place in it: with three places a row, index 4 is
// the second place of the second row. The shown place counts from 1, so a value of 300 there reads
// "5 - 300".
void FullEventOtherInfoPopup::setRankValueContainer(int index, int value)
{
    const auto row = static_cast<std::size_t>(index / placesPerRow);
    if (row >= rows.size())
        return;
    RankContainer& shown = *rows[row];
    // init has hidden the first row; it appears with its first value.
    if (!shown.widget->isVisible())
        shown.widget->setVisible(true);
    engine::Text* text = shown.texts[static_cast<std::size_t>(index % placesPerRow)];
    text->setString(formatText("%d - %d", {index + 1, value}));
    AUtil::fitTextCustomSizeWidth(text, valueFloor);
}

void FullEventOtherInfoPopup::openRanking()
{
    if (MainScene::layer)
        MainScene::layer->showEventOtherRankPopup();
}
