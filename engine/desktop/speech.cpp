#include "engine/desktop/speech.h"

#if SP_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>
#endif

namespace engine::desktop {

#if SP_HAVE_ESPEAK

namespace {

// espeak-ng keeps one synthesizer per process, with one output callback: everything it is
// asked goes through this lock, and the callback writes into the buffer of the call holding it.
std::mutex gLock;
enum class Started { NotYet, Yes, Failed };
Started gStarted = Started::NotYet;
std::string gFailure;
std::string gIdentity;
std::vector<int16_t>* gOut = nullptr;

int collect(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && gOut) gOut->insert(gOut->end(), wav, wav + count);
    return 0;  // go on
}

/// Starts the synthesizer; a failure is kept, so that it is never started twice (a second
/// start after a failed one can hang inside the library).
void start(const std::string& dataFolder) {
    // Without DONT_EXIT the library ends the whole program when its data is missing.
    int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, dataFolder.empty() ? nullptr : dataFolder.c_str(),
                          espeakINITIALIZE_DONT_EXIT);
    if (rate != kSpeechRate) {
        gStarted = Started::Failed;
        gFailure = "espeak-ng did not start (its voice data is missing or damaged" +
                   (dataFolder.empty() ? std::string(")") : " in " + dataFolder + ")");
        return;
    }
    // A voice that cannot be set means the data folder is not usable even though it opened.
    if (espeak_SetVoiceByName("en") != EE_OK) {
        gStarted = Started::Failed;
        gFailure =
            "espeak-ng has no English voice" + (dataFolder.empty() ? std::string() : " in " + dataFolder);
        return;
    }
    espeak_SetSynthCallback(collect);
    const char* path = nullptr;
    gIdentity = std::string("espeak-ng ") + espeak_Info(&path);
    gStarted = Started::Yes;
}

class Espeak final : public Speech {
public:
    bool say(const std::string& words, const Voice& voice, int wordsPerMinute, std::vector<int16_t>& out,
             std::string& error) override {
        std::lock_guard lock(gLock);
        out.clear();
        const std::string name = std::string("en+") + voice.variant;
        if (espeak_SetVoiceByName(name.c_str()) != EE_OK) {
            error = "espeak-ng has no voice " + name;
            return false;
        }
        // After the voice: choosing a voice resets these.
        espeak_SetParameter(espeakRATE, std::max(wordsPerMinute, int(espeakRATE_MINIMUM)), 0);
        espeak_SetParameter(espeakPITCH, std::clamp(voice.pitch, 0, 100), 0);
        espeak_SetParameter(espeakRANGE, std::clamp(voice.range, 0, 100), 0);
        gOut = &out;
        espeak_ERROR e = espeak_Synth(words.c_str(), words.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                      nullptr, nullptr);
        if (e == EE_OK) e = espeak_Synchronize();
        gOut = nullptr;
        if (e != EE_OK) {
            error = "espeak-ng could not speak \"" + words + "\" (error " + std::to_string(int(e)) + ")";
            return false;
        }
        return true;
    }
    std::string identity() const override { return gIdentity; }
};

}  // namespace

bool speechBuiltIn() {
    return true;
}

std::unique_ptr<Speech> openSpeech(const std::string& dataFolder, std::string& why) {
    std::lock_guard lock(gLock);
    if (gStarted == Started::NotYet) start(dataFolder);
    if (gStarted == Started::Failed) {
        why = gFailure;
        return nullptr;
    }
    return std::make_unique<Espeak>();
}

#else

bool speechBuiltIn() {
    return false;
}

std::unique_ptr<Speech> openSpeech(const std::string&, std::string& why) {
    why = "espeak-ng was not found when this game was built";
    return nullptr;
}

#endif

}  // namespace engine::desktop
