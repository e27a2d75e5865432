#include "engine/desktop/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string>

namespace engine::desktop {

namespace {

ImU32 rgba(Color c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}
ImU32 rgba(float r, float g, float b, float a) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

class Painter {
public:
    Painter(ImDrawList& l, ImFont& f, const Letterbox& b) : list_(l), font_(f), box_(b) {}

    ImVec2 at(float rx, float ry) const { return {box_.toWindowX(rx), box_.toWindowY(ry)}; }
    float px(float ref) const { return ref * box_.scale; }

    // Unlike the drawing methods, this takes and returns window pixels, so callers pass sizes
    // through px() first. A wrap of 0 turns wrapping off.
    ImVec2 measure(float size, const std::string& text, float wrap = 0) const {
        return font_.CalcTextSizeA(size, FLT_MAX, wrap, text.c_str(), text.c_str() + text.size());
    }

    /// Text centred in a reference rectangle, wrapped to its width and made smaller until it
    /// fits (greybox names are often longer than their buttons).
    void textIn(float x, float y, float w, float h, const std::string& text, float sizeRef, ImU32 color) {
        if (text.empty()) return;
        // The margin is 6 but at most a tenth of the width: a control 40 wide gets 4 on each side
        // and wraps at 32. The minimum of 1 below keeps wrap from reaching 0, which would mean no
        // wrapping.
        float pad = std::min(6.0f, w * 0.1f);
        float wrap = px(std::max(w - 2 * pad, 1.0f));
        float size = px(sizeRef);
        const float smallest = std::max(px(9), 6.0f);
        ImVec2 sz = measure(size, text, wrap);
        // Each pass takes off 12% and measures again, because a smaller font also wraps
        // differently. At scale 1, size 20 goes to 17.6, 15.5, 13.6 and on down to 9, where the
        // loop ends whether or not the text fits.
        while ((sz.y > px(h) || sz.x > wrap + 0.5f) && size > smallest) {
            size = std::max(size * 0.88f, smallest);
            sz = measure(size, text, wrap);
        }
        ImVec2 tl = at(x + w * 0.5f, y + h * 0.5f);
        tl.x -= sz.x * 0.5f;
        tl.y -= sz.y * 0.5f;
        list_.AddText(&font_, size, tl, color, text.c_str(), text.c_str() + text.size(), wrap);
    }

    /// Whether a box (window pixels) meets anything an on-screen control or panel draws: a name
    /// there would show through a see-through panel or sit over a button, so it is left out.
    bool underUi(ImVec2 tl, ImVec2 br, const std::vector<UiItem>& ui) const {
        for (const UiItem& u : ui) {
            bool draws =
                u.fill.a > 0 || u.button || u.slider || !u.image.empty() || u.video >= 0 || !u.text.empty();
            if (!draws) continue;
            ImVec2 a = at(u.x, u.y), b = at(u.x + u.w, u.y + u.h);
            if (tl.x < b.x && a.x < br.x && tl.y < b.y && a.y < br.y) return true;
        }
        return false;
    }

    void label(const WorldLabel& l, const std::vector<UiItem>& ui) {
        // Near names full size; far ones smaller and fainter, so a crowd of doors stays readable.
        float near = std::clamp((l.distance - 15.0f) / 45.0f, 0.0f, 1.0f);
        float size = px(17 - 6 * near), alpha = 1 - 0.45f * near;
        ImVec2 sz = measure(size, l.text);
        ImVec2 base = at(l.x, l.y);
        ImVec2 tl{base.x - sz.x * 0.5f, base.y - sz.y - px(4)};
        float pad = px(5 - 2 * near);
        ImVec2 boxTl{tl.x - pad, tl.y - pad * 0.5f}, boxBr{tl.x + sz.x + pad, tl.y + sz.y + pad * 0.5f};
        if (underUi(boxTl, boxBr, ui)) return;
        list_.AddRectFilled(boxTl, boxBr, rgba(0, 0, 0, 0.55f * alpha), px(4));
        list_.AddText(&font_, size, tl, rgba(1, 1, 1, alpha), l.text.c_str(), l.text.c_str() + l.text.size());
    }

