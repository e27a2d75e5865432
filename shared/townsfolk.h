// The nine townspeople. Each runs one face loop that follows its `face` (1 idle, 2 talking),
// read once at the start of every pass, and holds the townsperson's story stage `talk`. The
// loops are in characters/townsfolk.cpp.
#pragma once

#include "shared/face.h"

namespace game {

class player;

class Townsperson : public FaceScript {
public:
    int32_t talk = 0;  ///< story stage: 0 not met, 1 first conversation held, 2 milestone, 3 (lbig) the end

    void started() override;
    engine::Sequence faceCheck();

protected:
    /// Fields every townsperson registers first, in their declaration order up to `face`.
    template <class S>
    static void describeFace(engine::Registrar<S>& r);
};

#define SP_TOWNSPERSON(NAME)                              \
    class NAME : public Townsperson {                     \
    public:                                               \
        static constexpr const char* kClassName = #NAME;  \
        static void describe(engine::Registrar<NAME>& r); \
    };

SP_TOWNSPERSON(lbig)
SP_TOWNSPERSON(pman)
SP_TOWNSPERSON(vadi)
SP_TOWNSPERSON(ham)
SP_TOWNSPERSON(nazm)
SP_TOWNSPERSON(doc)
#undef SP_TOWNSPERSON

/// The café owner's friend: also carries its capsule collider (the café cutscene enables it).
class dudi : public Townsperson {
public:
    static constexpr const char* kClassName = "dudi";
    static void describe(engine::Registrar<dudi>& r);
    void started() override;
    engine::Collider* capsuleCollider = nullptr;
};

/// The smoker in the café: its smoke and the two smoke sounds act only while the player
/// character is inside.
class fre : public Townsperson {
public:
    static constexpr const char* kClassName = "fre";
    static void describe(engine::Registrar<fre>& r);
    player* _pl = nullptr;
    bool playerIsInKafe = false;
    engine::ParticleEffect* smookPa = nullptr;

    void smookOn();
    void smookOff();
};

/// The generator's keeper: a second animator, for the generator itself.
class sim : public Townsperson {
public:
    static constexpr const char* kClassName = "sim";
    static void describe(engine::Registrar<sim>& r);
    engine::Animator* AnimJen = nullptr;
};

}  // namespace game
