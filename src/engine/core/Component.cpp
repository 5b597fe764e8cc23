#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Component)

void Component::setEnabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    Engine* eng = m_gameObject->engine();
    if (!eng || m_gameObject->isTemplate() || !m_awoken) return;
    if (e && m_gameObject->activeInHierarchy()) eng->componentActivated(*this);
    else if (!e) eng->componentDeactivated(*this);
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

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }
void Component::stopAllRoutines() { engine().routines().stopAll(*this); }

Engine& Component::engine() const {
    Engine* e = m_gameObject->engine();
    return e ? *e : Engine::get();
}

bool Component::call(std::string_view method, const CallArg& arg) {
    const Kind::Method* m = kind().findMethod(method);
    if (!m) return false;
    (*m)(*this, arg);
    return true;
}

} // namespace booster
