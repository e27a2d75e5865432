// The store kept in memory only: what tests use, and what the game falls back to when no file
// can hold the player's progress. Nothing here can fail, so groups have nothing to do.
#include <functional>
#include <map>

#include "engine/internal/stores.h"

namespace engine {

namespace {

class MemoryStore final : public Store {
public:
    int get(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    bool has(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void set(std::string_view key, int value) override {
        auto it = values_.find(key);
        if (it == values_.end())
            values_.emplace(std::string(key), value);
        else
            it->second = value;
    }
    void remove(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }
    void clear() override { values_.clear(); }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        out.reserve(values_.size());
        for (const auto& [k, v] : values_) out.push_back(k);
        return out;
    }
    void beginGroup() override {}
    void commitGroup() override {}
    bool healthy() const override { return true; }
    bool persistent() const override { return false; }

private:
    // std::less<> lets a string_view look a key up without building a std::string.
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace

std::unique_ptr<Store> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

}  // namespace engine
