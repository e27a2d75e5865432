// The persistent integer store: the only thing that survives a scene load or a restart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

class Store {
public:
    virtual ~Store() = default;
    /// The stored value, or 0 when the key is absent.
    virtual int get(std::string_view key) const = 0;
    virtual bool has(std::string_view key) const = 0;
    virtual void set(std::string_view key, int value) = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void clear() = 0;
    /// Every key, sorted (for tests and the state dump).
    virtual std::vector<std::string> keys() const = 0;

    /// Writes between begin and commit land together: after a crash the store holds all the
    /// old values or all the new ones. A group begun inside another joins the outer one; a
    /// commit without a begin does nothing.
    virtual void beginGroup() = 0;
    virtual void commitGroup() = 0;
    /// False while a save is waiting: a write failed (the file locked, the disk full), and the
    /// newest values are kept to be written at the next group's end or when the store closes.
    virtual bool healthy() const = 0;
    /// False for a store kept in memory only (nothing survives the program).
    virtual bool persistent() const { return true; }
    /// True while the newest writes are still on their way to where they outlast the program
    /// (in the browser the file lives in memory and is copied to the browser's storage after
    /// each save, which takes a moment). The save notice waits for it. Never true on a disk.
    virtual bool pending() const { return false; }
};

/// RAII group: `{ StoreGroup g(store); store.set(...); ... }` commits at the end of the block.
class StoreGroup {
public:
    explicit StoreGroup(Store& s) : s_(s) { s_.beginGroup(); }
    ~StoreGroup() { s_.commitGroup(); }
    StoreGroup(const StoreGroup&) = delete;
    StoreGroup& operator=(const StoreGroup&) = delete;

private:
    Store& s_;
};

}  // namespace engine
