// The scenario runner's code: a line is split into words, every line of a file is checked for
// its form before any runs, and then each runs against the engine (scenario.h says what a
// scenario is and what the runner reports).
//
// Index of this file:
//   [SECTION] Splitting a line into words
//   [SECTION] Failed lines, limits, values, comparisons, expressions
//   [SECTION] The form of each command's line
//   [SECTION] Running the lines: one function per command
//   [SECTION] Recording, expressions and finding objects
//   [SECTION] The scenario language: its commands
//   [SECTION] Reading a file's lines
//   [SECTION] What the replay and the command line use
#include "engine/scenario/scenario.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "engine/internal/recording.h"
#include "engine/internal/text_file.h"

namespace engine {

//--------------------------------------------------------------------------------------------------
// [SECTION] Splitting a line into words
//--------------------------------------------------------------------------------------------------

std::vector<Token> tokenize(const std::string& line) {
    // A raw control byte is named by its code, never echoed: it could move the cursor or clear
    // the terminal that shows the message. Tabs and a carriage return (a CRLF file) are spaces.
    for (size_t i = 0; i < line.size(); ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "a raw control byte 0x%02x at column %zu (the line is not shown)",
                          c, i + 1);
            throw ScenarioSyntaxError(buf);
        }
    }
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) throw ScenarioSyntaxError("unclosed quote");
            out.push_back({line.substr(i + 1, close - i - 1), true});
            i = close + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '"')
                ++end;
            out.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return out;
}

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Failed lines, limits, values, comparisons, expressions
//--------------------------------------------------------------------------------------------------

using Tokens = std::vector<Token>;

/// A line that does not hold: reported as "FILE:LINE: expected ..., found ...".
struct LineFailed {
    std::string expected;
    std::string found;
};

/// What a line's form is checked against besides itself: the longest wait the game clock can
/// hold from where it stands when the scenario starts.
struct Limits {
    double mostSeconds = 0;
};

double seconds(const Token& t, const Limits& limits) {
    char* end = nullptr;
    double v = std::strtod(t.text.c_str(), &end);
    if (t.quoted || t.text.empty() || *end || !std::isfinite(v) || v < 0)
        throw ScenarioSyntaxError("expected seconds, found '" + t.text + "'");
    if (v > limits.mostSeconds) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3g", limits.mostSeconds);
        throw ScenarioSyntaxError("'" + t.text + "' seconds are more than the game clock holds (at most " +
                                  buf + ")");
    }
    return v;
}

double number(const Token& t) {
    char* end = nullptr;
    double v = std::strtod(t.text.c_str(), &end);
    if (t.quoted || t.text.empty() || *end || !std::isfinite(v))
        throw ScenarioSyntaxError("expected a number, found '" + t.text + "'");
    return v;
}

Value literal(const Token& t) {
    if (t.quoted) return Value::of(t.text);
    if (t.text == "true") return Value::of(true);
    if (t.text == "false") return Value::of(false);
    if (t.text == "absent") return Value::absent();
    return Value::of(number(t));
}

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

