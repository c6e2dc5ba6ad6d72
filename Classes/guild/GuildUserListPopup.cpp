/*
 * Lists the guild's members, sorts them, and lets officers change grades, remove members or step
 * down. onEnterFinished asks the server and copies the reply into the static vGuildUser; dataSet
 * then builds one row for each member, and each row holds its own copy. A change therefore has to
 * reach both copies, which setGrade does before it counts the grades again. Row buttons call back
 * into the screen that owns them, while server replies go through the static layer pointer,
 * because the screen may be gone by then.
 */
#include "guild/GuildUserListPopup.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildReqListPopup.h"
#include "net/ANetManager.h"

#include <algorithm>

namespace {

constexpr float minimumDataSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float messageHeight = 350;
constexpr float stepDownHeight = 400;
/// The grade buttons close by themselves after this long.
constexpr float menuSeconds = 3;
// Questions and screens are both added to the list node, so a question needs the higher value to
// stand above a screen.
constexpr int questionZ = 20000;
constexpr int screenZ = 10000;
/// Grades 1 to 3 remove members.
constexpr int lowestRemover = 3;
// Indexed by grade - 1: grade 1 takes edge_7.png and grade 5 takes edge_low.png. The last entry
// also serves grades outside the known range, and there must be one entry for each grade.
constexpr std::array<std::string_view, 5> gradeEdges{"edge_7.png", "edge_6.png", "edge_5.png", "edge_4.png",
                                                     "edge_low.png"};

// The grade becomes part of the text key, so grade 2 looks up #GuildGrade_2. The range is not
// checked here.
std::string gradeName(int grade)
{
    return textOf("#GuildGrade_" + std::to_string(grade));
}

GuildSummary* guildState()
{
    return MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
}

// Gives 0 without a main scene. The tests in touchModButton ask for at least 1, so the grade
// buttons are then disabled.
int myGrade()
{
    const GuildSummary* guild = guildState();
    return guild ? guild->grade : 0;
}

// Grades count from 1 and the arrays from 0, so this has to hold before grade - 1 is used as an
// index.
bool validGrade(int grade)
{
    return grade >= 1 && grade <= GuildUserListPopup::gradeCount;
}

} // namespace

std::vector<stGuildUser> GuildUserListPopup::vGuildUser;
GuildUserListPopup* GuildUserListPopup::layer = nullptr;

engine::Ref<GuildUserListPopup> GuildUserListPopup::create()
{
    return engine::make<GuildUserListPopup>();
}

GuildUserListPopup::GuildUserListPopup() : GuildPanelLayer(layoutFile)
{
    layer = this;
}

GuildUserListPopup::~GuildUserListPopup()
{
    // A newer list may already have set the pointer, which then must not be cleared.
    if (layer == this)
        layer = nullptr;
}

bool GuildUserListPopup::init()
{
    if (!initPanel(true))
        return false;
    localText(scrollNode->child("titleBack"), "title");
    titlePanel = scrollNode->child("titlePanel");
    for (int k = 1; k <= gradeCount; ++k) {
        auto* label = titlePanel->child<engine::Text>("label" + std::to_string(k));
        localText(label);
        // The localized label is a format for the count. It is saved here because showCounts
        // writes the finished text over it, and a second refresh would find no placeholder left.
        labelFormats[static_cast<std::size_t>(k - 1)] = label->getString();
        localFontTTF(label);
    }
    reqButton = scrollNode->child("reqButton");
    // The button is held as a plain node, so the cast decides whether it can be tapped. Its mark
    // and label are set up either way.
    if (auto* requests = dynamic_cast<engine::Button*>(reqButton)) {
        requests->setZoomScale(-0.1f);
        requests->onTap([this] {
            playButton();
            touchReqButton();
        });
    }
    reqButton->child("rmark")->setVisible(false);
    localFitWidthText(reqButton, "label", minimumLabelSize);
    auto* sortMenu = titlePanel->child<engine::Button>("sortMenuButton");
    sortMenu->setZoomScale(-0.05f);
    localFitWidthText(sortMenu, "label", minimumLabelSize);
    sortMenu->onTap([this] {
        playButton();
        touchSortMenuButton();
    });
    // The layout counts these buttons from 1 and the code from 0: sortButton_1 calls
    // touchSortButton(0).
    for (int k = 0; k < sortCount; ++k) {
        auto* button = sortMenu->child<engine::Button>("sortButton_" + std::to_string(k + 1));
        button->setZoomScale(-0.025f);
        button->setUserData(k);
        button->setVisible(false);
        localFitHeightText(button, "label", minimumLabelSize);
        button->onTap([this, k] {
            playButton();
            touchSortButton(k);
        });
        sortButtons[static_cast<std::size_t>(k)] = button;
    }
    userCnt = scrollNode->child<engine::Text>("userCnt");
    localFontTTF(userCnt);
    // The formats are read from the template row before rows are made from it. The rows reach them
    // through their owner when they fill their texts.
    for (const auto& [name, format] :
         {std::pair{"power", &powerFormat}, std::pair{"joinDate", &joinFormat}, std::pair{"connDate", &connFormat}}) {
        auto* text = container->child<engine::Text>(name);
        localText(text);
        *format = text->getString();
        localFontTTF(text);
    }
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    return true;
}

void GuildUserListPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // The panel stays hidden until the reply, which shows it again whether the request succeeded
    // or not.
    scrollNode->setVisible(false);
    requestWithIndicator(listNode, membersRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer)
            return;
        // The list is static and may still hold what an earlier screen loaded. Clearing it before
        // the test of ok means that a failed request shows no rows instead of old ones.
        vGuildUser.clear();
        if (ok) {
            // -1 hides the request button, 0 shows it without its mark, and 3 shows it with the
            // mark.
            const int waiting = intOf(reply, "reqCount");
            layer->reqButton->setVisible(waiting != -1);
            layer->reqButton->child("rmark")->setVisible(waiting > 0);
            for (const engine::Value& item : engine::valueAt(reply, "list").asValueVector()) {
                const engine::ValueMap& row = item.asValueMap();
                stGuildUser member;
                member.uid = intOf(row, "uid");
                member.name = textIn(row, "name");
                member.power = int64Of(row, "power");
                member.grade = intOf(row, "grade");
                member.intro = textIn(row, "intro");
                member.min = intOf(row, "min");
                member.minConn = intOf(row, "minConn");
                member.maingster = intOf(row, "maingster");
                member.maingster_r = intOf(row, "maingster_r");
                member.country = textIn(row, "country");
                vGuildUser.push_back(std::move(member));
            }
        }
        layer->scrollNode->setVisible(true);
        layer->dataSet();
    });
}

void GuildUserListPopup::onExit()
{
    MainBottomLayer::onExit();
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->showPanel();
}

void GuildUserListPopup::showRequestMark(bool shown)
{
    reqButton->child("rmark")->setVisible(shown);
}

void GuildUserListPopup::touchReqButton()
{
    auto requests = GuildReqListPopup::create();
    if (!requests)
        return;
    // Hidden only once there is a screen to show; doing it before the test would leave an empty
    // view when create() fails.
    scrollNode->setVisible(false);
    listNode->addChild(requests, screenZ);
}

void GuildUserListPopup::dataSet()
{
    // The widgets go first: their tap handlers and the delayed hideGrades step hold a pointer to
    // the Container that clear() destroys.
    for (const auto& row : rows)
        row->widget->removeFromParent();
    rows.clear();
    const int count = static_cast<int>(vGuildUser.size());
    scrollView->setVisible(count > 0);
    const float rowHeight = containerSize.height;
    const ListLayout layout = guildrows::layoutFor(container, rowHeight, 5);
    guildrows::fillRows(rows, count, scrollView, container, containerPos, rowHeight, layout, listSlider,
                        [this](Container& row, engine::Node* widget, int i) {
                            // The order matters: the row's dataSet reads member, index and the
                            // owner's formats, and returns without drawing when no widget is set.
                            row.member = vGuildUser[static_cast<std::size_t>(i)];
                            row.index = i;
                            row.setWidget(this, widget);
                            row.dataSet();
                        });
    countGrades();
    showCounts();
}

// Counts afresh from the rows instead of adjusting, so a repeated call gives the same result. A
// removed member keeps its row but leaves the count.
void GuildUserListPopup::countGrades()
{
    grades.fill(0);
    for (const auto& row : rows)
        // A grade the screen does not know is listed but counted nowhere.
        if (!row->member.removed && validGrade(row->member.grade))
            ++grades[static_cast<std::size_t>(row->member.grade - 1)];
}

