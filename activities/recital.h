// The recital player on the kiosk in the music room: plays every piece in order, one piece at
// random, or stops. The player stops it through shared/kiosk.h.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/registry.h"
#include "engine/script.h"
#include "shared/kiosk.h"

namespace game {

class dklp : public engine::Script, public Kiosk {
public:
    static constexpr const char* kClassName = "dklp";
    static void describe(engine::Registrar<dklp>& r);
    /// Takes the audio source of the kiosk's own object.
    void started() override;

    /// Button: a click, then one more auto play (a running one is not stopped).
    void btn_AutoPlay_K();
    /// Button: stops, clicks, and plays one piece drawn at random.
    void btn_Play_K();
    /// Button, and the kiosk's exit: stops every auto play and silences the kiosk at once.
    void stop_K() override;
    /// Auto play, always started and stopped by the name "PlayNextClip": from
    /// currentClipIndex to the last piece, each followed by `nextk` and a 2 s pause.
    engine::Sequence PlayNextClip();

    // The pieces in playing order. Each clip lies on a sound source of its own that is never
    // played itself: the kiosk's source takes the clip and plays it.
    std::vector<engine::AudioSource*> audioClips;
    int32_t currentClipIndex = 0;          ///< the next piece of the auto play; never reset
    engine::AudioSource* nextk = nullptr;  ///< the short sound after each piece of the auto play
    engine::AudioSource* auBtn = nullptr;  ///< the button click

    /// The kiosk's own source, which plays the pieces (null until the script starts).
    engine::AudioSource* source() const { return audioSource_; }

private:
    engine::AudioSource* audioSource_ = nullptr;
};

}  // namespace game
