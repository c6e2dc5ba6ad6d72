#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "app/kit/PostBoard.h"
#include "engine/files/Value.h"
#include "engine/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

/// One post of the guild's board as the server lists it.
struct stFeedData {
    std::string fuid;
    int uid = 0;
    std::string name;
    int maingster = 0;
    int maingster_r = 0;
    int grade = 0;
    std::string text;
    std::string tm;
    /// Grows with every post of the guild; a post above the last one read is new.
    std::int64_t tmIdx = 0;
    std::string country;
    /// Minutes since it was written.
    int min = 0;
    int like = 0;
    /// The text in the reader's language, and the language the server found it in; both empty until translated.
    std::string trans;
    std::string det;
    std::string code;

    static stFeedData fromReply(const engine::ValueMap& entry);
};

/// The guild's wall of short posts, ten a page, newest first: every member reads, writes, likes and narrows it to
/// one author; authors edit and delete their own posts, and the master and the deputy delete any.
class GuildFeedPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildFeedPopup.csb";
    static constexpr int listRequest = 7030;
    static constexpr int writeRequest = 7031;
    static constexpr int editRequest = 7032;
    static constexpr int deleteRequest = 7033;
    static constexpr int likeRequest = 7034;
    static constexpr int translateRequest = 7035;
    static constexpr int postsPerPage = 10;
    /// Grades up to this one delete anyone's post.
    static constexpr int moderatorGrade = 2;
    enum WriteMode { writeNew = 0, writeEdit = 1 };

    /// One row. It names its post by the post's id and finds it again in the page on show, so a reply that comes
    /// after the page changed touches only a post that is still there.
    class Container {
    public:
        void setWidget(GuildFeedPopup* board, engine::Node* widget);
        void dataSet(stFeedData& post);
        /// The post the row shows, or null once the page no longer holds it.
        stFeedData* post() const;
        void showText(bool translated);
        void touchTranButton();
        void touchLikeButton();
        void touchAuthor();
        void touchModButton();
        void touchDelButton();

        engine::Node* widget = nullptr;
        std::string fuid;
        bool translationShown = false;
        bool translatable = false;

    private:
        GuildFeedPopup* owner = nullptr;
        engine::ImageView* icon = nullptr;
        engine::Node* newMark = nullptr;
        engine::Text* name = nullptr;
        engine::Text* grade = nullptr;
        engine::Text* text = nullptr;
        engine::Text* tm = nullptr;
        engine::ImageView* flag = nullptr;
        engine::Widget* like = nullptr;
        engine::Text* likeCount = nullptr;
        engine::Button* tranButton = nullptr;
        engine::Button* modButton = nullptr;
        engine::Button* delButton = nullptr;
    };

    static GuildFeedPopup* layer;
    static engine::Ref<GuildFeedPopup> create();
    GuildFeedPopup();
    ~GuildFeedPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;
    void onExit() override;
    void resizeSlider() override {}

    /// Asks for the current page of the current author filter (7030).
    void reloadDataSet() override;
    /// Fills the rows from the page's posts.
    void dataSet();
    /// Lays out `count` rows.
    void dataSet(int count);

    void touchWriteButton();
    void touchFeedButton();
    void touchLeftButton();
    void touchRightButton();

    /// The pages of a board of `count` posts; none for an empty one.
    static int pageCount(int count);

    const std::vector<stFeedData>& posts() const { return feed; }
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }
    int currentPage() const { return page; }
    int authorFilter() const { return filter; }
    const std::string& languageCode() const { return langCode; }

private:
    void applyList(bool ok, const engine::ValueMap& reply);
    void tell(std::string_view key);
    stFeedData* postOf(const std::string& fuid);
    Container* rowOf(const std::string& fuid);

    std::vector<stFeedData> feed;
    std::vector<std::unique_ptr<Container>> rows;
    int page = 0;
    /// The page of the last list that came, to go back to when a request for another fails.
    int shownPage = 0;
    int filter = 0;
    std::string langCode;
    int writeMode = writeNew;
    std::string editedFuid;
    /// The newest post seen since the board opened, and whether any list came at all: only then is it the last one
    /// read.
    std::int64_t newestSeen = 0;
    bool listRead = false;
    ListSlider listSlider;

    engine::Button* writeButton = nullptr;
    engine::Node* noData = nullptr;
    PageArrows arrows;
    WritePanel writer;
};
