// The player character's own head: an idle loop and a talking loop, switched at once by the
// conversations through startTalk and StopTalk. The loops are in shared/att.cpp.
#pragma once

#include "shared/face.h"

namespace game {

class att : public FaceScript {
public:
    static constexpr const char* kClassName = "att";
    static void describe(engine::Registrar<att>& r);

    void started() override;

    /// Stops the idle loop and starts a talking loop (its first frame shows in this call).
    void startTalk();
    /// Stops the talking loop(s) and starts an idle loop.
    void StopTalk();

    engine::Sequence faceCheckIdle();
    engine::Sequence faceCheckTalk();
};

}  // namespace game
