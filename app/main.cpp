// seven-pieces: the game's executable. Reads the command line into one record and runs the game
// the way it asks for: in a window, headless, the built-in playthrough, a replay, the monkey soak,
// or the description of the script classes. Each way is a function of its own (app/modes.h).
#include <cstdio>
#include <variant>

#include "app/modes.h"
#include "app/options.h"

int main(int argc, char** argv) {
    auto parsed = app::parseOptions(argc, argv);
    if (auto* exit = std::get_if<app::Exit>(&parsed)) {
        std::fputs(exit->out.c_str(), stdout);
        std::fputs(exit->err.c_str(), stderr);
        return exit->code;
    }
    const auto& options = std::get<app::Options>(parsed);
    // No default: a way of running added to app::Mode and not here is a compiler warning.
    switch (options.mode) {
        case app::Mode::Window:
            return app::runWindow(options);
        case app::Mode::Headless:
            return app::runHeadless(options);
        case app::Mode::Playthrough:
            return app::runPlaythrough(options);
        case app::Mode::Replay:
            return app::runReplay(options);
        case app::Mode::Monkey:
            return app::runMonkey(options);
        case app::Mode::Describe:
            return app::runDescribe(options);
    }
    return 2;
}
