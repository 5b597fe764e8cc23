#include "engine/render/RenderSystem.h"

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Volume.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <cmath>

namespace booster {

void RenderSystem::render() {
    Engine& e = Engine::get();
    build(e, m_frame);
    if (RenderBackend* b = e.service<RenderBackend>()) b->render(m_frame);
}

namespace {
Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Default values, keeping the text's and the material values' storage (the caller sizes the
// material values, so their name strings are reused too).
void resetElement(UiElement& el) {
    std::string text = std::move(el.text);
    auto floats = std::move(el.materialFloats);
    el = UiElement{};
    el.text = std::move(text);
    el.text.clear();
    el.materialFloats = std::move(floats);
}
} // namespace

void RenderSystem::build(Engine& e, RenderFrame& out) {
    // Batches and UI elements of the last frame are reused in place (their lists and strings keep
    // their capacity); whatever is left over is cut off at the end.
    std::vector<MeshBatch> batches = std::move(out.meshBatches);
    std::vector<UiElement> ui = std::move(out.uiElements);
    out.clear();
    out.meshBatches = std::move(batches);
    out.uiElements = std::move(ui);
    std::size_t usedBatches = 0;
    m_batchMaterials.clear();

    out.screenWidth = e.screenWidth();
    out.screenHeight = e.screenHeight();
    out.frameCount = e.time().frameCount;
    out.unscaledTime = static_cast<float>(e.time().unscaledTime);

    m_components.clear();
    m_uiParticles.clear();
    e.findObjectsOfType<Component>(m_components);
    Camera* firstCamera = nullptr;
    Camera* mainCamera = nullptr; // as Camera::main() finds it, without its search allocating
    bool haveLight = false, haveSettings = false, haveVolume = false;
    for (Component* c : m_components) {
        if (!c->enabled() || c->destroyed()) continue;
        const Kind& k = c->kind();
        if (k.isA(MeshRenderer::staticKind())) {
            auto* mr = static_cast<MeshRenderer*>(c);
            const MeshData* mesh = mr->meshData();
            if (!mesh) continue;
            const Material* mat = mr->material.get();
            std::size_t b = 0;
            while (b < usedBatches && !(out.meshBatches[b].mesh == mesh && m_batchMaterials[b] == mat)) ++b;
            if (b == usedBatches) {
                if (usedBatches == out.meshBatches.size()) out.meshBatches.emplace_back();
                MeshBatch& nb = out.meshBatches[usedBatches++];
                nb.mesh = mesh;
                nb.instances.clear();
                if (mat) {
                    mat->fill(nb.material);
                } else {
                    auto floats = std::move(nb.material.floats);
                    nb.material = RenderMaterial{};
                    nb.material.floats = std::move(floats);
                    nb.material.floats.clear();
                }
                m_batchMaterials.push_back(mat);
            }
            out.meshBatches[b].instances.push_back({mr->transform().localToWorld(), mr->color});
        } else if (k.isA(ParticleSystem::staticKind())) {
            auto* ps = static_cast<ParticleSystem*>(c);
            // Emitters inside a screen canvas move in its pixels: they are drawn with the UI.
            if (ps->gameObject().getComponentInParent<Canvas>()) m_uiParticles.push_back(ps);
            else ps->fill(out);
        } else if (k.isA(LineRenderer::staticKind())) {
            static_cast<LineRenderer*>(c)->fill(out);
        } else if (k.isA(TextLabel::staticKind())) {
            static_cast<TextLabel*>(c)->fill(out);
        } else if (k.isA(Camera::staticKind())) {
            auto* cam = static_cast<Camera*>(c);
            if (!firstCamera) firstCamera = cam;
            if (!mainCamera && cam->gameObject().tag() == "MainCamera") mainCamera = cam;
        } else if (k.isA(Light::staticKind())) {
            if (!haveLight) static_cast<Light*>(c)->fill(out.light), haveLight = true;
        } else if (k.isA(RenderSettings::staticKind())) {
            if (!haveSettings) static_cast<RenderSettings*>(c)->fill(out), haveSettings = true;
        } else if (k.isA(Volume::staticKind())) {
            auto* v = static_cast<Volume*>(c);
            if (!haveVolume && v->profile.get() && v->profile->tryGet<LensDistortion>()) {
                out.lensDistortion = v->lensDistortion();
                haveVolume = true;
            }
        }
    }
    out.meshBatches.resize(usedBatches);
    // Transparent batches after opaque ones, each group in scene order.
    // (Stable without std::stable_partition's temporary buffer: bubble each transparent batch back.)
    for (std::size_t i = out.meshBatches.size(); i-- > 0;)
        if (out.meshBatches[i].material.transparent)
            for (std::size_t j = i; j + 1 < out.meshBatches.size() && !out.meshBatches[j + 1].material.transparent; ++j)
                std::swap(out.meshBatches[j], out.meshBatches[j + 1]);
    if (mainCamera) mainCamera->fill(out.camera);
    else if (firstCamera) firstCamera->fill(out.camera);
    buildUi(out);
}

void RenderSystem::buildUi(RenderFrame& out) {
    Canvas::collectAll(m_ui);
    std::size_t used = 0;
    for (const UiDrawItem& item : m_ui) {
        const Graphic* g = item.graphic;
        const RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        Vec3 c[4];
        rt->getWorldCorners(c);
        if (used == out.uiElements.size()) out.uiElements.emplace_back();
        UiElement& el = out.uiElements[used++];
        resetElement(el);
        const Vec2 right = Vec2(c[3] - c[0]), up = Vec2(c[1] - c[0]);
        const float w = glm::length(right), h = glm::length(up);
        const Vec2 centre = Vec2(c[0] + c[2]) * 0.5f;
        el.min = centre - Vec2(w, h) * 0.5f;
        el.max = centre + Vec2(w, h) * 0.5f;
        el.rotation = w > 0 ? std::atan2(right.y, right.x) * math::kRad2Deg : 0.0f;
        el.color = g->color;
        if (const Selectable* s = g->getComponent<Selectable>(); s && s->target() == g) el.color = mul(el.color, s->tint());
        const Material* m = g->material.get();
        el.materialFloats.resize(m ? m->floats.size() : 0);
        if (m) {
            el.materialId = static_cast<std::uint32_t>(m->id());
            el.color = mul(el.color, m->color);
            el.emission = m->emission;
            for (std::size_t i = 0; i < m->floats.size(); ++i) {
                el.materialFloats[i].first = m->floats[i].name;
                el.materialFloats[i].second = m->floats[i].value;
            }
        }
        el.clipped = item.clipped;
        el.clipMin = item.clipMin;
        el.clipMax = item.clipMax;
        g->fillElement(el);
        if (el.type == UiElementType::Text) el.fontSize *= std::fabs(g->transform().lossyScale().y);
    }
    // UI particles on top of the canvases, one image per particle, sized in the canvas's units.
    for (ParticleSystem* ps : m_uiParticles) {
        m_scratch.particles.clear();
        m_scratch.particleBatches.clear();
        ps->fill(m_scratch);
        if (m_scratch.particleBatches.empty()) continue;
        const ParticleBatch& batch = m_scratch.particleBatches.front();
        const Canvas* canvas = ps->gameObject().getComponentInParent<Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        for (const RenderParticle& p : m_scratch.particles) {
            if (used == out.uiElements.size()) out.uiElements.emplace_back();
            UiElement& el = out.uiElements[used++];
            resetElement(el);
            el.materialFloats.clear();
            const Vec2 half(p.size * scale * 0.5f);
            el.min = Vec2(p.position) - half;
            el.max = Vec2(p.position) + half;
            el.rotation = p.rotation;
            el.color = p.color;
            el.texture = batch.texture;
            el.uvRect = batch.uvRect;
        }
    }
    out.uiElements.resize(used);
}

namespace {
struct Systems {
    Engine* engine = nullptr;
    RenderSystem render;
    AudioSystem audio;
};
std::unique_ptr<Systems>& systems() {
    static std::unique_ptr<Systems> s;
    return s;
}
} // namespace

void installComponentSystems(Engine& e) {
    auto& s = systems();
    if (s && s->engine == Engine::instance() && s->engine == &e) {
        e.removeSystem(&s->render);
        e.removeSystem(&s->audio);
    }
    s = std::make_unique<Systems>();
    s->engine = &e;
    e.addSystem(&s->render);
    e.addSystem(&s->audio);
}

} // namespace booster
