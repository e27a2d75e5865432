// Files the game is handed to read (scene files, scenarios, recordings): read whole, within a
// limit, from plain files only, and their text made safe to quote in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Reads the whole of the plain file at `path`, at most `limit` bytes. False, with the words
/// that complete "<path> ..." in `why`, for anything else: a FIFO, a device, a folder or a
/// socket is refused before it is read (opening a FIFO would wait for a writer for ever, a
/// device may never end); a read that fails part-way is a failure, never the file's end.
bool readWholeFile(const std::string& path, size_t limit, std::string& text, std::string& why);

/// `text` as a message may show it: control bytes (below 0x20, 0x7f, and the C1 controls
/// U+0080 to U+009F written in UTF-8) become \xNN, so that a file's text can neither move the
/// terminal's cursor, colour it, split a log line nor cut it short.
std::string printable(std::string_view text);

}  // namespace engine
