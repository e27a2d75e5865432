// What can be tapped: the list the window marks while the player has the show button on (a tap
// or its key turns it on, the next off). The game decides what is there to tap or use; the window
// only draws those in view.
#include <string>

#include "engine/components.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

void player::describeReveal(engine::Registrar<player>& r) {
    r.operation("BtnRevealToggle", &player::BtnRevealToggle);
}

namespace {

/// The show button's looks, off and on: its words and its background. The scene draws it off.
struct RevealLook {
    const char* words;
    engine::Color fill;
};
constexpr RevealLook kRevealLooks[] = {
    {"Show all: off", {0.2f, 0.2f, 0.2f, 0.8f}},
    {"Show all: on", {0.85f, 0.6f, 0.1f, 0.95f}},
};

}  // namespace

void player::BtnRevealToggle() {
    revealHeld = !revealHeld;
    showRevealState();
}

void player::showRevealState() {
    if (!btnReveal) return;
    const RevealLook& look = kRevealLooks[revealHeld ? 1 : 0];
    if (auto* words = btnReveal->get<engine::TextLabel>()) words->text = look.words;
    if (auto* rect = btnReveal->get<engine::UiRect>()) rect->color = look.fill;
}

namespace {

/// What a player reads at each check zone, by check number (the zone's `checkNum`).
struct CheckName {
    int32_t number;
    const char* name;
};
constexpr CheckName kCheckNames[] = {
    {1, "Temperature panel"}, {2, "Computer"},  {3, "Safe"},   {4, "Heater"},      {5, "Machine"},
    {6, "Cinema seats"},      {7, "Generator"}, {8, "Statue"}, {9, "Game screen"}, {10, "Old cell"},
};

/// A zone's thing: the door, the item or the board it holds (its first child that is drawn),
/// else the zone itself.
engine::GameObject* thingOf(engine::GameObject& zone) {
    for (engine::GameObject* c : zone.children())
        if (c->get<engine::Renderer>()) return c;
    return &zone;
}

std::string labelOf(const engine::GameObject& o) {
    const auto* r = o.get<engine::Renderer>();
    return r ? r->label : std::string();
}

/// What a door's sign says, on one line ("8 · Workshop"); a door without a sign is a door.
std::string signOf(const engine::GameObject& door) {
    for (const engine::GameObject* c : door.children())
        if (const auto* sign = c->get<engine::Sign>(); sign && !sign->text.empty()) {
            std::string line;
            for (char ch : sign->text) line += ch == '\n' ? std::string(" \u00b7 ") : std::string(1, ch);
            return line;
        }
    return "Door";
}

std::string zoneLabel(const player::ZoneOffer& z, const engine::GameObject& thing) {
    using Kind = player::ZoneOffer::Kind;
    switch (z.kind) {
        case Kind::Door:
            return signOf(thing);
        case Kind::Info:
            return "Notice board";
        case Kind::Pickup:
            return labelOf(thing);
        case Kind::Check:
            for (const CheckName& c : kCheckNames)
                if (c.number == z.number) return c.name;
            return {};
    }
    return {};
}

}  // namespace

std::vector<engine::Tappable> player::tappables() const {
    std::vector<engine::Tappable> out;
    if (!revealHeld || !btnReveal || !btnReveal->visible()) return out;
    // Whoever a tap sends the character to, while the tap is taken (a collider that rays hit).
    for (std::string_view name : tapNames()) {
        engine::GameObject* o = find(name);
        const auto* c = o ? o->get<engine::Collider>() : nullptr;
        if (c && c->enabled && c->raycastTarget) out.push_back({o, labelOf(*o)});
    }
    // The zones that offer their button now, marked at what they hold.
    for (const ZoneOffer& z : zonesOffering()) {
        engine::GameObject* zone = find(z.zone);
        if (!zone) continue;
        engine::GameObject* thing = thingOf(*zone);
        std::string label = zoneLabel(z, *thing);
        if (!label.empty()) out.push_back({thing, std::move(label)});
    }
    return out;
}

}  // namespace game
