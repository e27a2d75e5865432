#include "engine/desktop/scene_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/internal/sight.h"
#include "engine/internal/video.h"

namespace engine::desktop {

namespace {

Vec3 mul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

MeshDraw meshAt(Mesh mesh, Vec3 centre, Quat rot, Vec3 scale, Color color, int object) {
    MeshDraw d;
    d.mesh = mesh;
    d.model = modelMatrix(centre, rot, scale);
    d.normal = normalMatrix(rot, scale);
    d.color = color;
    d.object = object;
    return d;
}

/// The shapes of one renderer. Boxes, spheres and planes are centred on their object; a capsule
/// stands on its object's origin (characters have their origin at their feet, as their capsule
/// colliders and navigation agents do) and is drawn as a cylinder between two round ends.
void addShapes(const Renderer& r, const GameObject& o, Color color, std::vector<MeshDraw>& out) {
    const Transform& t = o.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    Vec3 s = t.localScale();
    auto at = [&](Vec3 local) { return p + q.rotate(mul(s, local)); };
    switch (r.shape) {
        case Shape::Box:
            out.push_back(meshAt(Mesh::Box, p, q, mul(s, r.size), color, o.index()));
            break;
        case Shape::Sphere:
            out.push_back(meshAt(Mesh::Sphere, p, q, mul(s, r.size), color, o.index()));
            break;
        case Shape::Plane:
            out.push_back(meshAt(Mesh::Quad, p, q, mul(s, {r.size.x, 1, r.size.z}), color, o.index()));
            break;
        case Shape::Capsule: {
            float d = std::min(r.size.x, r.size.z);
            float body = std::max(r.size.y - d, 0.0f);
            out.push_back(meshAt(Mesh::Cylinder, at({0, r.size.y * 0.5f, 0}), q,
                                 mul(s, {r.size.x, body, r.size.z}), color, o.index()));
            for (float y : {d * 0.5f, r.size.y - d * 0.5f})
                out.push_back(meshAt(Mesh::Sphere, at({0, y, 0}), q, mul(s, {r.size.x, d, r.size.z}), color,
                                     o.index()));
            break;
        }
    }
}

VideoScreen screenOf(const VideoPlayer& vp) {
    VideoScreen s;
    s.player = &vp;
    s.path = vp.object().scene().engine().videos().path(vp.fileName());
    s.readable = vp.readable();
    if (const VideoInfo* info = vp.info()) {
        s.width = info->width;
        s.height = info->height;
    }
    s.showing = s.readable && (vp.isPlaying() || vp.isPaused() || vp.hasEnded());
    s.frame = vp.frameIndex();
    return s;
}

/// The face of an object's box (its renderer's) toward the camera, a hair in front of it, with
/// its corners (top left, top right, bottom left, bottom right) ordered so that what is on it
/// reads the right way round from that side.
void faceToward(const GameObject& o, const Renderer& r, const Camera& cam, Vec3 corners[4]) {
    const Transform& t = o.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    Vec3 size = mul(t.localScale(), r.size);
    float hw = size.x * 0.5f, hh = size.y * 0.5f;
    bool front = q.conjugate().rotate(cam.object().transform().position() - p).z < 0;  // seen from -z
    float z = (front ? -1.0f : 1.0f) * (size.z * 0.5f + 0.005f);
    float left = front ? -hw : hw;  // looking along +z, +x is to the right
    const Vec3 local[4] = {{left, hh, z}, {-left, hh, z}, {left, -hh, z}, {-left, -hh, z}};
    for (int i = 0; i < 4; ++i) corners[i] = p + q.rotate(local[i]);
}

VideoScreen worldScreen(const VideoPlayer& vp, const Renderer& r, const Camera& cam) {
    VideoScreen s = screenOf(vp);
    faceToward(vp.object(), r, cam, s.corners);
    return s;
}

SignFace signFace(const Sign& sign, const Renderer& r, const Camera& cam) {
    SignFace f;
    f.text = sign.text;
    f.size = sign.size;
    f.leadSize = sign.leadSize;
    f.color = sign.color;
    f.object = sign.object().index();
    faceToward(sign.object(), r, cam, f.corners);
    return f;
}

std::optional<ScreenPoint> project(const Camera& cam, Vec3 p, int w, int h) {
    auto sp = worldToScreen(cam, p, w, h);
    if (!sp || !sp->onScreen) return std::nullopt;
    return sp;
}

}  // namespace

FaceTurn faceTurn(Vec3 centre, float radius, Vec3 forward, Vec3 eye) {
    FaceTurn f;
    Vec3 toEye = eye - centre;
    float d = length(toEye), l = length(forward);
    if (d <= 0 || l <= 0) return f;
    f.across = dot(forward, toEye) / (d * l);
    f.seen = f.across > kFaceTurnSeen;
    // The face's middle sits out on the head's front, so a head turned aside shows it off centre.
    f.middle = centre + forward * (0.8f * radius / l);
    return f;
}

FaceFrame faceFrameOf(const std::string& name) {
    auto us = name.rfind('_');
    if (us == std::string::npos) return FaceFrame::None;
    std::string suffix = name.substr(us + 1);
    if (suffix == "rest") return FaceFrame::Rest;
    if (suffix == "talk") return FaceFrame::Talk;
    if (suffix == "talk2") return FaceFrame::Talk2;
    if (suffix == "blink") return FaceFrame::Blink;
    return FaceFrame::None;
}

void addReveals(SceneView& view, Engine& engine, const std::vector<Tappable>& things, int width, int height) {
    const Camera* cam = engine.scene() ? engine.scene()->shownCamera() : nullptr;
    for (const RevealMark& m : revealInView(engine, things, width, height)) {
        // A thing under an on-screen control cannot be tapped there: no mark beneath a button.
        if (engine.touchAt(m.at.x, m.at.y).kind != Touch::Kind::World) continue;
        TapMark r;
        r.x = m.at.x;
        r.y = m.at.y;
        r.label = m.label;
        r.distance = m.at.distance;
        r.object = m.object->index();
        // The box of its shape as the screen shows it: the eight corners projected.
        if (const Renderer* rend = m.object->get<Renderer>(); rend && cam) {
            const Transform& t = m.object->transform();
            Vec3 half = mul(rend->size, Vec3{0.5f, 0.5f, 0.5f});
            Vec3 centre = rend->shape == Shape::Capsule ? Vec3{0, half.y, 0} : Vec3{};
            r.left = r.top = 1e9f;
            r.right = r.bottom = -1e9f;
            int seen = 0;
            for (int i = 0; i < 8; ++i) {
                Vec3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
                if (auto sp = worldToScreen(*cam, t.toWorld(centre + corner), width, height)) {
                    r.left = std::min(r.left, sp->x), r.right = std::max(r.right, sp->x);
                    r.top = std::min(r.top, sp->y), r.bottom = std::max(r.bottom, sp->y);
                    ++seen;
                }
            }
            r.outlined = seen == 8;
        }
        view.reveals.push_back(std::move(r));
    }
}

CaptionLine splitCaption(const std::string& caption, Color speakerColor) {
    CaptionLine c;
    c.speakerColor = speakerColor;
    size_t colon = caption.find(": ");
    if (colon == std::string::npos || colon == 0) {
        c.words = caption;
    } else {
        c.speaker = caption.substr(0, colon);
        c.words = caption.substr(colon + 2);
    }
    return c;
}

std::vector<CaptionLine> playingCaptions(const Scene& scene) {
    std::vector<const AudioSource*> lines;
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (auto* a = dynamic_cast<const AudioSource*>(c.get());
                a && a->clip.kind == "voice" && !a->clip.caption.empty() && a->isPlaying())
                lines.push_back(a);
    std::stable_sort(lines.begin(), lines.end(), [](const AudioSource* a, const AudioSource* b) {
        return a->startTicks() > b->startTicks();
    });
    std::vector<CaptionLine> out;
    for (const AudioSource* a : lines) out.push_back(splitCaption(a->clip.caption, a->clip.captionColor));
    return out;
}

std::vector<SignLine> layoutSign(const std::string& text, float size, float leadSize, float width,
                                 float height, const MeasureLine& measure) {
    // The face's margin, a share of its smaller side.
    const float margin = 0.08f * std::min(width, height);
    const float roomW = width - 2 * margin, roomH = height - 2 * margin;
    std::vector<SignLine> out;
    if (roomW <= 0 || roomH <= 0) return out;
    auto lineHeight = [&](size_t own) { return own == 0 && leadSize > 0 ? leadSize : size; };
    // Lays the words out at `scale` times their own size; false if they do not fit the face.
    auto lay = [&](float scale) {
        out.clear();
        size_t own = 0;  // the sign's own line being broken
        for (size_t start = 0; start <= text.size(); ++own) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            float h = lineHeight(own) * scale;
            // Words onto the line while they fit; a word wider than the face alone goes on a line of its own.
            std::string row;
            size_t at = 0;
            while (at <= line.size()) {
                size_t space = line.find(' ', at);
                if (space == std::string::npos) space = line.size();
                std::string word = line.substr(at, space - at);
                at = space + 1;
                std::string longer = row.empty() ? word : row + " " + word;
                if (!row.empty() && measure(longer, h) > roomW) {
                    out.push_back({row, 0, 0, h});
                    row = word;
                } else {
                    row = longer;
                }
            }
            out.push_back({row, 0, 0, h});
        }
        float total = 0, widest = 0;
        for (const SignLine& l : out) total += l.height, widest = std::max(widest, measure(l.text, l.height));
        return total <= roomH && widest <= roomW;
    };
    float scale = 1;
    for (int tries = 0; tries < 40 && !lay(scale); ++tries) scale *= 0.92f;
    float total = 0;
    for (const SignLine& l : out) total += l.height;
    float y = (height - total) / 2;
    for (SignLine& l : out) {
        l.x = (width - measure(l.text, l.height)) / 2;
        l.y = y;
        y += l.height;
    }
    return out;
}