Op parseOp(const Token& t) {
    static const std::pair<const char*, Op> ops[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                     {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
    if (!t.quoted)
        for (auto& [s, op] : ops)
            if (t.text == s) return op;
    throw ScenarioSyntaxError("expected one of == != < <= > >=, found '" + t.text + "'");
}

constexpr double kTolerance = 1e-4;

bool compare(const Value& a, Op op, const Value& b) {
    using K = Value::Kind;
    auto ordered = [&](double x, double y) {
        switch (op) {
            case Op::Eq:
                return std::fabs(x - y) <= kTolerance;
            case Op::Ne:
                return std::fabs(x - y) > kTolerance;
            case Op::Lt:
                return x < y - kTolerance;
            case Op::Le:
                return x <= y + kTolerance;
            case Op::Gt:
                return x > y + kTolerance;
            case Op::Ge:
                return x >= y - kTolerance;
        }
        return false;
    };
    bool aAbsent = a.kind == K::Absent || (a.kind == K::Ref && a.ref.isNull());
    if (b.kind == K::Absent) {
        if (op == Op::Eq) return aAbsent;
        if (op == Op::Ne) return !aAbsent;
        throw ScenarioSyntaxError("absent can only be compared with == or !=");
    }
    if (aAbsent) return op == Op::Ne;
    if (b.kind == K::Number || b.kind == K::Bool) {
        double y = b.kind == K::Number ? b.number : (b.flag ? 1 : 0);
        if (a.kind == K::Number) return ordered(a.number, y);
        if (a.kind == K::Bool) return ordered(a.flag ? 1 : 0, y);
        return op == Op::Ne;
    }
    // A quoted string: compared with a text, or with the name of the object referenced.
    std::string x;
    if (a.kind == K::String)
        x = a.text;
    else if (a.kind == K::Ref)
        x = a.ref.material ? a.ref.material->name : a.ref.object->name();
    else
        return op == Op::Ne;
    int c = x.compare(b.text);
    switch (op) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Lt:
            return c < 0;
        case Op::Le:
            return c <= 0;
        case Op::Gt:
            return c > 0;
        case Op::Ge:
            return c >= 0;
    }
    return false;
}

std::string join(const Tokens& t, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < t.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += t[i].quoted ? "\"" + t[i].text + "\"" : t[i].text;
    }
    return s;
}

/// A parsed expression: what it reads and what it must be.
struct Expr {
    enum class Kind { Path, Count, Distance } kind = Kind::Path;
    std::string a, b;  // the path, or the two objects of a distance
    Op op = Op::Eq;
    Value value;
    std::string text;
};

