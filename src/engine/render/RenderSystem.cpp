#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RendererBounds.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Volume.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace booster {

void RenderSystem::render() {
    Engine& e = m_engine ? *m_engine : Engine::get();
    build(e, m_frame);
    if (RenderBackend* b = e.service<RenderBackend>()) b->render(m_frame);
}

namespace {
Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Default values, keeping the text's and the material values' storage (the caller sizes the
// material values, so their name strings are reused too).
void resetElement(UiElement& el) {
    std::string text = std::move(el.text);
    auto floats = std::move(el.materialFloats);
    el = UiElement{};
    el.text = std::move(text);
    el.text.clear();
    roomForText(el.text);
    el.materialFloats = std::move(floats);
}
// A best-fit text: the font size that keeps its widest line inside its rectangle.
void fitWidth(UiElement& el, const RenderBackend* backend) {
    const float room = el.max.x - el.min.x;
    if (!backend || room <= 0 || el.fontSize <= 0) return;
    const float width = backend->textWidth(el.text, el.fontSize);
    if (width > room) el.fontSize *= room / width;
}
} // namespace

namespace {
// The six planes of a view-projection (GL clip space), normals pointing inwards and of unit length.
void frustumPlanes(const Mat4& m, Vec4 (&planes)[6]) {
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1;
    planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
    for (Vec4& p : planes) {
        const float l = glm::length(Vec3(p));
        if (l > 0) p /= l;
    }
}
} // namespace

void RenderSystem::View::set(const RenderFrame& f) {
    enabled = f.camera.enabled && f.screenWidth > 0 && f.screenHeight > 0;
    if (!enabled) return;
    const float aspect = static_cast<float>(f.screenWidth) / static_cast<float>(f.screenHeight);
    Vec4 planes[6];
    frustumPlanes(f.camera.projection(aspect) * f.camera.view(), planes);
    for (int k = 0; k < 8; ++k) {
        const Vec4& p = planes[k < 6 ? k : 0];
        px[k / 4][k % 4] = p.x, py[k / 4][k % 4] = p.y, pz[k / 4][k % 4] = p.z, pw[k / 4][k % 4] = p.w;
    }
    eye = f.camera.position;
    fogEnd = f.fog.enabled && f.fog.end > f.fog.start ? f.fog.end : -1;
    orthographic = f.camera.orthographic;
    // Pixels of screen height per world unit at distance 1 (perspective) or at any distance.
    const float halfHeight =
        orthographic ? std::max(f.camera.orthographicSize, 1e-4f)
                     : std::tan(std::clamp(f.camera.fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad);
    pixelsPerUnit = static_cast<float>(f.screenHeight) * 0.5f / std::max(halfHeight, 1e-6f);
}

// Where a renderer's instance goes: none when its bounds are out of view, or wholly past the fog's
// end and below the eye (drawn there in the fog colour over ground of the fog colour), else its
// mesh or, when the mesh has a coarser level and the shape is small on screen, that one.
const MeshData* RenderSystem::View::pick(const MeshData* mesh, const Vec3& centre, float radius) const {
    if (!enabled) return mesh;
    const float cx = centre.x, cy = centre.y, cz = centre.z;
    if (!std::isfinite(radius) || !std::isfinite(cx + cy + cz)) return mesh;
    // Each plane in glm::dot's order of operations, four planes a step: this runs for every
    // renderer each frame.
    const Lanes r = {-radius, -radius, -radius, -radius};
    const Mask anyOut = ((px[0] * cx + py[0] * cy) + pz[0] * cz + pw[0] < r) |
                        ((px[1] * cx + py[1] * cy) + pz[1] * cz + pw[1] < r);
    std::uint64_t halves[2];
    std::memcpy(halves, &anyOut, sizeof halves);
    if (halves[0] | halves[1]) return nullptr;
    const float dx = cx - eye.x, dy = cy - eye.y, dz = cz - eye.z;
    const float distance = std::sqrt((dx * dx + dy * dy) + dz * dz);
    // Wholly fogged shapes below the eye stand against fogged ground, of the same colour; above
    // it they would show as pale shapes against the bluer sky, so those stay.
    if (fogEnd > 0 && distance - radius > fogEnd && centre.y + radius < eye.y) return nullptr;
    if (mesh->coarser && distance > radius) {
        const float onScreen = orthographic ? radius * pixelsPerUnit
                                            : radius * pixelsPerUnit / std::max(distance - radius, 1e-3f);
        while (mesh->coarser && onScreen < mesh->coarserBelowPixels)
            mesh = mesh->coarser;
    }
    return mesh;
}

// Each mesh, material and fade keeps its batch (instances and material values) between frames: the
// frame borrows it by swapping, so a batch's storage never moves to another pair when the set of
// visible batches changes, and a steady flight allocates nothing.
MeshBatch& RenderSystem::batchFor(RenderFrame& out, const MeshData* mesh, const Material* mat, bool faded,
                                  std::uint32_t& hint) {
    // The pair this renderer went to last time, when it is still this one: no table look-up.
    if (hint < m_keys.size()) {
        const BatchKey& k = m_keys[hint];
        if (k.mesh == mesh && k.material == mat && k.faded == faded) return lend(hint);
    }
    if ((m_keys.size() + 1) * 2 > m_batchTable.size()) {
        m_batchTable.assign(std::max<std::size_t>(64, m_batchTable.size() * 2), kNoKey);
        for (std::size_t k = 0; k < m_keys.size(); ++k)
            probe(m_keys[k].mesh, m_keys[k].material, m_keys[k].faded) = static_cast<std::uint32_t>(k);
    }
    std::uint32_t& slot = probe(mesh, mat, faded);
    if (slot == kNoKey) {
        slot = static_cast<std::uint32_t>(m_keys.size());
        m_keys.emplace_back();
        m_keys.back().mesh = mesh;
        m_keys.back().material = mat;
        m_keys.back().faded = faded;
        // A park row's worth of room, so a batch seldom grows in play; from the stock while it lasts.
        if (!m_stock.empty()) {
            std::swap(m_keys.back().batch, m_stock.back());
            m_stock.pop_back();
        } else {
            m_keys.back().batch.instances.reserve(kStockInstances);
        }
    }
    hint = slot;
    (void)out;
    return lend(slot);
}

// The pair's first instance of the frame: its batch is emptied and joins the frame's batches.
MeshBatch& RenderSystem::startBatch(BatchKey& key, std::uint32_t slot) {
    key.stamp = m_stamp;
    MeshBatch& b = key.batch;
    b.mesh = key.mesh;
    b.instances.clear();
    if (const Material* mat = key.material) {
        mat->fill(b.material);
    } else {
        auto floats = std::move(b.material.floats);
        b.material = RenderMaterial{};
        b.material.floats = std::move(floats);
        b.material.floats.clear();
    }
    if (key.faded) b.material.transparent = true;
    m_frameKeys.push_back(slot);
    return b;
}

std::uint32_t& RenderSystem::probe(const MeshData* mesh, const Material* mat, bool faded) {
    const std::size_t mask = m_batchTable.size() - 1;
    std::size_t h = (reinterpret_cast<std::uintptr_t>(mesh) >> 4) * 0x9E3779B97F4A7C15ull ^
                    (reinterpret_cast<std::uintptr_t>(mat) >> 4) * 0xC2B2AE3D27D4EB4Full ^
                    (faded ? 0x5bd1e995u : 0u);
    h ^= h >> 29;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        std::uint32_t& s = m_batchTable[i];
        if (s == kNoKey || (m_keys[s].mesh == mesh && m_keys[s].material == mat && m_keys[s].faded == faded))
            return s;
    }
}

void RenderSystem::attach(Engine& e) {
    // A handful of lists, found by kind each frame: no pointer outlives its engine.
    m_particleSystems = &e.componentList(ParticleSystem::staticKind());
    m_lineRenderers = &e.componentList(LineRenderer::staticKind());
    m_textLabels = &e.componentList(TextLabel::staticKind());
    m_cameras = &e.componentList(Camera::staticKind());
    m_lights = &e.componentList(Light::staticKind());
    m_settings = &e.componentList(RenderSettings::staticKind());
    m_volumes = &e.componentList(Volume::staticKind());
}

void RenderSystem::build(Engine& e, RenderFrame& out) {
    startFrame(e, out);
    attach(e);
    // The camera, light and settings first: culling needs the view and the fog.
    fillView(out);
    fillMeshes(e, out);
    fillEffects(out);
    lendBatches(out);
    buildUi(e, out);
}

namespace {
bool live(const Component* c) {
    return c && !c->destroyed();
}
} // namespace

void RenderSystem::startFrame(Engine& e, RenderFrame& out) {
    // Batches, UI elements and world texts of the last frame are reused in place (their lists and
    // strings keep their capacity); whatever is left over is cut off at the end.
    std::vector<MeshBatch> batches = std::move(out.meshBatches);
    std::vector<UiElement> ui = std::move(out.uiElements);
    std::vector<WorldText> labels = std::move(out.worldTexts);
    out.clear();
    out.meshBatches = std::move(batches);
    out.uiElements = std::move(ui);
    out.worldTexts = std::move(labels);
    // The batches lent to this frame last time go back to their pairs.
    if (&out == m_lentTo && out.meshBatches.size() == m_frameKeys.size())
        for (std::size_t i = 0; i < m_frameKeys.size(); ++i)
            std::swap(out.meshBatches[i], m_keys[m_frameKeys[i]].batch);
    m_frameKeys.clear();
    if (++m_stamp == 0) {
        for (BatchKey& k : m_keys)
            k.stamp = 0;
        m_stamp = 1;
    }

    if (m_keys.capacity() == 0) {
        // Room for a flight's pairs and their batches up front, so that pairs first seen in play
        // (a new material, a faded variant) allocate nothing.
        m_keys.reserve(kStockBatches * 4);
        m_frameKeys.reserve(kStockBatches * 4);
        m_batchTable.assign(kStockBatches * 8, kNoKey);
        stockBatches(m_stock, kStockBatches, kStockInstances);
        out.meshBatches.reserve(kStockBatches * 4);
        out.worldTexts.reserve(kStockTexts);
        stockTexts(m_spareTexts, kStockTexts);
        stockTexts(m_spareUi, kStockUi);
        out.reserveForFlight();
    }
    out.screenWidth = e.screenWidth();
    out.screenHeight = e.screenHeight();
    out.frameCount = e.time().frameCount;
    out.unscaledTime = static_cast<float>(e.time().unscaledTime);
}

// The camera (the main one, else the first), the first light, settings and lens distortion.
void RenderSystem::fillView(RenderFrame& out) {
    Camera* firstCamera = nullptr;
    Camera* mainCamera = nullptr;
    for (std::size_t i = 0, n = m_cameras->size(); i < n && !mainCamera; ++i) {
        Component* c = (*m_cameras)[i];
        if (!live(c)) continue;
        auto* cam = static_cast<Camera*>(c);
        if (!firstCamera) firstCamera = cam;
        if (cam->gameObject().tag() == "MainCamera") mainCamera = cam;
    }
    if (mainCamera)
        mainCamera->fill(out.camera);
    else if (firstCamera)
        firstCamera->fill(out.camera);
    for (std::size_t i = 0, n = m_lights->size(); i < n; ++i)
        if (Component* c = (*m_lights)[i]; live(c)) {
            static_cast<Light*>(c)->fill(out.light);
            break;
        }
    for (std::size_t i = 0, n = m_settings->size(); i < n; ++i)
        if (Component* c = (*m_settings)[i]; live(c)) {
            static_cast<RenderSettings*>(c)->fill(out);
            break;
        }
    for (std::size_t i = 0, n = m_volumes->size(); i < n; ++i)
        if (Component* c = (*m_volumes)[i]; live(c)) {
            auto* v = static_cast<Volume*>(c);
            if (v->profile.get() && v->profile->tryGet<LensDistortion>()) {
                out.lensDistortion = v->lensDistortion();
                break;
            }
        }
    m_view.set(out);
}

void RenderSystem::fillMeshes(Engine& e, RenderFrame& out) {
    // Culled by the kept bounds, in list order; a renderer itself is looked at only when drawn.
    for (const RendererBounds::Entry& en : RendererBounds::of(e).refresh(e)) {
        if (!en.mesh) continue;
        MeshRenderer* mr = en.renderer;
        const MeshData* mesh = en.mesh;
        if (m_view.enabled) {
            mesh = m_view.pick(mesh, en.centre, en.radius);
            if (!mesh) continue;
        }
        if (mr->destroyed()) continue;
        const Material* mat = mr->material.get();
        // A tint with alpha below 1 draws an opaque material see-through, in a batch of its own.
        const bool faded = mr->color.a < 1 && !(mat && mat->transparent);
        const Mat4& world = mr->transform().localToWorld(); // only for what is drawn
        batchFor(out, mesh, mat, faded, mr->batchHint).instances.push_back({world, mr->color});
    }
}

// Particles outside canvases, lines and world texts.
void RenderSystem::fillEffects(RenderFrame& out) {
    m_uiParticles.clear();
    for (std::size_t i = 0, n = m_particleSystems->size(); i < n; ++i) {
        Component* c = (*m_particleSystems)[i];
        if (!live(c)) continue;
        auto* ps = static_cast<ParticleSystem*>(c);
        // Emitters inside a screen canvas move in its pixels: they are drawn with the UI.
        if (ps->gameObject().getComponentInParent<Canvas>())
            m_uiParticles.push_back(ps);
        else
            ps->fill(out);
    }
    for (std::size_t i = 0, n = m_lineRenderers->size(); i < n; ++i)
        if (Component* c = (*m_lineRenderers)[i]; live(c)) static_cast<LineRenderer*>(c)->fill(out);
    // World texts fill the frame's slots in place, so their strings keep their storage.
    std::size_t texts = 0;
    for (std::size_t i = 0, n = m_textLabels->size(); i < n; ++i) {
        Component* c = (*m_textLabels)[i];
        if (!live(c)) continue;
        if (texts == out.worldTexts.size()) resizeKeeping(out.worldTexts, texts + 1, m_spareTexts);
        WorldText& t = out.worldTexts[texts];
        roomForText(t.text);
        if (static_cast<TextLabel*>(c)->fill(t)) ++texts;
    }
    resizeKeeping(out.worldTexts, texts, m_spareTexts);
}

void RenderSystem::lendBatches(RenderFrame& out) {
    // Transparent batches after opaque ones, each group in the order its first renderer was
    // enabled. (Stable without std::stable_partition's temporary buffer: bubble each transparent
    // pair back.)
    auto transparent = [&](std::size_t i) { return m_keys[m_frameKeys[i]].batch.material.transparent; };
    for (std::size_t i = m_frameKeys.size(); i-- > 0;)
        if (transparent(i))
            for (std::size_t j = i; j + 1 < m_frameKeys.size() && !transparent(j + 1); ++j)
                std::swap(m_frameKeys[j], m_frameKeys[j + 1]);
    out.meshBatches.resize(m_frameKeys.size());
    for (std::size_t i = 0; i < m_frameKeys.size(); ++i)
        std::swap(out.meshBatches[i], m_keys[m_frameKeys[i]].batch);
    m_lentTo = &out;
}

namespace {
// The element's colour as its graphic, its selectable's tint and its material make it.
Color uiColor(const Graphic& g, const Selectable* s, const Material* m) {
    Color c = g.color;
    if (s && s->target() == &g) c = mul(c, s->tint());
    if (m) c = mul(c, m->color);
    return c;
}

bool sameMaterial(const UiElement& el, const Material* m) {
    if (!m) return el.materialId == 0 && el.materialFloats.empty();
    if (el.materialId != static_cast<std::uint32_t>(m->id()) || !(el.emission == m->emission) ||
        el.materialFloats.size() != m->floats.size())
        return false;
    for (std::size_t i = 0; i < m->floats.size(); ++i)
        if (!(el.materialFloats[i].second == m->floats[i].value) ||
            el.materialFloats[i].first != m->floats[i].name)
            return false;
    return true;
}

// What an image's kept aspect depends on besides its rectangle: the sprite's size, or none.
Vec2 keptAspect(const Image& img) {
    Sprite* s = img.sprite.get();
    return img.preserveAspect && s ? s->pixelSize() : Vec2(-1, -1);
}
} // namespace

// The element at `key`'s place, made from `g` last frame, shows it as it stands: everything that
// fed it is as it was (the rectangle and the pose; the colours, material, text or picture).
bool RenderSystem::UiKey::shows(const UiElement& el, const Graphic& g, const UiDrawItem& item,
                                std::uint32_t pose) const {
    if (graphic != &g || id != g.id() || !item.hasRect || this->pose != pose || rect.x != item.rect.x ||
        rect.y != item.rect.y || rect.width != item.rect.width || rect.height != item.rect.height)
        return false;
    if (el.clipped != item.clipped ||
        (item.clipped && (el.clipMin != item.clipMin || el.clipMax != item.clipMax)))
        return false;
    const Material* m = g.material.get();
    if (!(el.color == uiColor(g, item.selectable, m)) || !sameMaterial(el, m)) return false;
    if (el.type == UiElementType::Text) {
        const auto& t = static_cast<const Text&>(g);
        return fontSize == t.fontSize && bestFit == t.bestFit && el.alignment == t.alignment &&
               el.text == t.text;
    }
    const auto& img = static_cast<const Image&>(g);
    Sprite* s = img.sprite.get();
    const bool filled = img.type == ImageType::Filled;
    if (el.sliced != (img.type == ImageType::Sliced && s && s->border != Vec4(0))) return false;
    return aspect == keptAspect(img) && el.texture == (s ? s->texture() : nullptr) &&
           el.uvRect == (s ? s->uvRect() : Vec4(0, 0, 1, 1)) && el.filled == filled &&
           el.fillMethod == img.fillMethod && el.fillAmount == (filled ? img.fillAmount() : 1.0f) &&
           el.fillOrigin == img.fillOrigin && el.fillClockwise == img.fillClockwise;
}

void RenderSystem::buildUi(Engine& e, RenderFrame& out) {
    Canvas::collectAll(e, m_ui);
    // The elements kept from the last frame are this frame's own: another frame starts afresh, and
    // so does another backend (best-fit texts are sized by its font).
    const RenderBackend* backend = e.service<RenderBackend>();
    if (m_uiKeysFor != &out || m_uiKeysBackend != backend) {
        m_uiKeys.clear();
        m_uiKeys.reserve(kStockUi);
        m_uiKeysFor = &out;
        m_uiKeysBackend = backend;
    }
    std::size_t used = 0;
    for (const UiDrawItem& item : m_ui) {
        const Graphic* g = item.graphic;
        const RectTransform* rt = item.rectTransform;
        if (!rt) continue;
        if (used == out.uiElements.size()) resizeKeeping(out.uiElements, used + 1, m_spareUi);
        if (used == m_uiKeys.size()) m_uiKeys.emplace_back();
        UiElement& el = out.uiElements[used];
        UiKey& key = m_uiKeys[used];
        ++used;
        // Most of the UI stands still from one frame to the next: its elements stay as they are.
        const std::uint32_t pose = rt->transform().changeCount();
        if (key.shows(el, *g, item, pose)) continue;
        key = UiKey{};
        if (item.hasRect) {
            key.graphic = g;
            key.id = g->id();
            key.pose = pose;
            key.rect = item.rect;
        }
        Vec3 c[4];
        // Laid out just now, in the walk that collected it, unless the item says otherwise.
        if (item.hasRect)
            rt->getWorldCorners(item.rect, c);
        else
            rt->getWorldCorners(c);
        resetElement(el);
        const Vec2 right = Vec2(c[3] - c[0]), up = Vec2(c[1] - c[0]);
        const float w = glm::length(right), h = glm::length(up);
        const Vec2 centre = Vec2(c[0] + c[2]) * 0.5f;
        el.min = centre - Vec2(w, h) * 0.5f;
        el.max = centre + Vec2(w, h) * 0.5f;
        el.rotation = w > 0 ? std::atan2(right.y, right.x) * math::kRad2Deg : 0.0f;
        const Material* m = g->material.get();
        el.color = uiColor(*g, item.selectable, m);
        el.materialFloats.resize(m ? m->floats.size() : 0);
        if (m) {
            el.materialId = static_cast<std::uint32_t>(m->id());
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
        if (el.type == UiElementType::Text) {
            const auto* t = static_cast<const Text*>(g);
            key.fontSize = t->fontSize;
            key.bestFit = t->bestFit;
            el.fontSize *= std::fabs(g->transform().lossyScale().y);
            if (t->bestFit) fitWidth(el, backend);
        } else {
            key.aspect = keptAspect(*static_cast<const Image*>(g));
        }
    }
    // Particles are made again every frame: their places keep no element.
    const std::size_t graphics = used;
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
            if (used == out.uiElements.size()) resizeKeeping(out.uiElements, used + 1, m_spareUi);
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
    resizeKeeping(out.uiElements, used, m_spareUi);
    m_uiKeys.resize(graphics);
}

namespace {
// The render system installRenderSystem gave an engine, so that a second call replaces it.
struct InstalledRenderSystem {
    RenderSystem* system = nullptr;
};
} // namespace

void installRenderSystem(Engine& e) {
    auto& s = e.runState<InstalledRenderSystem>();
    if (s.system) e.destroySystem(s.system);
    s.system = &e.addSystem(std::make_unique<RenderSystem>(e));
}

} // namespace booster
