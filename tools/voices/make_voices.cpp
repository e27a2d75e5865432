// Makes the spoken voice lines of the browser build: every voice line of the scenes spoken by the
// native espeak-ng and fitted to its time exactly as the desktop's voice bank fits it, then
// compressed to Ogg Vorbis by Debian's ffmpeg, one file a line, with a manifest the browser
// looks lines up in. The browser has no synthesizer and no threads; it fetches a line's file
// when the scene that plays it is loaded.
//
//   sp-make-voices --scenes DIR --out DIR [--ffmpeg PROGRAM]
//
// The voice lines are the scenes' AudioSource components of kind "voice" with a caption and no
// sound file, wherever they stand (objects, children, templates). A file is named as the voice
// cache names the line (the synthesizer's version, the voice, the words, the length and the
// fitting's bounds), so a line whose file is there already is not made again, and a file no
// line names any more is removed. Writes OUT/voices.json last: a build that stops half way
// leaves no manifest naming a missing file.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/desktop/speech.h"
#include "engine/desktop/voice_cache.h"
#include "engine/desktop/voice_fit.h"
#include "engine/desktop/voice_style.h"
#include "flow/voices.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace engine::desktop;

namespace {

struct Line {
    std::string caption;
    double seconds = 0;
    std::string where;  // scene file and object path, for errors
};

/// Every voice line of a scene file, in the file's order.
void collect(const json& v, const std::string& where, std::vector<Line>& out) {
    if (v.is_object()) {
        if (v.value("type", "") == "AudioSource" && v.value("kind", "") == "voice" &&
            !v.value("caption", "").empty() && v.value("file", "").empty()) {
            if (!v.contains("length") || !v["length"].is_number())
                throw std::runtime_error(where + ": a voice line without a length");
            out.push_back({v["caption"].get<std::string>(), v["length"].get<double>(), where});
        }
        for (const auto& [k, child] : v.items()) collect(child, where + "/" + k, out);
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) collect(v[i], where + "/" + std::to_string(i), out);
    }
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Compresses `samples` (mono, 16 bits, kSpeechRate) into an Ogg Vorbis file. The last page's
/// position gives the exact count of samples, so a decoder gives back exactly as many.
bool encode(const std::string& ffmpeg, const std::vector<int16_t>& samples, const fs::path& out,
            std::string& error) {
    const fs::path part = out.string() + ".part";
    // Quality 2 (about 48 kbit/s at this rate): the synthesizer's voice stays clear, its
    // consonants unsmeared; bitexact keeps ffmpeg's version out of the file.
    const std::string cmd = quoted(ffmpeg) + " -hide_banner -loglevel error -y -f s16le -ar " +
                            std::to_string(kSpeechRate) +
                            " -ac 1 -i pipe:0 -c:a libvorbis -q:a 2 -fflags +bitexact -flags:a +bitexact"
                            " -map_metadata -1 -f ogg " +
                            quoted(part.string());
    FILE* p = popen(cmd.c_str(), "w");
    if (!p) {
        error = "cannot start " + ffmpeg;
        return false;
    }
    const size_t wrote = std::fwrite(samples.data(), sizeof(int16_t), samples.size(), p);
    const int status = pclose(p);
    if (wrote != samples.size() || status != 0) {
        error =
            ffmpeg + " failed on " + out.string() + " (status " + std::to_string(WEXITSTATUS(status)) + ")";
        fs::remove(part);
        return false;
    }
    fs::rename(part, out);
    return true;
}

int usage() {
    std::cerr << "usage: sp-make-voices --scenes DIR --out DIR [--ffmpeg PROGRAM]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenes, outDir, ffmpeg = "ffmpeg";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        if (a == "--scenes")
            scenes = argv[++i];
        else if (a == "--out")
            outDir = argv[++i];
        else if (a == "--ffmpeg")
            ffmpeg = argv[++i];
        else
            return usage();
    }
    if (scenes.empty() || outDir.empty()) return usage();

    try {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(scenes))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) throw std::runtime_error(scenes + ": no scene files (*.json)");
        std::vector<Line> lines;
        for (const fs::path& f : files) {
            std::ifstream in(f);
            json scene;
            try {
                scene = json::parse(in);
            } catch (const json::exception& e) {
                throw std::runtime_error(f.string() + ": " + e.what());
            }
            collect(scene, f.filename().string(), lines);
        }

        std::string why;
        std::unique_ptr<Speech> speech = openSpeech({}, why);
        if (!speech) throw std::runtime_error("no speech synthesizer: " + why);
        fs::create_directories(outDir);

        const auto& cast = game::castVoices();
        json manifest = {
            {"rate", kSpeechRate}, {"synthesizer", speech->identity()}, {"lines", json::array()}};
        std::set<std::pair<std::string, size_t>> done;  // the voice bank's key: caption and length
        std::set<std::string> kept;
        int made = 0;
        for (const Line& l : lines) {
            const SpokenLine spoken = splitCaption(l.caption);
            if (spoken.words.empty()) continue;  // no words: the line keeps its tone
            const size_t frames = voiceFrames(l.seconds);
            if (!done.insert({l.caption, frames}).second) continue;
            const Voice voice = voiceOf(spoken.speaker, cast);
            VoiceClip clip;
            std::string error;
            if (!fitLine(*speech, spoken.words, voice, l.seconds, clip, error))
                throw std::runtime_error(l.where + ": " + error);
            std::string name = VoiceCache::fileName(speech->identity(), spoken.words, voice, frames);
            name = name.substr(0, name.find('.')) + ".ogg";
            const fs::path path = fs::path(outDir) / name;
            if (!fs::exists(path)) {
                if (!encode(ffmpeg, clip.samples(), path, error)) throw std::runtime_error(error);
                ++made;
            }
            kept.insert(name);
            manifest["lines"].push_back({{"caption", l.caption},
                                         {"seconds", l.seconds},
                                         {"frames", clip.frames},
                                         {"speechFrames", clip.speech.size()},
                                         {"wordsPerMinute", clip.wordsPerMinute},
                                         {"cut", clip.cut},
                                         {"file", name}});
        }
        for (const auto& e : fs::directory_iterator(outDir))
            if (e.path().extension() == ".ogg" && !kept.count(e.path().filename().string()))
                fs::remove(e.path());
        const fs::path list = fs::path(outDir) / "voices.json";
        {
            std::ofstream out(list.string() + ".part");
            out << manifest.dump(1) << "\n";
            if (!out) throw std::runtime_error("cannot write " + list.string());
        }
        fs::rename(list.string() + ".part", list);
        std::cout << "sp-make-voices: " << manifest["lines"].size() << " lines in " << outDir << " (" << made
                  << " made now)\n";
    } catch (const std::exception& e) {
        std::cerr << "sp-make-voices: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
