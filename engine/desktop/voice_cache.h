// Spoken voice lines kept on disk, so that a line is synthesized once and not on every run.
// One file per line, named by a hash of everything that makes its sound (the synthesizer's
// version, the voice, the words, the clip's length and the fitting's bounds), in an owner-only
// folder. Files of lines whose words have changed stay behind; the folder may be deleted at
// any time. A file that
// is short, of another format or whose samples do not match their checksum is damaged: it is
// made again, never trusted.
//
// A file: the 8 bytes "SPVOICE1", then in the machine's byte order the sample rate, the
// clip's whole length in samples, the number of samples of words, the fastest rate used and a
// flag word (bit 0: cut), each 32 bits, a 64-bit FNV-1a checksum over those fields and the
// samples, then the words' 16-bit samples. The silence after the words is not stored.
#pragma once

#include <filesystem>
#include <string>

#include "engine/desktop/voice_fit.h"
#include "engine/desktop/voice_style.h"

namespace engine::desktop {

class VoiceCache {
public:
    /// The voices folder under the game's cache folder (engine::defaultCacheDir()).
    static std::string defaultFolder();

    /// Keeps its files in `folder`; empty: keeps nothing (every line is made in memory).
    explicit VoiceCache(std::string folder) : folder_(std::move(folder)) {}

    /// The name of a line's file: 16 hexadecimal digits and ".voice".
    static std::string fileName(const std::string& identity, const std::string& words, const Voice& voice,
                                size_t frames);

    enum class Found {
        Hit,      ///< `out` holds the clip
        Missing,  ///< no file
        Damaged,  ///< a file that is not a whole clip of this length (removed)
    };
    Found load(const std::string& file, size_t frames, VoiceClip& out) const;

    /// Writes the clip (to a fresh file renamed over the old one, so a reader never sees half
    /// of it). False, with the reason in `error`, when the folder or the file cannot be written.
    bool save(const std::string& file, const VoiceClip& clip, std::string& error) const;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace engine::desktop
