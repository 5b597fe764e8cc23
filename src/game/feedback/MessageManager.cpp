/*
 * Serves requests for floating messages from named pools, one per registered kind. Starting claims
 * the engine's serving slot and fills the pools. The static show overloads then funnel into one
 * routine, which finds the serving manager, pulls an element from the named pool and starts it
 * with the text, place and colour asked for. The serving manager is kept in the engine's run
 * state, so callers need no reference to it. A request made before a manager has started is
 * dropped, not queued.
 */
#include "game/feedback/MessageManager.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/LevelManagerMaster.h"
#include "game/core/Master.h"
#include "game/feedback/LiveMessage.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/PoolManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(MessageManager)

namespace {
// The manager that serves an engine's shows.
struct ServingMessageManager {
    Ref<MessageManager> instance;
};
} // namespace

void MessageCacheRegistry::visitFields(FieldVisitor& v) {
    field(v, "MessageScriptable", MessageScriptable);
    field(v, "poolAmount", poolAmount);
}

void MessageManager::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "Messages", Messages);
}

MessageManager* MessageManager::getInstance(Engine& e) {
    const ServingMessageManager* serving = e.findRunState<ServingMessageManager>();
    return serving ? serving->instance.get() : nullptr;
}

Object::DataError MessageManager::authoredDataError() const {
    // Reports only the first entry out of range. Both ends are allowed: 0 and 1024 pass, while
    // 1025 in the third entry is reported against Messages[2].poolAmount.
    for (std::size_t i = 0; i < Messages.size(); ++i)
        if (Messages[i].poolAmount < 0 || Messages[i].poolAmount > maxPoolAmount)
            return {"Messages[" + std::to_string(i) + "].poolAmount",
                    "expected a whole number from 0 to " + std::to_string(maxPoolAmount) + ", got " +
                        std::to_string(Messages[i].poolAmount)};
    return {};
}

PoolManager* MessageManager::getPoolManager() {
    // A failed lookup is not remembered: while any link of the chain is absent the result is null,
    // and the next call tries again.
    if (!poolManager)
        if (Master* m = findMaster(engine()))
            if (GameManagerMaster* gm = m->gameMaster.get())
                if (LevelManagerMaster* lm = gm->levelManager.get())
                    poolManager = lm->poolManager.as<PoolManager>();
    return poolManager.get();
}

void MessageManager::start() {
    getPoolManager();
    Engine& e = engine();
    Ref<MessageManager>& instance = e.runState<ServingMessageManager>().instance;
    // An empty slot or one already holding this manager is no duplicate, so a repeated start does
    // not destroy the serving manager.
    const bool duplicate = instance && instance.get() != this;
    if (duplicate)
        e.destroy(&gameObject());
    else
        instance = this;
    // Runs for a duplicate too, because the elements go into the pool manager and not into this
    // component, so they remain of use after it is gone.
    setUpPools();
    if (!duplicate) e.dontDestroyOnLoad(&gameObject());
}

void MessageManager::setUpPools() {
    PoolManager* pm = getPoolManager();
    // CreatePool would make absent tables itself; this check leaves that to the pool manager's
    // clear().
    if (!pm || !pm->hasTables()) return;
    for (const MessageCacheRegistry& entry : Messages) {
        MessageBase* kind = entry.MessageScriptable.get();
        if (!kind) continue;
        // The name must not have a pool yet. CreatePool throws at the first one that exists, which
        // also ends the walk, so later entries get no pool.
        pm->CreatePool(kind->name(), entry.poolAmount);
        for (int i = 0; i < entry.poolAmount; ++i)
            if (LiveMessage* lm = LiveMessage::make(engine(), *kind)) pm->AddPool(kind->name(), lm);
    }
}

void MessageManager::showWith(Engine& e, const std::string& Name, const std::string& textchange, Overload o,
                              const Vec3& pos, const Color& color) {
    MessageManager* inst = getInstance(e);
    if (!inst) return;
    PoolManager* pm = inst->getPoolManager();
    if (!pm || !pm->hasTables()) return;
    // The pull already activates the element and puts it on the live list, before its text is set.
    PoolObject* po = pm->pull(Name);
    // Only a forgotten pool is set up again; a known one that is empty (a kind without a usable
    // template) has nothing to give.
    if (!po && !pm->getPool(Name)) {
        inst->setUpPools();
        po = pm->pull(Name);
    }
    auto* lm = dynamic_cast<LiveMessage*>(po);
    if (!lm) return;
    switch (o) {
    case Overload::Text:
        // At its kind's place, or below the messages of its kind still showing there.
        lm->takeLine(freeLine(*pm, Name, *lm));
        lm->go(textchange);
        break;
    case Overload::Position:
        lm->go(textchange, pos);
        break;
    case Overload::Colour:
        lm->go(textchange, pos, color);
        break;
    }
}

int MessageManager::freeLine(PoolManager& pm, const std::string& Name, const LiveMessage& lm) {
    // The lines are counted per pool, so messages of different kinds do not push each other down.
    const PoolList* live = pm.getLivePool(Name);
    if (!live) return 0;
    // The lowest line none of the others showing takes (a handful at most).
    for (int line = 0;; ++line) {
        bool taken = false;
        for (const PoolRef& r : *live) {
            const auto* other = dynamic_cast<const LiveMessage*>(r.get());
            // The message being placed is already on the live list, so it is left out; otherwise
            // its own old line could count as taken.
            if (other && other != &lm && other->line() == line) taken = true;
        }
        if (!taken) return line;
    }
}

void MessageManager::show(Engine& e, const std::string& Name, const std::string& textchange) {
    // The empty position and colour are placeholders that the Text case never reads.
    showWith(e, Name, textchange, Overload::Text, {}, {});
}
void MessageManager::show(Engine& e, const std::string& Name, const std::string& textchange,
                          const Vec3& pos) {
    showWith(e, Name, textchange, Overload::Position, pos, {});
}
void MessageManager::show(Engine& e, const std::string& Name, const std::string& textchange, const Vec3& pos,
                          const Color& color) {
    showWith(e, Name, textchange, Overload::Colour, pos, color);
}

} // namespace booster
