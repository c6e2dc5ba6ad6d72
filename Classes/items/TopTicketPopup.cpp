/*
 * Runs a scratch card: a finger rubs holes in a texture copy of the cover until it reaches the
 * hidden prize badge, and then a ticket is drawn and paid. dataSet() lays out a ticket and turns
 * scratching on, onToucheMoved() erases, and showTicketResult() turns scratching off, saves the
 * outcome and, after a fade and a message, leads back to dataSet(). The outcome is not decided
 * until the badge is reached. touchAllButton() skips the scratching and settles the whole stock at
 * once. The sound and message callbacks go through the static layer pointer, which the destructor
 * clears.
 */
#include "items/TopTicketPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/action/Actions.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "items/TopTicketAllOpenPopup.h"
#include "state/UserDataManager.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float resultMessage = 350;
constexpr float fadeSeconds = 0.5f;
/// The prize badge keeps this far from the ticket's edges.
constexpr float badgeMargin = 10.0F;
constexpr int fullTurn = 360;
constexpr int brushScaleSteps = 50;
constexpr std::string_view winBadgePicture = "ticket_badge.png";
constexpr std::string_view missBadgePicture = "ticket_badge_miss.png";
constexpr float smallestBrush = 0.25f;
constexpr std::string_view gemPicture = "money_gem.png";

} // namespace

TopTicketPopup* TopTicketPopup::layer = nullptr;

engine::Ref<TopTicketPopup> TopTicketPopup::create()
{
    return engine::make<TopTicketPopup>();
}

TopTicketPopup::TopTicketPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

TopTicketPopup::~TopTicketPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool TopTicketPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    panel = TopMenuFrame::bind(this, listNode);
    engine::Node* ticketBack = panel->child("ticketBack");
    rewardImage = ticketBack->child<engine::ImageView>("rewardImage");
    cover = rewardImage->child("cover");
    retBack = rewardImage->child("retBack");
    succ = retBack->child<engine::Text>("succ");
    localText(fail = retBack->child<engine::Text>("fail"));
    ticketCount = localFontTTF(panel, "ticketCount");
    // The label's layout text serves as the key of its prefix, so it is read before the first
    // showCount() overwrites it.
    countPrefix = DataLoader::getInstance()->getLocalizedString(ticketCount->getString(), false);
    localText(panel, "desc");
    allButton = panel->child<engine::Button>("allButton");
    allButton->setZoomScale(-0.1f);
    localText(allButton, "allText");
    allButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        touchAllButton();
    });
    rewardImage->setTouchEnabled(true);
    rewardImage->setTouchHandler([this](engine::Widget*, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Began)
            onToucheBegan();
        else if (phase == engine::TouchPhase::Moved)
            onToucheMoved(rewardImage->getTouch());
    });
    frame.enter(panel, modalBack);
    return true;
}

void TopTicketPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    dataSet();
}

void TopTicketPopup::onExit()
{
    MainBottomLayer::onExit();
    frame.leave("ticketNew", UserDataManager::getInstance()->ticketCount.get() <= 0);
}

void TopTicketPopup::showCount(int count)
{
    ticketCount->setString(countPrefix + " : " + std::to_string(count));
}

