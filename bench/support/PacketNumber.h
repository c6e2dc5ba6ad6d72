#pragma once

#include <string_view>

namespace bench {

/// The "p" of a fight channel's packet, read from its text without opening the enciphered body: the text of a
/// "packet" event's argument, or a whole socket.io frame that carries that text escaped. 0 when there is none.
inline int packetNumber(std::string_view text)
{
    for (const std::string_view key : {std::string_view(R"("p":)"), std::string_view(R"(\"p\":)")}) {
        const std::size_t found = text.find(key);
        if (found == std::string_view::npos)
            continue;
        int number = 0;
        for (std::size_t i = found + key.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            number = number * 10 + (text[i] - '0');
        return number;
    }
    return 0;
}

} // namespace bench
