#include "engine/script.h"

#include <stdexcept>

#include "engine/internal/engine.h"

namespace engine {

const char* Script::typeName() const {
    return type_ ? type_->name.c_str() : "script";
}

SequenceId Script::start(Sequence seq) {
    // A script whose object is not active in the scene cannot run sequences.
    if (!object().visible()) return {};
    return engine_->scheduler().start(*this, std::move(seq));
}

SequenceId Script::start(std::string_view name) {
    // A class registers a handful of sequences, and a step that starts a fresh copy of itself
    // comes here every time: comparing lengths first is cheaper than the map's ordered search,
    // which compares the text of every key it passes.
    const auto& sequences = type_->sequences;
    auto it = sequences.begin();
    if (sequences.size() <= 8) {
        while (it != sequences.end() && (it->first.size() != name.size() || it->first != name)) ++it;
    } else {
        it = sequences.find(name);
    }
    if (it == sequences.end())
        throw std::logic_error(type_->name + " has no sequence named '" + std::string(name) + "'");
    if (!object().visible()) return {};
    return engine_->scheduler().start(*this, it->second(*this), &it->first);
}

void Script::call(std::string_view name, const std::string& arg) {
    auto it = type_->operations.find(name);
    if (it == type_->operations.end())
        throw std::logic_error(type_->name + " has no operation named '" + std::string(name) + "'");
    it->second(*this, arg);
}

void Script::stop(std::string_view name) {
    engine_->scheduler().stop(*this, name);
}
void Script::stop(SequenceId id) {
    engine_->scheduler().stop(id);
}

double Script::time() const {
    return engine_->clock().time();
}
double Script::deltaTime() const {
    return engine_->clock().delta();
}
Random& Script::random() const {
    return engine_->random();
}
Store& Script::store() const {
    return engine_->store();
}
Platform& Script::platform() const {
    return engine_->platform();
}
Log& Script::log() const {
    return engine_->log();
}
Input& Script::input() const {
    return engine_->input();
}
void Script::loadScene(int index) const {
    engine_->requestLoad(index);
}
GameObject* Script::find(std::string_view name) const {
    return object().scene().find(name);
}

GameObject& Script::instantiate(const ObjectTemplate& t, Vec3 position, Quat rotation) const {
    return engine_->instantiate(t, position, rotation);
}
void Script::destroy(GameObject& o) const {
    engine_->destroy(o);
}
GameObject* Script::resolve(ObjectId id) const {
    return object().scene().resolve(id);
}
Camera* Script::mainCamera() const {
    return object().scene().mainCamera();
}

std::optional<Ray> Script::screenRay(float x, float y) const {
    Camera* cam = mainCamera();
    if (!cam) return std::nullopt;
    Backend& screen = engine_->backend();
    // The qualifier is needed because the member of the same name hides the free function.
    return engine::screenRay(*cam, x, y, screen.screenWidth(), screen.screenHeight());
}

std::optional<RaycastHit> Script::raycast(const Ray& ray) const {
    return engine_->physics().raycast(ray);
}

}  // namespace engine
