/*
 * Builds the request body for a won medal, sending empty text for a place without a key and id 0
 * for a medal without its table row.
 */
#include "items/ItemRequests.h"

#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

engine::ValueMap medalDropBody(const stMedalData& medal, int where, int level)
{
    const auto key = lookupText(medalDropTypeText, where);
    return {{"level", level},   {"whereStr", std::string(key ? *key : std::string_view())},
            {"where", where},   {"id", medal.row ? medal.row->id : 0},
            {"r", medal.grade}, {"value", medal.value.get()}};
}
