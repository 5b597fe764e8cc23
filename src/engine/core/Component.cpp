#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/RecycledBlocks.h"

namespace booster {

namespace {
// Blocks of 8 bytes to 1 KiB in steps of 8 (each block its own heap allocation, so aligned as
// operator new aligns): every component class of the engine and the game fits, and few classes
// share a size. A class keeps at most 256 free blocks; beyond that a destroyed component's block
// goes back to the heap.
RecycledBlocks& componentBlocks() {
    static RecycledBlocks* blocks = new RecycledBlocks(8, 128, 256); // lives past every component
    return *blocks;
}
} // namespace

void* Component::operator new(std::size_t size) {
    return componentBlocks().allocate(size);
}
void Component::operator delete(void* p, std::size_t size) noexcept {
    componentBlocks().release(p, size);
}

void* Component::takeStorage(const Kind& kind) {
    return componentBlocks().allocate(kind.size);
}
void Component::giveBackStorage(const Kind& kind, void* block) noexcept {
    componentBlocks().release(block, kind.size);
}

std::size_t Component::spareStorage(const Kind& kind) {
    return kind.isComponent && kind.size ? componentBlocks().freeBlocks(kind.size) : 0;
}

BOOSTER_DEFINE_KIND(Component)

void Component::setEnabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    Engine* eng = m_gameObject->engine();
    if (!eng || m_gameObject->isTemplate() || !m_awoken) return;
    if (e && m_gameObject->activeInHierarchy())
        eng->componentActivated(*this);
    else if (!e)
        eng->componentDeactivated(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (destroyed() || !m_gameObject->activeInHierarchy()) return 0;
    return engine().routines().start(*this, std::move(routine));
}

bool Component::startRoutine(std::string_view name) {
    RoutineFactory f = findRoutine(kind(), name);
    if (!f) return false;
    startRoutine(f(*this));
    return true;
}

void Component::stopRoutine(RoutineId id) {
    engine().routines().stop(id);
}
void Component::stopAllRoutines() {
    engine().routines().stopAll(*this);
}

Engine& Component::engine() const {
    Engine* e = Object::engine();
    return e ? *e : Engine::get();
}

bool Component::call(std::string_view method, const CallArg& arg) {
    const Kind::Method* m = kind().findMethod(method);
    if (!m) return false;
    (*m)(*this, arg);
    return true;
}

} // namespace booster
