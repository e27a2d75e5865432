// What leaves the game: web addresses, quitting, the store review page, the screen-sleep
// setting. Every request is recorded so that tests can read it; a backend may also act on it.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class ScreenSleep { System, Never };

class Platform {
public:
    virtual ~Platform() = default;

    /// Opens a web address in the user's browser. Only http and https addresses are accepted;
    /// anything else is refused (false) and nothing is opened. Never goes through a shell.
    bool openUrl(const std::string& url);
    /// Asks the application to quit at the end of the frame.
    void quit() {
        quitRequested_ = true;
        onQuit();
    }
    /// Opens the store's review page for the application `appId`.
    void requestStoreReview(const std::string& appId);
    void setScreenSleep(ScreenSleep s) { sleep_ = s; }

    const std::string& lastOpened() const { return lastOpened_; }
    const std::vector<std::string>& opened() const { return opened_; }
    bool quitRequested() const { return quitRequested_; }
    const std::vector<std::string>& reviewRequests() const { return reviews_; }
    ScreenSleep screenSleep() const { return sleep_; }

    static bool isWebAddress(const std::string& url);

protected:
    virtual void onOpenUrl(const std::string&) {}
    virtual void onQuit() {}
    virtual void onStoreReview(const std::string&) {}

private:
    std::string lastOpened_;
    std::vector<std::string> opened_;
    std::vector<std::string> reviews_;
    bool quitRequested_ = false;
    ScreenSleep sleep_ = ScreenSleep::System;
};

}  // namespace engine