void TopTicketPopup::dataSet()
{
    // The previous round left the cover hidden. It has to be visible to be drawn into the texture,
    // and with no tickets left it simply stays in place.
    cover->setVisible(true);
    const int tickets = UserDataManager::getInstance()->ticketCount.get();
    showCount(tickets);
    if (tickets <= 0) {
        allButton->setEnabled(false);
        return;
    }
    const engine::Size size = cover->getContentSize();
    if (scratch)
        scratch->removeFromParent();
    scratch = engine::make<engine::RenderTexture>(static_cast<int>(size.width), static_cast<int>(size.height));
    scratch->setPosition(cover->getPosition());
    rewardImage->addChild(scratch, coverZ);
    scratch->clear(engine::colors::clear);
    // The cover is drawn into the texture from its bottom left, then stands aside: the texture shows it now.
    const engine::Vec2 place = cover->getPosition();
    const engine::Vec2 anchor = cover->getAnchorPoint();
    // Puts the cover's bottom left corner on the texture's origin whatever its anchor: a 400 by
    // 200 cover anchored at its middle goes to (200, 100). Its real place is restored right after
    // the drawing.
    cover->setPosition(size.width * anchor.x, size.height * anchor.y);
    scratch->drawNode(cover);
    cover->setPosition(place);
    cover->setVisible(false);

    const engine::Size area = rewardImage->getContentSize();
    const engine::Size badge = retBack->getContentSize();
    // Keeps the divisor of the random remainder at 1 or more, so a badge as large as the ticket
    // does not divide by zero. With a ticket 500 wide and a badge 100 wide the room is 390, the
    // remainder runs from 0 to 389 and x from 55 to 444, so a badge anchored at its centre stays
    // inside the ticket.
    const auto spread = [](float room) { return std::max(static_cast<long>(room), 1L); };
    const float x = static_cast<float>(lrand48() % spread(area.width - badge.width - badgeMargin)) + badge.width / 2 +
                    badgeMargin / 2;
    const float y = static_cast<float>(lrand48() % spread(area.height - badge.height - badgeMargin)) +
                    badge.height / 2 + badgeMargin / 2;
    retBack->setPosition(std::trunc(x), std::trunc(y));
    retBack->setVisible(false);
    scratchEnabled = true;
}

// Starts the scratching sound and remembers its id; -1 means that none is playing. onToucheMoved()
// calls this again when the sound has ended under a finger that is still moving. The end callback
// looks the popup up through layer because the sound can finish after the popup has closed.
bool TopTicketPopup::onToucheBegan()
{
    if (!scratchEnabled)
        return false;
    scratchSound = DataLoader::getInstance()->playSound("sfx_ui_lottery_scratch", [](int) {
        if (layer)
            layer->scratchSound = -1;
    });
    return true;
}

void TopTicketPopup::releaseBrushes()
{
    brushes.clear();
}

void TopTicketPopup::onToucheMoved(const engine::Touch& touch)
{
    if (!scratchEnabled || !scratch)
        return;
    // From the first move on, this ticket is being played by hand; the button comes back when the
    // result has been shown.
    allButton->setEnabled(false);
    const engine::Vec2 current = rewardImage->convertToNodeSpace(touch.location);
    const engine::Vec2 previous = rewardImage->convertToNodeSpace(touch.previous);
    // Points from the finger back to where it was, so the strokes below run backwards along the
    // path and close the gap between two touch events.
    const engine::Vec2 step = previous - current;
    const float distance = std::sqrt(step.x * step.x + step.y * step.y);
    if (distance > 1) {
        releaseBrushes();
        // The texture counts from its own bottom left; the finger from the ticket's.
        const engine::Size size = scratch->getContentSize();
        const engine::Vec2 origin = scratch->getPosition() - engine::Vec2{size.width / 2, size.height / 2};
        const int strokes = static_cast<int>(std::floor(distance));
        for (int index = 0; index < strokes; ++index) {
            auto brush = engine::make<engine::Sprite>(brushPicture);
            brush->setBlend(engine::blends::erase);
            // Strokes lie about one point apart. A move of 7.5 points gives 7 of them, at shares
            // 0, 1/7.5 and so on up to 6/7.5: the current point is stamped, and the previous one
            // is left to the move that ended there.
            const float share = static_cast<float>(index) / distance;
            brush->setPosition(current + step * share - origin);
            brush->setRotation(static_cast<float>(lrand48() % fullTurn));
            // The remainder is 0 to 49, so the scale runs from 0.25 to 1.23. Together with the
            // random turn it roughens the edge of the scratched track.
            brush->setScale(static_cast<float>(lrand48() % brushScaleSteps) / brushScaleSteps + smallestBrush);
            scratch->drawNode(brush);
            brushes.push_back(std::move(brush));
        }
        if (scratchSound == -1)
            onToucheBegan();
    }
    // Tests the finger's current point and not the strokes between two events. Both sides are in
    // the ticket's own space, since the badge is a child of rewardImage.
    if (retBack->getBoundingBox().contains(current))
        showTicketResult();
}