Expr parseExpr(const Tokens& t, size_t from, size_t to) {
    Expr e;
    e.text = join(t, from, to);
    size_t n = to - from;
    if (n >= 1 && !t[from].quoted && t[from].text == "count") {
        if (n != 4) throw ScenarioSyntaxError("expected count PATH OP VALUE");
        e.kind = Expr::Kind::Count;
        e.a = t[from + 1].text;
        e.op = parseOp(t[from + 2]);
        e.value = literal(t[from + 3]);
    } else if (n >= 1 && !t[from].quoted && t[from].text == "distance") {
        if (n != 5) throw ScenarioSyntaxError("expected distance OBJECT OBJECT OP VALUE");
        e.kind = Expr::Kind::Distance;
        e.a = t[from + 1].text;
        e.b = t[from + 2].text;
        e.op = parseOp(t[from + 3]);
        e.value = literal(t[from + 4]);
    } else {
        if (n != 3) throw ScenarioSyntaxError("expected PATH OP VALUE");
        e.a = t[from].text;
        e.op = parseOp(t[from + 1]);
        e.value = literal(t[from + 2]);
    }
    return e;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The form of each command's line
//--------------------------------------------------------------------------------------------------

/// Where "[timeout SECONDS]" at the end of a line begins (the line's size when it has none).
size_t timeoutAt(const Tokens& t) {
    if (t.size() >= 2 && !t[t.size() - 2].quoted && t[t.size() - 2].text == "timeout") return t.size() - 2;
    return t.size();
}

/// The line's timeout, or `fallback` without one.
double timeout(const Tokens& t, const Limits& limits, double fallback) {
    return timeoutAt(t) < t.size() ? seconds(t.back(), limits) : fallback;
}

/// SCRIPT.NAME into the script token and the name.
std::pair<std::string, std::string> target(const Token& t, const char* what) {
    auto dot = t.text.rfind('.');
    if (t.quoted || dot == std::string::npos || dot == 0 || dot + 1 == t.text.size())
        throw ScenarioSyntaxError(std::string("expected SCRIPT.") + what + ", found '" + t.text + "'");
    return {t.text.substr(0, dot), t.text.substr(dot + 1)};
}

// ---------------------------------------------------------------------------------------------
// The form of each command, checked for every line before the first one runs: numbers,
// operators, values and targets. Paths are checked when they are read, against the running game.

void checkWait(const Tokens& t, const Limits& limits) {
    seconds(t[1], limits);
}

void checkWaitUntil(const Tokens& t, const Limits& limits) {
    timeout(t, limits, 0);
    parseExpr(t, 1, timeoutAt(t));
}

void checkExpect(const Tokens& t, const Limits&) {
    parseExpr(t, 1, t.size());
}

void checkPrint(const Tokens& t, const Limits&) {
    if (t.size() == 2) return;
    if (t[1].quoted || (t[1].text != "count" && t[1].text != "distance"))
        throw ScenarioSyntaxError("expected print PATH, print count PATH or print distance OBJECT OBJECT");
    // The forms of count and distance, without their comparison.
    Tokens tt = t;
    tt.push_back({"==", false});
    tt.push_back({"0", false});
    parseExpr(tt, 1, tt.size());
}

void checkPress(const Tokens& t, const Limits&) {
    target(t[1], "HANDLER");
}
void checkCall(const Tokens& t, const Limits&) {
    target(t[1], "OPERATION");
}

void checkSet(const Tokens& t, const Limits&) {
    Value v = literal(t[2]);
    // A store key's value is known to be one before anything runs: it must fit the store.
    if (!t[1].quoted && t[1].text.rfind("store.", 0) == 0) storeValue(v);
}

void checkTapScreen(const Tokens& t, const Limits&) {
    number(t[1]);
    number(t[2]);
}

void checkDragScreen(const Tokens& t, const Limits&) {
    for (size_t i = 1; i <= 4; ++i) number(t[i]);
}

void checkWalkTo(const Tokens& t, const Limits& limits) {
    timeout(t, limits, 0);
    if (timeoutAt(t) != 2) throw ScenarioSyntaxError("expected walk-to OBJECT [timeout SECONDS]");
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Running the lines: one function per command
//--------------------------------------------------------------------------------------------------

class Runner {
public:
    Runner(Engine& engine, const ScenarioHooks& hooks, const Limits& limits, std::ostream& out)
        : engine_(engine), hooks_(hooks), limits_(limits), out_(out) {}

    // One per command; each runs a line whose form has been checked.
    void wait(const Tokens& t) {
        Ticks until = engine_.clock().now + secondsToTicks(seconds(t[1], limits_));
        while (engine_.clock().now < until) frame();
    }

    void waitUntil(const Tokens& t) {
        double limit = timeout(t, limits_, 120);
        Expr e = parseExpr(t, 1, timeoutAt(t));
        Ticks until = engine_.clock().now + secondsToTicks(limit);
        Value v;
        while (!holds(e, v)) {
            if (engine_.clock().now >= until) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " within %g s", limit);
                throw LineFailed{e.text + buf, found(v)};
            }
            frame();
        }
    }

    void expect(const Tokens& t) {
        Expr e = parseExpr(t, 1, t.size());
        Value v;
        if (!holds(e, v)) throw LineFailed{e.text, found(v)};
    }

    void print(const Tokens& t) {
        std::string text = join(t, 1, t.size());
        Value v;
        try {
            if (t.size() == 2) {
                v = resolvePath(engine_, hooks_, t[1].text)->get();
            } else {
                // print count PATH / print distance A B: the number, without a comparison.
                Tokens tt = t;
                tt.push_back({"==", false});
                tt.push_back({"0", false});
                holds(parseExpr(tt, 1, tt.size()), v);
            }
        } catch (const ScenarioLookupError& e) {
            out_ << printable(text + " = (" + e.what() + ")") << "\n";
            return;
        }
        // A value may be text from a scene file: shown, never played to the terminal.
        out_ << printable(text + " = " + (lookupError_.empty() ? v.show() : "(" + lookupError_ + ")"))
             << "\n";
    }

    void press(const Tokens& t) {
        auto [script, handler] = target(t[1], "HANDLER");
        std::string arg = t.size() == 3 ? t[2].text : "";
        std::string what = join(t, 1, t.size());
        if (!engine_.types().find(script.substr(0, script.find('@'))))
            throw ScenarioSyntaxError("no script class '" + script + "'");
        GameObject* hidden = nullptr;
        for (auto& o : engine_.scene()->objects()) {
            auto* b = o->get<Button>();
            auto* s = o->get<Slider>();
            bool bound = (b && b->handler == handler && matches(b->target, script) &&
                          (t.size() == 2 || b->arg == arg)) ||
                         (s && s->handler == handler && matches(s->target, script));
            if (!bound) continue;
            if (!o->visible()) {
                hidden = o.get();
                continue;
            }
            if (s && t.size() != 3)
                throw ScenarioSyntaxError("a slider is pressed with the value it is moved to");
            // As a player would: the touch lands where a finger would put it, and a cover or
            // another control drawn over the control takes it instead.
            Touch landed =
                engine_.tapControl(*o, s ? std::optional<float>(float(number(t[2]))) : std::nullopt);
            if (landed.object != o.get())
                throw LineFailed{"a control bound to " + what + " that can be touched",
                                 landed.object ? "it covered by \"" + landed.object->name() + "\""
                                               : "it has no place on the screen"};
            return;
        }
        throw LineFailed{"a visible control bound to " + what,
                         hidden ? "only \"" + hidden->name() + "\", which is not visible" : "none"};
    }

    void call(const Tokens& t) {
        auto [script, op] = target(t[1], "OPERATION");
        Script* s;
        try {
            s = &resolveScript(engine_, script);
        } catch (const ScenarioLookupError& e) {
            throw LineFailed{"to call " + t[1].text, e.what()};
        }
        std::string arg = t.size() == 3 ? t[2].text : "";
        // Noted before it runs: whatever the operation does follows it.
        if (auto it = s->type().operations.find(op); it != s->type().operations.end()) {
            record(t, t.size());
            it->second(*s, arg);
            return;
        }
        if (auto it = s->type().sequences.find(op); it != s->type().sequences.end()) {
            record(t, t.size());
            if (s->object().visible()) engine_.scheduler().start(*s, it->second(*s));
            return;
        }
        throw ScenarioSyntaxError("script '" + s->type().name + "' has no operation '" + op + "'");
    }

    void set(const Tokens& t) {
        Value v = literal(t[2]);
        try {
            resolvePath(engine_, hooks_, t[1].text)->set(v);
        } catch (const ScenarioLookupError& e) {
            throw LineFailed{"to set " + t[1].text, e.what()};
        }
        record(t, t.size());
    }

    void place(const Tokens& t) {
        Vec3 p = object(t[1].text).transform().position();
        GameObject& c = character();
        // A direct move, as the game's own: agent off, move, agent on.
        if (auto* agent = c.get<NavAgent>()) {
            agent->setEnabled(false);
            c.transform().setPosition(p);
            agent->setEnabled(true);
        } else {
            c.transform().setPosition(p);
        }
        record(t, t.size());
    }

    void tap(const Tokens& t) {
        GameObject& o = object(t[1].text);
        if (!o.visible()) throw LineFailed{"a visible object " + t[1].text, "it is not visible"};
        Camera* cam = engine_.scene()->mainCamera();
        if (!cam) throw LineFailed{"a main camera to tap " + t[1].text + " through", "none is on"};
        auto sp = worldToScreen(*cam, aimPoint(o), engine_.backend().screenWidth(),
                                engine_.backend().screenHeight());
        if (!sp) throw LineFailed{t[1].text + " in front of the camera", "it behind the camera"};
        if (!sp->onScreen) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "it off screen at %.0f, %.0f", sp->x, sp->y);
            throw LineFailed{t[1].text + " on screen", buf};
        }
        tapAt(sp->x, sp->y);
    }

    void tapScreen(const Tokens& t) { tapAt(float(number(t[1])), float(number(t[2]))); }

    /// A finger down at the first point, moving to the second in even steps, one a frame, and
    /// lifted there, as the window sends a drag.
    void dragScreen(const Tokens& t) {
        constexpr int kSteps = 10;
        const float x0 = float(number(t[1])), y0 = float(number(t[2]));
        const float x1 = float(number(t[3])), y1 = float(number(t[4]));
        engine_.input().push({x0, y0, true});
        frame();
        for (int i = 1; i <= kSteps; ++i) {
            float f = float(i) / kSteps;
            engine_.input().push({x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, true, true});
            frame();
        }
        engine_.input().push({x1, y1, false});
        frame();
    }

    /// The order a walk-to line gives, without the frames of the walk: what a replay repeats.
    void orderWalk(const Tokens& t) {
        if (!engine_.navigation().available()) throw LineFailed{"a walk to " + t[1].text, "no navigation"};
        Vec3 goal = object(t[1].text).transform().position();
        auto* agent = character().get<NavAgent>();
        if (!agent) throw LineFailed{"a character with a navigation agent", "none"};
        auto onMesh = engine_.navigation().nearestPoint(goal);
        if (!onMesh) throw LineFailed{"a point of the mesh near " + t[1].text, "none"};
        if (!hooks_.walkAllowed || hooks_.walkAllowed(engine_)) {
            agent->setDestination(*onMesh);
            if (hooks_.walkOrdered) hooks_.walkOrdered(engine_);
        }
        record(t, 2);  // the order alone: the frames of the walk are recorded as frames
    }

    void walkTo(const Tokens& t) {
        double limit = timeout(t, limits_, 60);
        orderWalk(t);
        auto* agent = character().get<NavAgent>();
        Ticks until = engine_.clock().now + secondsToTicks(limit);
        while (agent->pathPending() || agent->remainingDistance() != 0) {
            if (engine_.clock().now >= until) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "%.2f units still to go after %g s",
                              agent->remainingDistance(), limit);
                throw LineFailed{"the character at " + t[1].text, buf};
            }
            frame();
        }
    }

