// The save controller: writes the eight story keys at save points and rebuilds the world from
// them on Continue. The player reaches it through shared/save_points.h.
#pragma once

#include <cstdint>

#include "engine/registry.h"
#include "engine/script.h"
#include "shared/save_points.h"

namespace game {

class player;

class dave : public engine::Script, public SavePoints {
public:
    static constexpr const char* kClassName = "dave";
    static void describe(engine::Registrar<dave>& r);

    // The last captured stage of each milestone, written to the key of the same name. A field
    // changes only when its townsperson has the captured stage, so a milestone once captured
    // (or restored) is written again by every later save.
    int32_t dv_lbig = 0;  ///< lbig at 1 or 2
    int32_t dv_dudi = 0;  ///< dudi at 2
    int32_t dv_vadi = 0;  ///< vadi at 1
    int32_t dv_pman = 0;  ///< pman at 2
    int32_t dv_lham = 0;  ///< ham at 2
    int32_t dv_nazm = 0;  ///< nazm at 2
    int32_t dv_sim = 0;   ///< sim at 2
    int32_t dv_doc = 0;   ///< doc at 2
    player* pl = nullptr;

    /// Save point: capture the stages, write all eight keys together, show the save notice.
    void daveG() override;
    /// Continue: read the eight keys, rebuild the world row by row, place the character at the
    /// continue point. Runs once per load of the game scene; a second call does nothing.
    void roadG();
    /// Deletes the eight keys (the end of the credits).
    void DelStoryRoad() override;

private:
    /// Copies the stages that mark a milestone into the fields.
    void getDaveData();

    bool restored_ = false;  // roadG has run in this load of the scene
};

}  // namespace game