float captionTextSize(int setting) {
    constexpr int sizes = int(std::size(kCaptionTextSizes));
    return kCaptionTextSizes[setting >= 0 && setting < sizes ? setting : kDefaultCaptionSize];
}

std::vector<CaptionBox> layoutCaptions(const std::vector<CaptionLine>& lines, const std::vector<UiItem>& ui,
                                       float textSize, const MeasureText& measure) {
    // The captions' column: the bottom of the screen, at most this wide, this far from the controls.
    const float screenW = 1280, lowest = 700, widest = 1000, gap = 6, clearance = 8, pad = 8;
    // The controls a finger can reach, and the notices: a control or notice under a later cover
    // that takes every touch on it is out of reach and out of sight, so a caption may lie over it.
    std::vector<const UiItem*> controls;
    for (size_t i = 0; i < ui.size(); ++i) {
        const UiItem& u = ui[i];
        if (!u.button && !u.slider && !u.notice) continue;
        bool covered = false;
        for (size_t j = i + 1; j < ui.size() && !covered; ++j) {
            const UiItem& c = ui[j];
            covered =
                c.blocks && c.x <= u.x && c.y <= u.y && c.x + c.w >= u.x + u.w && c.y + c.h >= u.y + u.h;
        }
        if (!covered) controls.push_back(&u);
    }
    std::vector<CaptionBox> boxes;
    float bottom = lowest;
    // From the bottom up, so the newest line (first) ends up on top.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // The speaker's name has a row of its own over the words.
        const std::string text = it->speaker.empty() ? it->words : it->speaker + ":\n" + it->words;
        float left = (screenW - widest) / 2, right = (screenW + widest) / 2;
        CaptionBox box;
        // Fit the box between the controls it would meet; a control under the middle of the
        // column lifts the box over it. Two rounds: a narrower box is taller and may meet others.
        for (int round = 0; round < 4; ++round) {
            auto [w, h] = measure(textSize, text, right - left - 2 * pad);
            box = {0, bottom - h - 2 * pad, w + 2 * pad, h + 2 * pad, textSize, right - left - 2 * pad, pad};
            box.x = (left + right - box.w) / 2;
            bool moved = false;
            for (const UiItem* control : controls) {
                const UiItem& u = *control;
                bool meetsRows = u.y < box.y + box.h + clearance && u.y + u.h > box.y - clearance;
                bool meetsColumns = u.x < box.x + box.w + clearance && u.x + u.w > box.x - clearance;
                if (!meetsRows || !meetsColumns) continue;
                float middle = u.x + u.w / 2;
                if (middle < screenW / 2 - widest / 4 && u.x + u.w + clearance < screenW / 2) {
                    left = std::max(left, u.x + u.w + clearance);
                } else if (middle > screenW / 2 + widest / 4 && u.x - clearance > screenW / 2) {
                    right = std::min(right, u.x - clearance);
                } else {
                    bottom = std::min(bottom, u.y - clearance);
                }
                moved = true;
            }
            if (!moved) break;
        }
        boxes.push_back(box);
        bottom = box.y - gap;
    }
    std::reverse(boxes.begin(), boxes.end());  // in the order of `lines`, newest first
    return boxes;
}