private:
    //----------------------------------------------------------------------------------------------
    // [SECTION] Recording, expressions and finding objects
    //----------------------------------------------------------------------------------------------

    std::string found(const Value& v) const { return lookupError_.empty() ? v.show() : lookupError_; }

    /// A line that changed the game goes into the recording, if one is made: its first `words`
    /// tokens, stamped with the frames run so far.
    void record(const Tokens& t, size_t words) {
        if (Recording* r = engine_.recording()) r->scenarioLine(engine_.clock().frame, join(t, 0, words));
    }

    /// Evaluates an expression; a path that names nothing right now does not hold.
    bool holds(const Expr& e, Value& seen) {
        lookupError_.clear();
        try {
            switch (e.kind) {
                case Expr::Kind::Path:
                    seen = resolvePath(engine_, hooks_, e.a)->get();
                    break;
                case Expr::Kind::Count: {
                    int n = 0;
                    for (const Ref& r : resolvePath(engine_, hooks_, e.a)->entries())
                        if (r.object && r.object->activeSelf()) ++n;
                    seen = Value::of(double(n));
                    break;
                }
                case Expr::Kind::Distance: {
                    Vec3 p = resolveObject(engine_, hooks_, e.a).transform().position();
                    Vec3 q = resolveObject(engine_, hooks_, e.b).transform().position();
                    seen = Value::of(double(distance(p, q)));
                    break;
                }
            }
        } catch (const ScenarioLookupError& err) {
            lookupError_ = err.what();
            seen = Value::absent();
            return false;
        }
        return compare(seen, e.op, e.value);
    }

    void frame() { engine_.runFrame(); }

    static bool matches(const Script* s, const std::string& token) {
        if (!s) return false;
        auto at = token.find('@');
        if (at == std::string::npos) return s->type().name == token;
        return s->type().name == token.substr(0, at) && s->object().name() == token.substr(at + 1);
    }

    GameObject& object(const std::string& token) {
        try {
            return resolveObject(engine_, hooks_, token);
        } catch (const ScenarioLookupError& e) {
            throw LineFailed{"an object " + token, e.what()};
        }
    }

    GameObject& character() { return object("character"); }

    /// Where a tap on an object aims: the centre of its collider, else its position.
    static Vec3 aimPoint(GameObject& o) {
        if (auto* col = o.get<Collider>()) return o.transform().toWorld(col->center());
        return o.transform().position();
    }

    /// A pointer-down and its release, as the window would send them; the engine's input step
    /// lands the touch, so a control or a cover there takes it before the world can.
    void tapAt(float x, float y) {
        engine_.input().push({x, y, true});
        engine_.input().push({x, y, false});
        frame();  // the press is taken by this frame; the release by the next
    }

    Engine& engine_;
    const ScenarioHooks& hooks_;
    const Limits& limits_;
    std::ostream& out_;
    std::string lookupError_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] The scenario language: its commands
