// The browser's <video> elements kept at the game's position (engine/web_media/element_sync.h):
// a clip of 98 pictures at 10 a second, as the cinema's, and an element in every state the
// page may report it in.
#include "engine/web_media/element_sync.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::web_media;

TEST(ElementSync, TheElementShowsTheGamesPictureAndStraysNoFurtherThanItsLimit) {
    // With 98 pictures at 10 a second the last one, number 97, lasts from 9.7 to 9.8.
    const double len = 9.8, fps = 10;
    struct Case {
        const char* what;
        // Filled in the rows as position, paused, seek under way: {2.0, false, true} is a playing
        // element still seeking.
        ElementState el;
        // Held at the end, the position is 9.8 but the frame stays 97. Counting from the position
        // would give picture 98, whose middle, 9.85, lies outside the clip.
        GameSide game;
        bool play;
        // With the game paused the target is the middle of its picture, (5 + 0.5) / 10 = 0.55;
        // with the game playing it is the game's own position, 3.0. A playing element 0.1 s off is
        // left alone, one 0.3 s off is not. In a loop the gap from 9.75 to 0.05 is 9.8 - 9.75 +
        // 0.05 = 0.1; without the loop it is 9.7.
        double seekTo;  // < 0: none
        double rate;
    };
    // position, frame, advancing, rate, length, fps, loop
    const Case cases[] = {
        {"paused on its picture: left there",
         {0.55, true, false},
         {0.5, 5, false, 1, len, fps, false},
         false,
         -1,
         1},
        {"paused a picture off: sought to the middle of the game's",
         {0.42, true, false},
         {0.5, 5, false, 1, len, fps, false},
         false,
         0.55,
         1},
        {"playing while the game is paused: paused, sought back",
         {1.3, false, false},
         {0.5, 5, false, 1, len, fps, false},
         false,
         0.55,
         1},
        {"held at the clip's end: the last picture, inside the clip",
         {0, true, false},
         {len, 97, false, 1, len, fps, false},
         false,
         9.75,
         1},
        {"playing a picture behind: let be",
         {2.9, false, false},
         {3.0, 30, true, 1, len, fps, false},
         true,
         -1,
         1},
        {"playing three pictures off: sought",
         {2.7, false, false},
         {3.0, 30, true, 1, len, fps, false},
         true,
         3.0,
         1},
        {"a seek under way: none asked on top",
         {2.0, false, true},
         {3.0, 30, true, 1, len, fps, false},
         true,
         -1,
         1},
        {"round a loop's end the short way: let be",
         {9.75, false, false},
         {0.05, 0, true, 1, len, fps, true},
         true,
         -1,
         1},
        {"the same gap in a clip that does not loop: sought",
         {9.75, false, false},
         {0.05, 0, true, 1, len, fps, false},
         true,
         0.05,
         1},
        {"paused when the game plays on: started from the game's position",
         {2.0, true, false},
         {3.0, 30, true, 1, len, fps, false},
         true,
         3.0,
         1},
        {"paused a hair off: started where it is",
         {2.98, true, false},
         {3.0, 30, true, 1, len, fps, false},
         true,
         -1,
         1},
        {"fast-forward: four times the rate",
         {3.0, false, false},
         {3.0, 30, true, 4, len, fps, false},
         true,
         -1,
         4},
        {"no clip known: paused, left alone",
         {3.0, false, false},
         {3.0, 30, true, 1, 0, 0, false},
         false,
         -1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementOrder o = syncElement(c.el, c.game);
        EXPECT_EQ(o.play, c.play);
        // The tolerance is for rounding in the computed middles; "no seek" must still come back as
        // -1, not just any negative number.
        EXPECT_NEAR(o.seekTo, c.seekTo, 1e-9);
        // The rate matters only to an element told to play, so the 1 in the paused rows is never
        // compared.
        if (o.play) {
            EXPECT_EQ(o.rate, c.rate);
        }
    }
}

}  // namespace
