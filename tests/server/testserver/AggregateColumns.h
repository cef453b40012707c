// Result columns that are aggregates, whose type SQLite does not tell (it
// declares only columns that name a table's column): MIN and MAX keep the
// type of the column they run over, COUNT is a BIGINT.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace PelloxTest {

// The statement with each MIN(x) or MAX(x) that is a whole item of a select
// list, at any depth, written as (x): prepared, it declares such a column as
// x is declared. nullopt when the statement has no such item.
std::optional<std::string> minMaxAsColumns(const std::string& sql);

// For each item of the statement's first select list, whether it is a
// COUNT; empty when an item is a star (the items then do not match the
// columns).
std::vector<bool> countItems(const std::string& sql);

} // namespace PelloxTest