SceneView buildView(const Scene& scene, int width, int height) {
    SceneView v;
    Physics& physics = scene.engine().physics();
    const Camera* cam = scene.shownCamera();
    if (cam) {
        const Transform& ct = cam->object().transform();
        v.hasCamera = true;
        v.view = viewMatrix(ct.position(), ct.rotation());
        v.viewProjection =
            projectionMatrix(cam->fov, float(width) / float(height), cam->nearClip, cam->farClip) * v.view;
        v.farClip = cam->farClip;
        v.nearClip = cam->nearClip;
        v.fov = cam->fov;
        v.aspect = float(width) / float(height);
        v.cameraPosition = ct.position();
        v.cameraRotation = ct.rotation();
    }
    v.time = scene.engine().clock().time();
    bool sunFound = false;
    // What is drawn solid, once for every name and face of the frame: what stands behind it from
    // the camera is hidden, collider or not.
    const std::vector<Occluder> solid = cam ? occludersOf(scene) : std::vector<Occluder>{};
    for (const auto& op : scene.objects()) {
        const GameObject& o = *op;
        if (!o.visible()) continue;
        // A map pin whose object stands on no part of its map is nowhere to be drawn.
        const auto* pin = o.get<MapPin>();
        if (auto* rect = o.get<UiRect>(); rect && (!pin || pin->placed)) {
            UiItem item;
            item.x = rect->x;
            item.y = rect->y;
            item.w = rect->w;
            item.h = rect->h;
            item.fill = rect->color;
            item.blocks = rect->takesTouches();
            item.notice = rect->notice;
            item.image = rect->image;
            item.imageFile = rect->imageFile;
            item.object = o.index();
            if (auto* t = o.get<TextLabel>()) {
                item.text = t->text;
                item.fontSize = t->fontSize;
                item.textColor = t->color;
            }
            if (auto* b = o.get<Button>()) {
                item.button = true;
                if (item.text.empty()) item.text = b->label;
            }
            if (auto* s = o.get<Slider>()) {
                item.slider = true;
                float span = s->max - s->min;
                item.sliderPosition = span > 0 ? std::clamp((s->value - s->min) / span, 0.0f, 1.0f) : 0.0f;
            }
            if (auto* vp = o.get<VideoPlayer>()) {
                VideoScreen screen = screenOf(*vp);
                screen.inUi = true;
                screen.x = rect->x, screen.y = rect->y, screen.w = rect->w, screen.h = rect->h;
                item.video = int(v.videos.size());
                v.videos.push_back(std::move(screen));
            }
            v.ui.push_back(std::move(item));
        }
        if (!cam) continue;
        const Transform& t = o.transform();
        if (auto* l = o.get<Light>()) {
            Color c{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
            if (l->kind == Light::Kind::Point) {
                v.lights.push_back({t.position(), c, l->range});
            } else if (!sunFound) {
                sunFound = true;
                v.sun = {normalized(t.rotation().rotate({0, 0, 1})), c, l->sky, l->ground, l->shadows};
            }
        }
        if (auto* r = o.get<Renderer>(); r && r->enabled) {
            Material* m = r->sharedMaterial();
            Color color = m ? m->color : Color{0.6f, 0.6f, 0.6f, 1};
            if (r->mesh.empty()) {
                addShapes(*r, o, color, v.meshes);
            } else {
                MeshDraw d = meshAt(Mesh::Box, t.position(), t.rotation(), t.localScale(), color, o.index());
                d.asset = &r->mesh;
                d.file = scene.engine().meshAssets().path(r->mesh.asset);
                d.animator = o.get<Animator>();
                v.meshes.push_back(d);
            }
            // A name only for what is in view: in the picture, near enough, not behind a wall.
            if (!r->label.empty() && cam->names && sightOf(physics, *cam, o, width, height, &solid)) {
                // Over the top of the shape, clear of a head sitting on it.
                float top = r->shape == Shape::Capsule ? r->size.y : r->size.y * 0.5f;
                Vec3 anchor = t.toWorld({0, top, 0}) + Vec3{0, 0.35f, 0};
                if (auto sp = project(*cam, anchor, width, height))
                    v.labels.push_back({sp->x, sp->y, r->label,
                                        distance(anchor, cam->object().transform().position()), o.index()});
            }
            if (r->shape == Shape::Sphere && m) {
                FaceFrame f = faceFrameOf(m->name);
                auto centre = project(*cam, t.position(), width, height);
                // A face behind a wall, or in another room, is not drawn over it.
                if (f != FaceFrame::None && centre &&
                    sight(physics, *cam, o, t.position(), width, height, &solid)) {
                    float radius =
                        0.5f * std::max(r->size.x * t.localScale().x, r->size.y * t.localScale().y);
                    Vec3 up = cam->object().transform().up();
                    auto rim = worldToScreen(*cam, t.position() + up * radius, width, height);
                    float px = rim ? std::hypot(rim->x - centre->x, rim->y - centre->y) : 0;
                    FaceMark mark{centre->x, centre->y, px, f, m->color};
                    FaceTurn turn =
                        faceTurn(t.position(), radius, t.forward(), cam->object().transform().position());
                    auto middle = turn.seen ? worldToScreen(*cam, turn.middle, width, height) : std::nullopt;
                    mark.seen = middle.has_value();
                    if (middle) mark.fx = middle->x, mark.fy = middle->y, mark.across = turn.across;
                    v.faces.push_back(mark);
                }
            }
        }
        if (auto* sign = o.get<Sign>(); sign && !sign->text.empty())
            if (auto* r = o.get<Renderer>(); r && r->enabled && r->shape == Shape::Box)
                v.signs.push_back(signFace(*sign, *r, *cam));
        if (auto* vp = o.get<VideoPlayer>(); vp && !o.get<UiRect>())
            if (auto* r = o.get<Renderer>(); r && r->enabled) v.videos.push_back(worldScreen(*vp, *r, *cam));
        if (auto* pe = o.get<ParticleEffect>(); pe && cam->names)
            if (auto s = sight(physics, *cam, o, t.position(), width, height, &solid))
                v.plays.push_back({s->x, s->y, pe->isPlaying(), pe->label});
    }
    v.captions = playingCaptions(scene);
    return v;
}

}  // namespace engine::desktop