void GuildUserListPopup::showCounts()
{
    for (int k = 1; k <= gradeCount; ++k)
        titlePanel->child<engine::Text>("label" + std::to_string(k))
            ->setString(formatText(labelFormats[static_cast<std::size_t>(k - 1)], {gradeCounter(k)}));
    const GuildSummary* guild = guildState();
    // Removed members are left out here too: 20 rows with one removed show 19. A member of unknown
    // grade is included, so this number can be higher than the grade counts together.
    int shown = 0;
    for (const auto& row : rows)
        shown += row->member.removed ? 0 : 1;
    userCnt->setString(formatText("%d/%d", {shown, guild ? guild->info.maxCount : stGuildInfo::defaultMaxCount}));
}

void GuildUserListPopup::touchSortMenuButton()
{
    engine::Node* menu = titlePanel->child("sortMenuButton");
    // Cancels the close left over from an earlier opening. Opened at 0 seconds, closed by a tap at
    // 1 and opened again at 2, the menu would otherwise close at 3, after one second.
    menu->stopAllActions();
    // The buttons are shown and hidden together, so the first one tells the state of them all.
    const bool open = !sortButtons.front()->isVisible();
    for (engine::Button* button : sortButtons)
        button->setVisible(open);
    if (open)
        menu->runAction(engine::act::after(menuSeconds, [this] {
            for (engine::Button* button : sortButtons)
                button->setVisible(false);
        }));
}

// Reorders the rows and moves their widgets without building them again; vGuildUser keeps the
// server's order. Sorting moves the unique_ptrs and not the Containers, so the pointers held by
// the tap handlers stay good.
void GuildUserListPopup::touchSortButton(int k)
{
    using Row = std::unique_ptr<Container>;
    const auto by = [k](const Row& a, const Row& b) {
        const stGuildUser& x = a->member;
        const stGuildUser& y = b->member;
        switch (k) {
        // Larger values come first, so a minConn of 500 stands before one of 20, and 0, shown as a
        // dash, comes last. Names run backwards too, while the default puts grade 1 on top. Each
        // comparison is strict, as std::sort requires, and equal rows may change places.
        case sortByConnection: return x.minConn > y.minConn;
        case sortByJoining: return x.min > y.min;
        case sortByPower: return x.power > y.power;
        case sortByName: return x.name > y.name;
        default: return x.grade < y.grade;
        }
    };
    std::sort(rows.begin(), rows.end(), by);
    if (rows.empty())
        return;
    const float rowHeight = containerSize.height;
    // The same arguments as in dataSet, so the sorted rows land on the places where the rows were
    // first laid out.
    const ListLayout layout = guildrows::layoutFor(container, rowHeight, 5);
    const float firstY = layout.fit(*scrollView, static_cast<int>(rows.size()), rowHeight, containerPos.y);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Container& row = *rows[i];
        row.index = static_cast<int>(i);
        row.widget->setPosition(containerPos.x, layout.rowY(firstY, row.index, rowHeight));
        row.widget->child<engine::Text>("number")->setString(std::to_string(row.index + 1));
    }
}

// Gives null when no row shows the member. The pointer is good until dataSet builds the rows
// again.
GuildUserListPopup::Container* GuildUserListPopup::rowOf(int uid)
{
    for (const auto& row : rows)
        if (row->member.uid == uid)
            return row.get();
    return nullptr;
}

// Serves both a change of grade and a removal; request tells which. Nothing changes on the screen
// until the server has accepted, and a ret of 0 leaves everything as it was. For a removal the
// grade is sent but not stored.
void GuildUserListPopup::setGrade(int uid, int grade, int request, int banEver)
{
    requestWithIndicator(listNode, request, {{"set_uid", uid}, {"set_grade", grade}, {"banEver", banEver}},
                         [uid, grade, request](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer || !ok)
                                 return;
                             if (intOf(reply, "ret") == 0) {
                                 layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
                                 return;
                             }
                             // The member's record changes whatever became of its row; a row redraws from it.
                             for (stGuildUser& member : vGuildUser)
                                 if (member.uid == uid) {
                                     // A removed member is marked and not erased, so its row can
                                     // stay in the list with the button disabled.
                                     if (request == removeRequest)
                                         member.removed = true;
                                     else
                                         member.grade = grade;
                                 }
                             if (Container* row = layer->rowOf(uid)) {
                                 if (request == removeRequest)
                                     row->member.removed = true;
                                 else
                                     row->member.grade = grade;
                                 row->dataSet();
                             }
                             // Comes after the row's copy has changed, because the counts are
                             // taken from the rows and not from vGuildUser.
                             layer->countGrades();
                             layer->showCounts();
                         });
}