void TopTicketPopup::showTicketResult()
{
    // Cleared before anything is paid, so that further moves during the fade cannot draw a second
    // ticket.
    scratchEnabled = false;
    UserDataManager* user = UserDataManager::getInstance();
    // touchAllButton() can spend the whole stock while the ticket on show is still scratchable, so
    // the count is checked again here.
    if (user->ticketCount.get() <= 0) {
        allButton->setEnabled(false);
        return;
    }
    user->addTicketCount(-1);
    const stTicket* ticket = GameMaster::genTicket();
    // A draw that yields no row counts as a miss.
    const int gems = ticket ? ticket->gem.get() : 0;
    succ->setVisible(gems != 0);
    fail->setVisible(gems == 0);
    // Green is for a win; a miss shows on a dull badge.
    if (auto* badge = dynamic_cast<engine::ImageView*>(retBack))
        badge->loadTexture(gems != 0 ? winBadgePicture : missBadgePicture);
    succ->setString(std::to_string(gems));
    // The prize stands over what is left of the silver while it fades.
    retBack->setZOrder(coverZ + 1);
    retBack->setVisible(true);
    DataLoader* data = DataLoader::getInstance();
    if (gems < 1) {
        data->playSound("sfx_ui_lottery_lose");
    } else {
        user->addGem(gems, false, true);
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
        data->playSound("sfx_ui_lottery_win");
    }
    // The ticket and the gems are settled and saved before the fade starts, so the outcome does
    // not depend on the animation running to its end.
    user->saveUserInfo(true, true, true);
    showCount(user->ticketCount.get());
    // The callback holds its own reference to this texture and clears scratch only if it still is
    // the same one; a texture that dataSet() has put there since is left alone.
    engine::Ref<engine::RenderTexture> fading = scratch;
    fading->runAction(
        engine::act::sequence({engine::act::fadeOut(fadeSeconds), engine::act::call([this, fading, gems] {
                                   fading->removeFromParent();
                                   if (scratch == fading)
                                       scratch = nullptr;
                                   releaseBrushes();
                                   // Runs when the message is done and lays out the next ticket,
                                   // unless the popup has closed by then.
                                   const auto next = [](int) {
                                       if (layer)
                                           layer->dataSet();
                                   };
                                   if (gems != 0)
                                       popupBottomModal(modalMessage, resultMessage, textOf("#TicketSucc"), {}, next,
                                                        std::to_string(gems), std::string(gemPicture));
                                   else
                                       popupBottomModal(modalMessage, resultMessage, textOf("#TicketFail"), {}, next);
                                   allButton->setEnabled(UserDataManager::getInstance()->ticketCount.get() > 0);
                               })}));
}

void TopTicketPopup::touchAllButton()
{
    allButton->setEnabled(false);
    UserDataManager* user = UserDataManager::getInstance();
    const int tickets = user->ticketCount.get();
    if (tickets <= 0)
        return;
    std::array<int, TopTicketAllOpenPopup::outcomes> counts{};
    std::int64_t sum = 0;
    for (int n = 0; n < tickets; ++n) {
        const stTicket* ticket = GameMaster::genTicket();
        if (!ticket)
            continue;
        // Sequence numbers 1 to 5 map to slots 0 to 4: three tickets with 1, 1 and 5 give {2, 0,
        // 0, 0, 1}. A number outside that range is not counted, though its gems still enter the
        // sum.
        if (ticket->seq >= 1 && ticket->seq <= TopTicketAllOpenPopup::outcomes)
            ++counts[static_cast<std::size_t>(ticket->seq - 1)];
        sum += ticket->gem.get();
    }
    DataLoader* data = DataLoader::getInstance();
    if (sum < 1) {
        data->playSound("sfx_ui_lottery_lose");
    } else {
        // The sum is 64 bits wide while the gems are added as an int, so it is capped instead of
        // wrapping to a negative amount.
        user->addGem(static_cast<int>(std::min<std::int64_t>(sum, INT32_MAX)), false, true);
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
        data->playSound("sfx_ui_lottery_win");
    }
    showCount(0);
    user->addTicketCount(-tickets);
    // One save covers the gems and all the spent tickets, and it comes before the summary is
    // built.
    user->saveUserInfo(true, true, true);
    if (auto summary = TopTicketAllOpenPopup::create()) {
        summary->dataSet(counts, sum);
        listNode->addChild(summary, summaryZ);
    }
}
