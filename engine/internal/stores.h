// Making the stores: the one in memory, and the SQLite file in the data folder. Only the
// executable and the tests open stores; scripts see the Store interface alone.
#pragma once

#include <memory>
#include <string>

#include "engine/store.h"

namespace engine {

class Log;

/// A store kept in memory only (tests; and the fallback when no file can be used).
std::unique_ptr<Store> makeMemoryStore();

/// The SQLite store in `dir` (created with owner-only rights; links on the way are followed).
/// A file found damaged is moved aside with one log line and an empty store is used instead; a
/// file that cannot be opened or read is left untouched and a store in memory is used. While
/// another copy of the game has `dir`, this one gets a store in memory. `log` must outlive the
/// store.
/// Scratch: the folder is removed when the run ends (scenario, replay and headless runs), so
/// the file is never synced to the disk; groups stay whole for a killed process all the same.
enum class StoreDurability { Synced, Scratch };
std::unique_ptr<Store> openStore(const std::string& dir, Log& log,
                                 StoreDurability durability = StoreDurability::Synced);

}  // namespace engine
