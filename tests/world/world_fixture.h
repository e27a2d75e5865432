// Small scenes built in code for the physics and navigation tests: an engine whose services are
// the Bullet physics and the Recast navigation, and a scene the test fills object by object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"

namespace test {

/// A scripted object (its behaviour does not matter, only that it has a script).
class prop : public engine::Script {};

struct WorldScene {
    /// `meshCache`: the folder the navigation keeps its meshes in, none by default.
    explicit WorldScene(const std::string& meshCache = {}) {
        engine::EngineConfig config;
        config.physics = engine::makeBulletPhysics();
        config.navigation = engine::makeRecastNavigation(meshCache);
        engine = std::make_unique<engine::Engine>(backend, types, std::move(config));
        engine->log().quiet = true;
        scene = std::make_unique<engine::Scene>(*engine, 0, "fixture.json");
    }
    ~WorldScene() {
        physics().clear();
        navigation().clear();
    }

    engine::Physics& physics() { return engine->physics(); }
    engine::Navigation& navigation() { return engine->navigation(); }
    /// Builds both services over the scene, as a scene load does.
    void build() {
        physics().build(*scene);
        navigation().build(*scene);
    }

    engine::GameObject& object(const std::string& name, engine::Vec3 position = {},
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& o = scene->createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    engine::Collider& box(engine::GameObject& o, engine::Vec3 size, bool trigger = false) {
        auto& c = o.add(std::make_unique<engine::Collider>());
        c.setShape(engine::ColliderShape::Box);
        c.setSize(size);
        c.setTrigger(trigger);
        return c;
    }
    engine::Collider& sphere(engine::GameObject& o, float radius) {
        auto& c = o.add(std::make_unique<engine::Collider>());
        c.setShape(engine::ColliderShape::Sphere);
        c.setRadius(radius);
        return c;
    }
    /// A walkable slab whose top is at `top`, centred on (x, z).
    engine::GameObject& ground(const std::string& name, float x, float z, float width, float depth,
                               float top = 0) {
        engine::GameObject& o = object(name, {x, top - 0.1f, z});
        box(o, {width, 0.2f, depth});
        o.add(std::make_unique<engine::Walkable>());
        return o;
    }
    /// A walker like the character: a capsule standing on its feet, with an agent.
    engine::NavAgent& walker(const std::string& name, engine::Vec3 position) {
        engine::GameObject& o = object(name, position);
        auto& c = o.add(std::make_unique<engine::Collider>());
        c.setShape(engine::ColliderShape::Capsule);
        c.setRadius(0.4f);
        c.setHeight(1.8f);
        c.setCenter({0, 0.9f, 0});
        return o.add(std::make_unique<engine::NavAgent>());
    }
    /// Steps navigation at 60 per second until the agent stops or `seconds` have passed.
    int walkUntilStopped(engine::NavAgent& a, double seconds = 30) {
        int frames = 0;
        for (; frames < seconds * 60; ++frames) {
            navigation().step(1.0 / 60);
            if (a.corners_.empty()) break;
        }
        return frames;
    }

    engine::ScriptTypes types;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Scene> scene;
};

}  // namespace test
