// A small Android intent layer of our own: the game builds an intent as Android takes it (its
// class, its action, its data address) and starts it from the game's activity. The desktop has
// no Android: there an intent that views a web address opens it through the platform's address
// opener, and every other intent goes nowhere.
#pragma once

#include <string>

namespace engine {
class Platform;
class Log;
}  // namespace engine

namespace game {

/// Android's `android.net.Uri`: an address, kept as it was written.
struct Uri {
    std::string address;
    static Uri parse(const std::string& text) { return Uri{text}; }
};

class Intent {
public:
    Intent(std::string className, std::string action)
        : className_(std::move(className)), action_(std::move(action)) {}
    void setData(Uri data) { data_ = std::move(data); }

    const std::string& className() const { return className_; }
    const std::string& action() const { return action_; }
    const std::string& data() const { return data_.address; }

private:
    std::string className_;
    std::string action_;
    Uri data_;
};

/// The game's current activity: where intents are started.
class Activity {
public:
    Activity(engine::Platform& platform, engine::Log& log) : platform_(platform), log_(log) {}
    /// Starts the intent. On the desktop a view intent's address is opened through the platform
    /// (http and https only; anything else is one log line and nothing opens); other intents
    /// are one log line. True when an address was opened.
    bool startActivity(const Intent& intent);

private:
    engine::Platform& platform_;
    engine::Log& log_;
};

}  // namespace game
