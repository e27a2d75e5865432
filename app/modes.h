// The ways the game runs, one function each, every one taking the checked command line and
// returning the program's exit code: 0 when the run did what it was asked, 1 when a scenario, a
// replay, the playthrough or the soak found a fault, 2 for bad input (a scene file, a scenario
// line, a store or recording that cannot be used), 3 when no window can be opened.
#pragma once

#include "app/options.h"

namespace app {

/// Plays in a window, or runs the scenario or the replay there (app/window.cpp).
int runWindow(const Options& options);
/// Without a window: the scenario, or the logo and the menu for --seconds (app/headless.cpp).
int runHeadless(const Options& options);
/// The built-in walkthrough of the whole story, headless (app/playthrough.cpp).
int runPlaythrough(const Options& options);
/// A recording played back headless to its frame and state hash (app/replay_run.cpp).
int runReplay(const Options& options);
/// The monkey soak (app/monkey.cpp).
int runMonkey(const Options& options);
/// Every script class's fields as JSON, for the scene generator (app/describe.cpp).
int runDescribe(const Options& options);

}  // namespace app