// Sends the step-down request. After success the guild info is reloaded first, then the message
// appears, and closing that message removes the screen. The pointer is tested at each stage
// because the screen can close between them.
void GuildUserListPopup::setHacha()
{
    requestWithIndicator(listNode, stepDownRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer || !ok)
            return;
        if (intOf(reply, "ret") == 0) {
            layer->popupBottomModal(modalMessage, messageHeight, textOf("#GuildModFail"), {}, {});
            return;
        }
        GuildLobbyPopup::reloadGuildInfo([] {
            if (layer)
                layer->popupBottomModal(modalMessage, messageHeight, textOf("#HachaSucc"), {}, [](int) {
                    if (layer)
                        layer->removeFromParent();
                });
        });
    });
}

// Has to run before dataSet and the tap methods, which use the owner and the buttons found here.
void GuildUserListPopup::Container::setWidget(GuildUserListPopup* screen, engine::Node* node)
{
    owner = screen;
    widget = node;
    modButton = widget->child<engine::Button>("modButton");
    modButton->setZoomScale(-0.025f);
    modButton->onTap([this] {
        playButton();
        touchModButton();
    });
    BaseLayer::localFitHeightText(modButton, "label", minimumLabelSize);
    for (int k = 0; k < gradeCount; ++k) {
        // gradeButton_1 gets k = 0, which touchGradeButton treats as removal; gradeButton_3 gets k
        // = 2 and stands for grade 3.
        auto* button = modButton->child<engine::Button>("gradeButton_" + std::to_string(k + 1));
        button->setZoomScale(-0.025f);
        button->setUserData(k);
        button->setVisible(false);
        BaseLayer::localFitHeightText(button, "label", minimumLabelSize);
        button->onTap([this, k] {
            playButton();
            touchGradeButton(k);
        });
        gradeButtons[static_cast<std::size_t>(k)] = button;
    }
    for (const char* name : {"name", "intro"})
        BaseLayer::localFontSystem(widget->child<engine::Text>(name));
}

void GuildUserListPopup::Container::dataSet()
{
    if (!widget)
        return;
    if (const std::string_view portrait = playerPortrait(member.maingster, member.maingster_r); !portrait.empty()) {
        auto* icon = widget->child<engine::ImageView>("iconButton/icon");
        // The size from the layout is put back after loading, so a picture of another size cannot
        // change the row. With no portrait the icon keeps the picture it has.
        const engine::Size box = icon->getContentSize();
        icon->loadTexture(portrait);
        icon->setContentSize(box);
    }
    auto* edge = widget->child<engine::ImageView>("iconButton/iconEdge");
    const engine::Size edgeBox = edge->getContentSize();
    edge->loadTexture(validGrade(member.grade) ? gradeEdges[static_cast<std::size_t>(member.grade - 1)]
                                               : gradeEdges.back());
    edge->setContentSize(edgeBox);
    widget->child<engine::Text>("name")->setString(member.name);
    widget->child<engine::Text>("intro")->setString(member.intro.empty() ? "-" : member.intro);
    auto* grade = widget->child<engine::Text>("grade");
    grade->setString(gradeName(member.grade));
    widget->child<engine::Text>("power")->setString(
        formatText(owner->powerFormat, {GameMaster::toStringShortText(member.power)}));
    auto* joined = widget->child<engine::Text>("joinDate");
    joined->setString(formatText(owner->joinFormat, {GameMaster::toStringTimeLeft(member.min)}));
    auto* connected = widget->child<engine::Text>("connDate");
    connected->setString(
        member.minConn == 0 ? "-" : formatText(owner->connFormat, {GameMaster::toStringTimeLeft(member.minConn)}));
    for (engine::Text* text : {joined, connected, grade})
        AUtil::fitTextCustomSizeWidth(text, minimumDataSize);
    auto* label = modButton->child<engine::Text>("label");
    label->setString(textOf(member.removed ? "#HegoEnd" : "#ModeGrade"));
    modButton->setEnabled(!member.removed);
    widget->child<engine::Text>("number")->setString(std::to_string(index + 1));
    // Stands after the general settings because it overrides them: on the master's own row the
    // button offers to step down, in place of changing a grade.
    if (member.grade == GuildSummary::masterGrade && member.uid == MainScene::loggedInUid) {
        modButton->setEnabled(true);
        label->setString(textOf("#Hacha"));
    }
    // The flag may be missing from the layout, hence the search that can give null. Without a
    // country it stays as it is.
    if (auto* flag = widget->findChild<engine::ImageView>("flag"); flag && !member.country.empty())
        showFlag(flag, member.country);
}

