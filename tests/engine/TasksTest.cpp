/*
 * Checks the two task queues, one run by hand in passes and one worked off by its own thread, and
 * the Base64 functions. Tasks here capture locals by reference, so each test runs, discards or
 * drains what it posted before it returns.
 */
#include "engine/base/Tasks.h"
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine;

TEST(GameThread, TasksRunInOrderAndOnesPostedMeanwhileWaitForTheNextPass)
{
    gameThread::discardPosted();
    std::vector<std::string> ran;
    gameThread::post([&] {
        ran.push_back("first");
        gameThread::post([&] { ran.push_back("posted by first"); });
    });
    // Joined at once, so this task is certain to be posted after "first" and before the pass.
    std::thread([&] { gameThread::post([&] { ran.push_back("from a thread"); }); }).join();

    gameThread::runPosted();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "from a thread"}));
    EXPECT_TRUE(gameThread::hasPosted());
    gameThread::runPosted();
    EXPECT_EQ(ran.back(), "posted by first");
    EXPECT_FALSE(gameThread::hasPosted());

    gameThread::post([&] { ran.push_back("discarded"); });
    gameThread::discardPosted();
    gameThread::runPosted();
    EXPECT_EQ(ran.size(), 3u);
}

TEST(BackgroundQueue, RunsInOrderOnOneThreadAndDrainWaitsForAll)
{
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 200; ++i) {
        backgroundQueue::post([&, i] {
            // Tasks 0, 50, 100 and 150 pause, which would let later ones overtake them if more
            // than one thread were at work.
            if (i % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Neither container has a lock. That holds because one thread runs the tasks and they
            // are read only after drain() has returned.
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    backgroundQueue::drain();
    ASSERT_EQ(order.size(), 200u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));

    std::atomic<bool> inner = false;
    backgroundQueue::post([&] {
        backgroundQueue::drain(); // from inside the queue this must not wait for itself
        inner = true;
    });
    backgroundQueue::drain();
    EXPECT_TRUE(inner);
}

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    using namespace std::literals;
    // The last entry needs the sv suffix: without it the text would end at its zero byte and be
    // two bytes long. Its bits in groups of six are 63, 63, 56 and 0, which gives "//4A".
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\x00"sv, "//4A"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64Encode(bytes), text);
        EXPECT_EQ(base64Decode(text), bytes);
    }
    EXPECT_EQ(base64Decode("Zm9v\nYmE"), "fooba") << "line breaks and missing padding are fine";
    // In turn: a foreign character, a lone character whose six bits make no byte, data after the
    // padding, and a character of the URL alphabet.
    for (const std::string_view bad : {"Zm9v!", "Z", "Zg==Zg==", "Zm-v"})
        EXPECT_FALSE(base64Decode(bad)) << bad;
}