//--------------------------------------------------------------------------------------------------

/// The scenario language: each command with its usage, the number of words that may follow it,
/// the check of the rest of its form (null: the count is all), how it runs, and what a replay
/// repeats of it (null: nothing, since it changes nothing but by running frames, which a
/// recording keeps as frames).
struct Command {
    const char* name;
    const char* usage;    ///< shown, after "expected", when the number of words is wrong
    size_t fewest, most;  ///< words after the command
    void (*check)(const Tokens&, const Limits&);
    void (Runner::*run)(const Tokens&);
    void (Runner::*repeat)(const Tokens&);
};

/// Lines whose length their expression decides (expect, wait-until) leave the count to it.
constexpr size_t kAny = std::numeric_limits<size_t>::max();

constexpr Command kCommands[] = {
    // press, tap, tap-screen and drag-screen reach the game as a control press or pointer events, which the
    // engine records where it takes them.
    {"wait", "wait SECONDS", 1, 1, checkWait, &Runner::wait, nullptr},
    {"wait-until", "wait-until EXPR [timeout SECONDS]", 0, kAny, checkWaitUntil, &Runner::waitUntil, nullptr},
    {"expect", "expect EXPR", 0, kAny, checkExpect, &Runner::expect, nullptr},
    {"print", "print EXPR", 1, 3, checkPrint, &Runner::print, nullptr},
    {"press", "press SCRIPT.HANDLER [ARG]", 1, 2, checkPress, &Runner::press, nullptr},
    {"call", "call SCRIPT.OPERATION [ARG]", 1, 2, checkCall, &Runner::call, &Runner::call},
    {"set", "set PATH VALUE", 2, 2, checkSet, &Runner::set, &Runner::set},
    {"place", "place OBJECT", 1, 1, nullptr, &Runner::place, &Runner::place},
    {"tap", "tap OBJECT", 1, 1, nullptr, &Runner::tap, nullptr},
    {"tap-screen", "tap-screen X Y", 2, 2, checkTapScreen, &Runner::tapScreen, nullptr},
    {"drag-screen", "drag-screen X1 Y1 X2 Y2", 4, 4, checkDragScreen, &Runner::dragScreen, nullptr},
    {"walk-to", "walk-to OBJECT [timeout SECONDS]", 1, 3, checkWalkTo, &Runner::walkTo, &Runner::orderWalk},
};

