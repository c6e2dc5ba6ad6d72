#pragma once

#include "core/plain/DataTable.h"
#include "core/plain/Records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

/// What turning rows into records needs from the game around it.
struct RowReading {
    /// Translates a base-language text in place; empty leaves texts as written.
    std::function<void(std::string&)> translate;
    /// The text language, which sets the longest dialog line kept.
    int language = Language::base;
    /// The short number text that fills a medal's description; plain digits when empty.
    std::function<std::string(std::uint64_t)> shortNumber;

    void translated(std::string& text) const
    {
        if (translate)
            translate(text);
    }
};

/// The two skill masks of a list of skill names joined by "_".
std::pair<skillType::Mask, skillType::Mask> parseSkillMasks(std::string_view names);

// Each reader fills a fresh record from one row and returns false when the row must be skipped: a zero or empty key,
// or a number that would index past what the game keeps (which is logged).
bool readRecord(const TableRow& row, stGangster& record, const RowReading& reading);
bool readRecord(const TableRow& row, stGangsterPrice& record, const RowReading& reading);
bool readRecord(const TableRow& row, stPassive& record, const RowReading& reading);
/// Members are left for the loader to check against the gangster table.
bool readRecord(const TableRow& row, stGangsterSet& record, const RowReading& reading);
bool readRecord(const TableRow& row, stTool& record, const RowReading& reading);
bool readRecord(const TableRow& row, stMedal& record, const RowReading& reading);
/// Drop pools are left for the loader, which knows the medals.
bool readRecord(const TableRow& row, stOutgoing& record, const RowReading& reading);
bool readRecord(const TableRow& row, stStage& record, const RowReading& reading);
bool readRecord(const TableRow& row, stStageList& record, const RowReading& reading);
bool readRecord(const TableRow& row, stBusinessGirl& record, const RowReading& reading);
bool readRecord(const TableRow& row, stArea& record, const RowReading& reading);
bool readRecord(const TableRow& row, stItem& record, const RowReading& reading);
bool readRecord(const TableRow& row, stShopGem& record, const RowReading& reading);
bool readRecord(const TableRow& row, stShopItem& record, const RowReading& reading);
bool readRecord(const TableRow& row, stShopPackage& record, const RowReading& reading);
bool readRecord(const TableRow& row, stQuest& record, const RowReading& reading);
bool readRecord(const TableRow& row, stEvent& record, const RowReading& reading);
bool readRecord(const TableRow& row, stTicket& record, const RowReading& reading);
bool readRecord(const TableRow& row, stEtc& record, const RowReading& reading);
bool readRecord(const TableRow& row, stTip& record, const RowReading& reading);
bool readRecord(const TableRow& row, stNotics& record, const RowReading& reading);
bool readRecord(const TableRow& row, stPvPReward& record, const RowReading& reading);
bool readRecord(const TableRow& row, stGuildBuilding& record, const RowReading& reading);
/// A row whose "hide" is 1 is skipped.
bool readRecord(const TableRow& row, stWarShop& record, const RowReading& reading);
bool readRecord(const TableRow& row, stWarRegion& record, const RowReading& reading);
bool readRecord(const TableRow& row, stSound& record, const RowReading& reading);

/// The longest dialog line kept in a language, in bytes.
std::size_t dialogLimit(int language);