    /// A thing the player asked to see: a bright outline round it (a ring where it shows no
    /// shape) and its name over it.
    void reveal(const TapMark& r, const std::vector<UiItem>& ui) {
        const ImU32 gold = rgba(1, 0.85f, 0.2f, 1), shade = rgba(0, 0, 0, 0.45f);
        const float line = std::max(2.0f, px(3));
        float top;
        if (r.outlined) {
            float pad = 4;
            ImVec2 tl = at(r.left - pad, r.top - pad), br = at(r.right + pad, r.bottom + pad);
            list_.AddRect(tl, br, shade, px(6), 0, line + 2);
            list_.AddRect(tl, br, gold, px(6), 0, line);
            top = r.top - pad;
        } else {
            ImVec2 c = at(r.x, r.y);
            list_.AddCircle(c, px(18), shade, 28, line + 2);
            list_.AddCircle(c, px(18), gold, 28, line);
            list_.AddCircleFilled(c, px(4), gold, 12);
            top = r.y - 18;
        }
        if (r.label.empty()) return;
        float size = px(18);
        ImVec2 sz = measure(size, r.label);
        ImVec2 base = at(r.x, top);
        ImVec2 tl{base.x - sz.x * 0.5f, base.y - sz.y - px(6)};
        float pad = px(5);
        ImVec2 boxTl{tl.x - pad, tl.y - pad * 0.5f}, boxBr{tl.x + sz.x + pad, tl.y + sz.y + pad * 0.5f};
        if (underUi(boxTl, boxBr, ui)) return;
        list_.AddRectFilled(boxTl, boxBr, gold, px(4));
        list_.AddText(&font_, size, tl, rgba(0.1f, 0.08f, 0.02f, 1), r.label.c_str(),
                      r.label.c_str() + r.label.size());
    }

    void face(const FaceMark& f) {
        // Far faces are a few pixels wide: they get a disc of their own colour big enough to see.
        float r = px(std::max(f.radius, 9.0f));
        if (f.radius < 9.0f) {
            ImVec2 head = at(f.x, f.y);
            list_.AddCircleFilled(head, r, rgba(f.color), 20);
            list_.AddCircle(head, r, rgba(0.1f, 0.1f, 0.1f, 0.8f), 20, std::max(1.0f, r * 0.08f));
        }
        // The back of a head shows no face; a face turned aside shows narrower, toward its side.
        if (!f.seen) return;
        ImVec2 c = at(f.fx, f.fy);
        const float w = std::clamp(f.across, 0.0f, 1.0f);
        ImU32 ink = rgba(0.08f, 0.06f, 0.06f, 1);
        float eyeY = c.y - r * 0.22f, dx = r * 0.36f * w;
        for (float side : {-1.0f, 1.0f}) {
            ImVec2 e{c.x + side * dx, eyeY};
            if (f.frame == FaceFrame::Blink)
                list_.AddLine({e.x - r * 0.16f, e.y}, {e.x + r * 0.16f, e.y}, ink, std::max(1.0f, r * 0.09f));
            else
                list_.AddCircleFilled(e, std::max(1.0f, r * 0.12f), ink, 10);
        }
        float mouthY = c.y + r * 0.38f;
        switch (f.frame) {
            case FaceFrame::Rest:
            case FaceFrame::Blink:
                list_.AddLine({c.x - r * 0.28f * w, mouthY}, {c.x + r * 0.28f * w, mouthY}, ink,
                              std::max(1.0f, r * 0.09f));
                break;
            case FaceFrame::Talk:
                list_.AddRectFilled({c.x - r * 0.18f * w, mouthY - r * 0.12f},
                                    {c.x + r * 0.18f * w, mouthY + r * 0.12f}, ink, r * 0.1f);
                break;
            case FaceFrame::Talk2:
                list_.AddRectFilled({c.x - r * 0.26f * w, mouthY - r * 0.2f},
                                    {c.x + r * 0.26f * w, mouthY + r * 0.2f}, ink, r * 0.18f);
                break;
            case FaceFrame::None:
                break;
        }
    }

    void play(const PlayMark& p) {
        ImVec2 c = at(p.x, p.y);
        float r = px(11);
        const std::string& name = p.name;
        float size = px(14);
        ImVec2 sz = measure(size, name);
        ImVec2 tl{c.x - r, c.y - r}, br{c.x + r + px(6) + sz.x + px(6), c.y + r};
        list_.AddRectFilled(tl, br, rgba(0, 0, 0, 0.6f), px(4));
        ImVec2 icon{c.x, c.y};
        if (p.playing)
            list_.AddTriangleFilled({icon.x - r * 0.45f, icon.y - r * 0.55f},
                                    {icon.x - r * 0.45f, icon.y + r * 0.55f}, {icon.x + r * 0.6f, icon.y},
                                    rgba(0.3f, 0.9f, 0.35f, 1));
        else
            list_.AddRectFilled({icon.x - r * 0.45f, icon.y - r * 0.45f},
                                {icon.x + r * 0.45f, icon.y + r * 0.45f}, rgba(0.95f, 0.3f, 0.25f, 1));
        list_.AddText(&font_, size, {c.x + r + px(6), c.y - sz.y * 0.5f}, rgba(1, 1, 1, 1), name.c_str(),
                      name.c_str() + name.size());
    }

    /// A screen's picture, as large as its control allows without changing its shape; a clip
    /// that cannot be played says so instead.
    void screen(const VideoScreen& v) {
        if (!v.readable) {
            textIn(v.x, v.y, v.w, v.h, "This video cannot be played", 22, rgba(1, 1, 1, 0.7f));
            return;
        }
        if (!v.showing || !v.texture || v.width <= 0 || v.height <= 0) return;
        float scale = std::min(v.w / float(v.width), v.h / float(v.height));
        float w = float(v.width) * scale, h = float(v.height) * scale;
        float x = v.x + (v.w - w) * 0.5f, y = v.y + (v.h - h) * 0.5f;
        list_.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(v.texture)), at(x, y),
                       at(x + w, y + h));
    }