/// The command of a line whose form holds; throws ScenarioSyntaxError for any other line.
const Command& checkLine(const Tokens& t, const Limits& limits) {
    if (t[0].quoted) throw ScenarioSyntaxError("a line starts with a command");
    for (const Command& c : kCommands) {
        if (t[0].text != c.name) continue;
        size_t words = t.size() - 1;
        if (words < c.fewest || words > c.most) throw ScenarioSyntaxError(std::string("expected ") + c.usage);
        if (c.check) c.check(t, limits);
        return c;
    }
    throw ScenarioSyntaxError("unknown command '" + t[0].text + "'");
}

/// A line a recording keeps: one whose command a replay repeats, of good form.
const Command& checkRepeatable(const std::string& line, const Limits& limits) {
    Tokens t = tokenize(line);
    if (t.empty()) throw ScenarioSyntaxError("an empty line");
    const Command& c = checkLine(t, limits);
    if (!c.repeat)
        throw ScenarioSyntaxError(std::string("a '") + c.name + "' line changes nothing a replay repeats");
    return c;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Reading a file's lines
//--------------------------------------------------------------------------------------------------

/// A line of the scenario, its form checked.
struct Line {
    int number;
    Tokens tokens;
    const Command* command;
};

/// A line that cannot be understood, with its number.
struct BadLine {
    int number;
    std::string what;
};

/// Reads and checks every line, so that a bad line anywhere stops the run before it starts.
/// Throws BadLine for the first line that cannot be understood.
std::vector<Line> readLines(std::istream& in, const Limits& limits) {
    std::vector<Line> lines;
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        try {
            auto tokens = tokenize(text);
            if (tokens.empty()) continue;
            const Command& c = checkLine(tokens, limits);
            lines.push_back({n, std::move(tokens), &c});
        } catch (const ScenarioSyntaxError& e) {
            throw BadLine{n, e.what()};
        }
    }
    return lines;
}

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] What the replay and the command line use
//--------------------------------------------------------------------------------------------------

