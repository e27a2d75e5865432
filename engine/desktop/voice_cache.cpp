/*
 * Turns a fitted voice clip into a checked binary file and back. A file does not say which words
 * it holds, so only the hash in its name ties it to its line; load can check no more than its
 * format, length and checksum. save builds the file under a temporary name and then moves it into
 * place whole. Both go through the header fields in the same order, and both do nothing when the
 * folder is empty.
 */
#include "engine/desktop/voice_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/internal/cache_file.h"
#include "engine/internal/data_folder.h"

namespace engine::desktop {

namespace {

constexpr char kMagic[8] = {'S', 'P', 'V', 'O', 'I', 'C', 'E', '1'};

struct Header {
    uint32_t rate, frames, spoken, wordsPerMinute, flags;
};
// 8 + 5 * 4 + 8 = 36 bytes, so a clip with 100 samples of words makes a file of 236.
constexpr size_t kHeaderBytes = sizeof kMagic + 5 * sizeof(uint32_t) + sizeof(uint64_t);
constexpr uint32_t kCut = 1;

// save stores this sum and load computes it again, so a change in the fields or their order makes
// every file already on disk read as damaged. The magic is left out, as load compares it directly.
uint64_t checksum(const Header& h, const int16_t* samples, size_t count) {
    Fnv f;
    f.add(&h.rate, sizeof h.rate);
    f.add(&h.frames, sizeof h.frames);
    f.add(&h.spoken, sizeof h.spoken);
    f.add(&h.wordsPerMinute, sizeof h.wordsPerMinute);
    f.add(&h.flags, sizeof h.flags);
    f.add(samples, count * sizeof(int16_t));
    return f.h;
}

std::string errnoText() {
    return std::generic_category().message(errno);
}

}  // namespace

std::string VoiceCache::defaultFolder() {
    return defaultCacheDir() + "/voices";
}

std::string VoiceCache::fileName(const std::string& identity, const std::string& words, const Voice& voice,
                                 size_t frames) {
    Fnv f;
    // With the magic in the hash, a new format gives new names, and older files are simply not
    // found. It has no terminating zero, hence the explicit length.
    f.add(std::string(kMagic, sizeof kMagic));
    f.add(identity);
    f.add(words);
    f.add(voice.variant);
    // How a line is fitted is part of its sound too.
    for (int v : {voice.pitch, voice.range, voice.rate, kSlowestRate, kFastestRate, int(kTailSeconds * 1e6),
                  int(kCutFadeSeconds * 1e6)})
        f.add(uint64_t(int64_t(v)));
    f.add(uint64_t(frames));
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.voice", static_cast<unsigned long long>(f.h));
    return name;
}

VoiceCache::Found VoiceCache::load(const std::string& file, size_t frames, VoiceClip& out) const {
    if (folder_.empty()) return Found::Missing;
    const std::filesystem::path path = std::filesystem::path(folder_) / file;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Found::Missing;
    // The result is Damaged even if the removal fails, since ec is not looked at afterwards.
    auto damaged = [&] {
        std::filesystem::remove(path, ec);
        return Found::Damaged;
    };
    if (!std::filesystem::is_regular_file(path, ec)) return Found::Damaged;  // not ours to remove
    const auto size = std::filesystem::file_size(path, ec);
    // A clip never holds more words than its length.
    if (ec || size < kHeaderBytes || size > kHeaderBytes + frames * sizeof(int16_t)) return damaged();
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof kMagic];
    Header h{};
    uint64_t sum = 0;
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(&h.rate), sizeof h.rate);
    in.read(reinterpret_cast<char*>(&h.frames), sizeof h.frames);
    in.read(reinterpret_cast<char*>(&h.spoken), sizeof h.spoken);
    in.read(reinterpret_cast<char*>(&h.wordsPerMinute), sizeof h.wordsPerMinute);
    in.read(reinterpret_cast<char*>(&h.flags), sizeof h.flags);
    in.read(reinterpret_cast<char*>(&sum), sizeof sum);
    // The stream is tested first because a short read can leave magic partly unset. The last test
    // ties the sample count to the file's real size, so missing or extra bytes are both caught.
    if (!in || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || h.rate != uint32_t(kSpeechRate) ||
        h.frames != frames || h.spoken > h.frames ||
        size != kHeaderBytes + size_t(h.spoken) * sizeof(int16_t))
        return damaged();
    std::vector<int16_t> speech(h.spoken);
    in.read(reinterpret_cast<char*>(speech.data()), std::streamsize(speech.size() * sizeof(int16_t)));
    if (!in || checksum(h, speech.data(), speech.size()) != sum) return damaged();
    // `out` is changed only from here on, so a caller's clip stays as it was unless the result is
    // Hit.
    out.speech = std::move(speech);
    out.frames = h.frames;
    out.wordsPerMinute = int(h.wordsPerMinute);
    out.cut = (h.flags & kCut) != 0;
    return Found::Hit;
}

bool VoiceCache::save(const std::string& file, const VoiceClip& clip, std::string& error) const {
    if (folder_.empty()) return true;
    if (!makeDataDir(folder_, error)) return false;
    // Together with the process id this keeps threads and processes that save the same line from
    // sharing a temporary file.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path path = std::filesystem::path(folder_) / file;
    const std::string temp =
        (std::filesystem::path(folder_) /
         ("." + file + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
            .string();
    // O_EXCL fails on a name that exists instead of writing into it. The temporary file lies in
    // the same folder because rename cannot cross filesystems.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temp + " (" + errnoText() + ")";
        return false;
    }
    Header h{uint32_t(kSpeechRate), uint32_t(clip.frames), uint32_t(clip.speech.size()),
             uint32_t(clip.wordsPerMinute), clip.cut ? kCut : 0u};
    const uint64_t sum = checksum(h, clip.speech.data(), clip.speech.size());
    bool ok = writeAll(fd, kMagic, sizeof kMagic) && writeAll(fd, &h.rate, sizeof h.rate) &&
              writeAll(fd, &h.frames, sizeof h.frames) && writeAll(fd, &h.spoken, sizeof h.spoken) &&
              writeAll(fd, &h.wordsPerMinute, sizeof h.wordsPerMinute) &&
              writeAll(fd, &h.flags, sizeof h.flags) && writeAll(fd, &sum, sizeof sum) &&
              writeAll(fd, clip.speech.data(), clip.speech.size() * sizeof(int16_t));
    if (!ok) error = "cannot write " + temp + " (" + errnoText() + ")";
    // A write error may show up only at close. The descriptor is closed even after a failed write,
    // and the first error's message is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + temp + " (" + errnoText() + ")";
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot write " + path.string() + " (" + errnoText() + ")";
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace engine::desktop
