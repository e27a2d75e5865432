// Fetching the site's files in the browser, asynchronously (emscripten_async_wget_data): the
// browser's VoiceFiles fetch their list and their lines with it, as
//   std::make_unique<desktop::VoiceFiles>(web_media::browserFetch(), "voices/")
// Built for the browser only.
#pragma once

#include "engine/desktop/voice_files.h"

namespace engine::web_media {

/// Fetches a URL relative to the page; the answer comes from the browser's event loop, never
/// inside the call.
desktop::VoiceFiles::Fetch browserFetch();

}  // namespace engine::web_media
