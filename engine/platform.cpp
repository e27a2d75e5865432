/*
 * Checks an address before acting on it, and stores each request before calling the backend's
 * hook, so a hook that reads the record already finds its own request there.
 */
#include "engine/platform.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool Platform::isWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    // No control characters or spaces: an address is one token, never a command line.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool Platform::openUrl(const std::string& url) {
    if (!isWebAddress(url)) return false;
    lastOpened_ = url;
    opened_.push_back(url);
    onOpenUrl(url);
    return true;
}

void Platform::requestStoreReview(const std::string& appId) {
    reviews_.push_back(appId);
    onStoreReview(appId);
}

}  // namespace engine
