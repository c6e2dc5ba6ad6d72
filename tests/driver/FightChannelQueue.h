#pragma once

#include "engine/scene/NotificationCenter.h"
#include "net/ANetManager.h"
#include "net/wire/Json.h"

#include <utility>
#include <vector>

namespace test {

/// Hands the screen on the fight channel packets as the server client queues them, and announces them.
inline void hear(std::vector<Json> packets)
{
    auto& queue = ANetManager::getInstance()->warPackets;
    for (Json& packet : packets)
        queue.push_back(std::move(packet));
    engine::NotificationCenter::getInstance()->post("onWarPacket");
}

/// A packet as the server client hands it on: its body with its number in "p".
inline Json packet(int number, Json body = Json::object())
{
    body["p"] = number;
    return body;
}

} // namespace test
