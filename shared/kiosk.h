#pragma once

// What the player needs of the recital kiosk (activities/recital.cpp): to stop the recital as
// an inspection view closes. Held by this interface, wired like a reference to the script
// class named here.
namespace game {

class Kiosk {
public:
    static constexpr const char* kScriptClass = "dklp";  ///< the script class that implements it
    virtual ~Kiosk() = default;
    /// Stops the recital, if it plays.
    virtual void stop_K() = 0;
};

}  // namespace game