void GuildUserListPopup::Container::hideGrades()
{
    // Stops the pending close as well, so that it cannot cut short a later opening.
    widget->stopAllActions();
    for (engine::Button* button : gradeButtons)
        button->setVisible(false);
}

void GuildUserListPopup::Container::touchModButton()
{
    if (member.grade == GuildSummary::masterGrade && member.uid == MainScene::loggedInUid) {
        // Stepping down is offered only while secondCount() is exactly 1; with 0 or 2 the failure
        // message appears.
        if (owner->secondCount() == 1)
            owner->popupBottomModal(modalQuestion, stepDownHeight, textOf("#HachaQ"), textOf("#HachaDesc"),
                                    [](int answer) {
                                        if (answer == answerYes && layer)
                                            layer->setHacha();
                                    });
        else
            owner->popupBottomModal(modalMessage, messageHeight, textOf("#HachaFail"), {}, {});
        return;
    }
    if (gradeButtons[0]->isVisible()) {
        hideGrades();
        return;
    }
    widget->stopAllActions();
    const int mine = myGrade();
    gradeButtons[0]->setEnabled(mine >= 1 && mine <= lowestRemover);
    gradeButtons[0]->setVisible(true);
    for (int k = 1; k < gradeCount; ++k) {
        // A lower number is a higher grade. With mine at 2, a member of grade 3 can be changed,
        // but one of grade 2 or 1 cannot.
        gradeButtons[static_cast<std::size_t>(k)]->setEnabled(mine >= 1 && mine < member.grade);
        gradeButtons[static_cast<std::size_t>(k)]->setVisible(true);
    }
    // The grade the member already has cannot be chosen: grade 3 disables gradeButtons[2]. Grade 1
    // is left out because index 0 is the removal button.
    if (member.grade >= 2 && validGrade(member.grade))
        gradeButtons[static_cast<std::size_t>(member.grade - 1)]->setEnabled(false);
    // gradeButtons[1] gives grade 2, which is closed while secondCount() is above 0. This follows
    // the loop, which would otherwise enable the button again.
    if (owner->secondCount() > 0)
        gradeButtons[1]->setEnabled(false);
    // The row's actions go with its widget, so the step never outlives the row.
    widget->runAction(engine::act::after(menuSeconds, [this] { hideGrades(); }));
}

void GuildUserListPopup::Container::touchGradeButton(int k)
{
    hideGrades();
    // Copied because the question can outlast this row; its callback then needs neither the row
    // nor the member.
    const int uid = member.uid;
    if (k == 0) {
        auto question = BottomModalPopup3Layer::create();
        if (!question)
            return;
        question->dataSet(textOf("#GuildHego_Q"), textOf("#JoinBan"), textOf("#OnlyHego"), [uid](int answer) {
            // The first answer removes with banEver 1 and the second with 0. Any other answer
            // changes nothing.
            if (!layer || (answer != answerFirst && answer != answerSecond))
                return;
            layer->setGrade(uid, 1, removeRequest, answer == answerFirst ? 1 : 0);
        });
        owner->getListNode()->addChild(question, questionZ);
        return;
    }
    // The index becomes the grade again: k = 3 asks for grade 4.
    owner->setGrade(uid, k + 1, gradeRequest, 0);
}