void checkRecordedLine(const std::string& line) {
    // Waits are not repeated, so no clock bounds them here.
    checkRepeatable(line, Limits{std::numeric_limits<double>::max()});
}

void repeatLine(Engine& engine, const ScenarioHooks& hooks, const std::string& line) {
    const Limits limits{Clock::capacitySeconds(engine.clock().stepsPerSecond) - engine.clock().time()};
    const Command& c = checkRepeatable(line, limits);
    std::ostringstream unused;  // repeated lines print nothing
    Runner runner(engine, hooks, limits, unused);
    try {
        (runner.*c.repeat)(tokenize(line));
    } catch (const LineFailed& f) {
        throw ScenarioLookupError("expected " + f.expected + ", found " + f.found);
    }
}

int checkScenario(std::istream& in, double mostSeconds) {
    try {
        return int(readLines(in, Limits{mostSeconds}).size());
    } catch (const BadLine& b) {
        throw ScenarioSyntaxError(std::to_string(b.number) + ": " + b.what);
    }
}

bool readScenarioFile(const std::string& file, std::string& text, std::string& error, size_t limit) {
    std::string why;
    if (readWholeFile(file, limit, text, why)) return true;
    error = file + ": the scenario " + why;
    return false;
}

ScenarioOutcome runScenario(Engine& engine, const ScenarioHooks& hooks, const std::string& file,
                            std::ostream& out, std::ostream& err) {
    ScenarioOutcome outcome;
    // Every message below may quote the file's name, its lines or the scene's text: shown, never
    // played to the terminal.
    auto fail = [&](int code, const std::string& message) {
        err << printable(message) << "\n";
        outcome.exitCode = code;
        return outcome;
    };
    std::string text, why;
    if (!readScenarioFile(file, text, why)) return fail(2, why);
    std::istringstream in(text);
    const Limits limits{Clock::capacitySeconds(engine.clock().stepsPerSecond) - engine.clock().time()};
    std::vector<Line> lines;
    try {
        lines = readLines(in, limits);
    } catch (const BadLine& b) {
        return fail(2, file + ":" + std::to_string(b.number) + ": " + b.what);
    }
    auto wallStart = std::chrono::steady_clock::now();
    Runner runner(engine, hooks, limits, out);
    for (const Line& line : lines) {
        try {
            (runner.*line.command->run)(line.tokens);
            ++outcome.lines;
        } catch (const LineFailed& f) {
            return fail(1, file + ":" + std::to_string(line.number) + ": expected " + f.expected +
                               ", found " + f.found);
        } catch (const ScenarioSyntaxError& e) {
            return fail(2, file + ":" + std::to_string(line.number) + ": " + e.what());
        } catch (const SceneError& e) {
            return fail(2, e.what());
        }
    }
    auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart)
            .count();
    char buf[128];
    std::snprintf(buf, sizeof buf, "scenario passed: %d lines, %.2f s game time, %lld ms wall", outcome.lines,
                  engine.clock().time(), static_cast<long long>(wall));
    out << buf << "\n";
    return outcome;
}

}  // namespace engine
