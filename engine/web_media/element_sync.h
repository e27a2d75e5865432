// How a browser's <video> element is kept at the game's position. The game's clock decides which
// picture a video screen shows (engine::VideoPlayer: exact, the same headless and in a window);
// the element plays on its own clock, so it is told to play, pause or seek whenever it strays.
// Plain arithmetic, with no browser in it, so that it is tested natively.
#pragma once

namespace engine::web_media {

/// Pictures an element may stray from the game's position while both play before it is sought
/// back: a seek costs a decode from the previous key picture, so small drifts are let be.
inline constexpr double kMaxDriftFrames = 2.5;

/// The element as the page reports it.
struct ElementState {
    double time = 0;  ///< its current time, seconds
    bool paused = true;
    bool seeking = false;  ///< a seek is under way: no new one is asked until it ends
};

/// What the element is to do now.
struct ElementOrder {
    bool play = false;   ///< play (true) or be paused (false)
    double seekTo = -1;  ///< seconds to seek to; < 0: no seek
    double rate = 1;     ///< playback rate while it plays
};

/// The game's side of one screen.
struct GameSide {
    double position = 0;     ///< seconds into the clip (engine::VideoPlayer::position())
    long long frame = 0;     ///< the picture the game shows (engine::VideoPlayer::frameIndex())
    bool advancing = false;  ///< the game's clock moves the video on (playing, the game not paused)
    double rate = 1;         ///< game seconds a wall second (4 while fast-forwarding)
    double length = 0;       ///< the clip's length, seconds (> 0)
    double fps = 0;          ///< its frame rate (> 0)
    bool loop = false;
};

/// The order for an element in `el` so that it shows what `game` shows. Stopped or paused in
/// the game, it is paused on the middle of the game's picture; playing, it plays at the game's
/// rate and is sought back when it strays more than kMaxDriftFrames (round the end of a loop,
/// the shorter way counts).
ElementOrder syncElement(const ElementState& el, const GameSide& game);

}  // namespace engine::web_media
