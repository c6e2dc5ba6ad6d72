#pragma once

#include "app/MainScene.h"
#include "engine/base/Tasks.h"
#include "engine/files/Value.h"
#include "host/DesktopPlatform.h"
#include "net/ANative.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace shoptest {

/// Reward posts as the server lists them: numbered from "1", each `base` with the post's own members over it.
inline engine::ValueVector postList(const std::vector<engine::ValueMap>& posts, const engine::ValueMap& base)
{
    engine::ValueVector list;
    for (std::size_t index = 0; index < posts.size(); ++index) {
        engine::ValueMap post = base;
        post["pid"] = std::to_string(index + 1);
        for (const auto& [key, value] : posts[index])
            post[key] = value;
        list.emplace_back(std::move(post));
    }
    return list;
}

/// A server that is up: it answers each request with the reply scripted for its number (an empty object when none
/// is) and remembers what it was sent.
class ScriptedPort : public RequestPort {
public:
    bool isEnableNet() const override { return online; }
    void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool) override
    {
        sent.emplace_back(request, body);
        const bool ok = !failing.contains(request);
        engine::ValueMap answer = ok && replies.contains(request) ? replies[request] : engine::ValueMap{};
        if (!reply)
            return;
        auto answerNow = [request, ok, answer, reply = std::move(reply)] { reply(request, ok, answer); };
        if (holding)
            held.push_back(std::move(answerNow));
        else
            engine::gameThread::post(std::move(answerNow));
    }
    /// Lets the replies kept back by `holding` arrive.
    void release()
    {
        holding = false;
        for (auto& answer : held)
            engine::gameThread::post(std::move(answer));
        held.clear();
    }
    void goOffline() override { online = false; }

    int count(int request) const
    {
        int n = 0;
        for (const auto& [number, body] : sent)
            n += number == request;
        return n;
    }

    bool online = true;
    /// Keeps replies back until `release`, as a slow connection would.
    bool holding = false;
    std::vector<std::function<void()>> held;
    std::map<int, engine::ValueMap> replies;
    /// Requests that fail as a broken connection would.
    std::set<int> failing;
    std::vector<std::pair<int, engine::ValueMap>> sent;
};

/// A started game on its main scene, talking to a scripted server.
class OnMainScene : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.waitForMainScene());
        UserDataManager::getInstance()->setRequestPort(&server);
        ANative::getInstance()->setPlatform(&platform);
    }
    void TearDown() override
    {
        ANative::getInstance()->setPlatform(nullptr);
        UserDataManager::getInstance()->setRequestPort(nullptr);
    }

    test::GameDriver game;
    ScriptedPort server;
    /// Plays rewarded videos to the end.
    host::DesktopPlatform platform{game.folder()};
};

} // namespace shoptest