    void control(const UiItem& u, const std::vector<VideoScreen>& videos) {
        ImVec2 tl = at(u.x, u.y), br = at(u.x + u.w, u.y + u.h);
        if (u.fill.a > 0) list_.AddRectFilled(tl, br, rgba(u.fill));
        // A picture fills its control; one that cannot be shown leaves the background.
        if (u.picture && u.pictureWidth > 0 && u.pictureHeight > 0)
            list_.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(u.picture)), tl, br);
        if (u.video >= 0 && size_t(u.video) < videos.size()) screen(videos[size_t(u.video)]);
        if (u.button) {
            // Buttons read as buttons even where their panel colour is clear.
            if (u.fill.a <= 0) list_.AddRectFilled(tl, br, rgba(1, 1, 1, 0.12f), px(6));
            list_.AddRect(tl, br, rgba(1, 1, 1, 0.55f), px(6), 0, std::max(1.0f, px(1.5f)));
        }
        if (u.slider) {
            float midY = u.y + u.h * 0.5f;
            float knobX = u.x + u.w * u.sliderPosition;
            list_.AddRectFilled(at(u.x, midY - 3), at(u.x + u.w, midY + 3), rgba(1, 1, 1, 0.25f), px(3));
            list_.AddRectFilled(at(u.x, midY - 3), at(knobX, midY + 3), rgba(0.45f, 0.75f, 1, 0.9f), px(3));
            list_.AddCircleFilled(at(knobX, midY), px(std::min(u.h * 0.4f, 14.0f)), rgba(1, 1, 1, 0.95f), 20);
        }
        textIn(u.x, u.y, u.w, u.h, u.text, u.fontSize, rgba(u.textColor));
    }

    /// The captions, newest on top, clear of the on-screen controls: the speaker's name in the
    /// speaker's colour over the words.
    void captions(const std::vector<CaptionLine>& lines, const std::vector<UiItem>& ui, float textSize) {
        if (lines.empty()) return;
        MeasureText measureRef = [&](float size, const std::string& text, float wrap) {
            ImVec2 sz = measure(px(size), text, px(wrap));
            return std::pair<float, float>(sz.x / box_.scale, sz.y / box_.scale);
        };
        std::vector<CaptionBox> boxes = layoutCaptions(lines, ui, textSize, measureRef);
        for (size_t i = 0; i < lines.size(); ++i) {
            const CaptionLine& line = lines[i];
            const CaptionBox& b = boxes[i];
            list_.AddRectFilled(at(b.x, b.y), at(b.x + b.w, b.y + b.h), rgba(0, 0, 0, 0.7f), px(6));
            // The speaker's name on the first row in the speaker's colour, the words under it.
            ImVec2 origin = at(b.x + b.pad, b.y + b.pad);
            float size = px(b.textSize);
            if (!line.speaker.empty()) {
                std::string name = line.speaker + ":";
                list_.AddText(&font_, size, origin, rgba(line.speakerColor), name.c_str(),
                              name.c_str() + name.size());
                origin.y += measure(size, name).y;
            }
            list_.AddText(&font_, size, origin, rgba(1, 1, 1, 1), line.words.c_str(),
                          line.words.c_str() + line.words.size(), px(b.wrap));
        }
    }

private:
    ImDrawList& list_;
    ImFont& font_;
    const Letterbox& box_;
};

}  // namespace

void paintView(ImDrawList& list, ImFont& font, const SceneView& view, const Letterbox& box) {
    Painter p(list, font, box);
    list.PushClipRect(p.at(0, 0), p.at(kReferenceWidth, kReferenceHeight));
    for (const FaceMark& f : view.faces) p.face(f);
    for (const PlayMark& m : view.plays) p.play(m);
    // Names beyond the town's far side are left out; nearer names are drawn over farther ones.
    // While the player asks to see what can be tapped, those things' marks carry their names
    // and nothing else is named.
    std::vector<const WorldLabel*> labels;
    for (const WorldLabel& l : view.labels)
        if (l.distance <= 90 && view.reveals.empty()) labels.push_back(&l);
    std::stable_sort(labels.begin(), labels.end(),
                     [](const WorldLabel* a, const WorldLabel* b) { return a->distance > b->distance; });
    // Names sit under every control and panel: one that would meet one is not drawn.
    for (const WorldLabel* l : labels) p.label(*l, view.ui);
    for (const TapMark& r : view.reveals) p.reveal(r, view.ui);
    for (const UiItem& u : view.ui) p.control(u, view.videos);
    p.captions(view.captions, view.ui, view.captionTextSize);
    list.PopClipRect();
}

}  // namespace engine::desktop
