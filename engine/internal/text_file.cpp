/*
 * Reads a plain file into a string piece by piece, and rewrites control bytes so that text can be
 * quoted in a message. The reader opens the path first and judges the open descriptor, so the kind
 * it checks belongs to the very file it then reads. Each refusal closes the descriptor, leaves the
 * text empty and puts the reason in words.
 */
#include "engine/internal/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace engine {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a plain file";
}

std::string errnoText(int e) {
    return std::generic_category().message(e);
}

std::string mib(size_t bytes) {
    // Whole multiples of 1048576 read as MiB, so 3145728 gives "3 MiB" but 1500000 gives "1500000
    // bytes".
    return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace

bool readWholeFile(const std::string& path, size_t limit, std::string& text, std::string& why) {
    text.clear();
    // Non-blocking: a FIFO opens at once, and is then refused by its kind.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot be opened (" + errnoText(errno) + ")";
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        why = "cannot be looked at (" + errnoText(errno) + ")";
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = std::string("is ") + kindOf(st.st_mode) + ", not a plain file";
        ::close(fd);
        return false;
    }
    // The size a file says it has is only a hint (files under /proc say 0): read to the end, and
    // no further than the limit.
    char piece[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The message is built before the close, which could overwrite errno.
            why = "cannot be read (" + errnoText(errno) + ")";
            ::close(fd);
            text.clear();
            return false;
        }
        if (got == 0) break;
        text.append(piece, size_t(got));
        // Tested after the append, so a file of exactly `limit` bytes passes, and the text
        // overshoots by at most one piece before it is refused.
        if (text.size() > limit) {
            why = "is larger than " + mib(limit);
            ::close(fd);
            text.clear();
            return false;
        }
    }
    ::close(fd);
    return true;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if (c < 0x20 || c == 0x7f || c1) {
            char buf[8];
            // A C1 control takes two bytes but prints as one escape: c2 9b becomes \x9b, and the
            // increment skips the second byte.
            std::snprintf(buf, sizeof buf, "\\x%02x", c1 ? static_cast<unsigned char>(text[++i]) : c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace engine
