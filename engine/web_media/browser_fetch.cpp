/*
 * Turns emscripten's callback download into a VoiceFiles fetch: each request lives on the heap,
 * passes through the C callbacks as their void pointer, and is freed by whichever one answers.
 */
#include "engine/web_media/browser_fetch.h"

#include <emscripten.h>

#include <memory>
#include <string>

namespace engine::web_media {

namespace {

struct Asked {
    std::string url;
    desktop::VoiceFiles::Done done;
    desktop::VoiceFiles::Failed failed;
};

void came(void* arg, void* bytes, int size) {
    std::unique_ptr<Asked> a(static_cast<Asked*>(arg));
    // Copied by size, as emscripten frees its buffer once this callback returns.
    a->done(std::string(static_cast<const char*>(bytes), size_t(size)));
}

void refused(void* arg) {
    std::unique_ptr<Asked> a(static_cast<Asked*>(arg));
    a->failed("the server did not send " + a->url);
}

}  // namespace

desktop::VoiceFiles::Fetch browserFetch() {
    return [](const std::string& url, desktop::VoiceFiles::Done done, desktop::VoiceFiles::Failed failed) {
        auto* a = new Asked{url, std::move(done), std::move(failed)};
        // From here the callbacks own the request, so it must not be touched after this call.
        emscripten_async_wget_data(a->url.c_str(), a, came, refused);
    };
}

}  // namespace engine::web_media
