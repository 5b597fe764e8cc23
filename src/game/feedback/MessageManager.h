#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace booster {

class LiveMessage;
class MessageBase;
class PoolManager;

struct MessageCacheRegistry {
    Ref<MessageBase> MessageScriptable;
    int poolAmount = 0; // message objects made up front
    void visitFields(FieldVisitor& v);
};

// Hands out floating messages by kind name from the level manager's pool manager. In each engine
// the first manager to start serves every show and survives scene loads; a later one removes
// itself but still sets the pools up for its scene.
class MessageManager : public Component {
    BOOSTER_KIND(MessageManager, Component)

    std::vector<MessageCacheRegistry> Messages;

    void start() override;

    // Pulls a message object from the pool `Name` of e's serving manager (setting the pools up
    // again once when the pool manager has forgotten it) and shows `textchange` on it. Without a
    // serving manager or pool manager nothing is shown. A name that is no registered kind, while
    // the registered pools exist, throws the pool manager's duplicate-name error from the set-up.
    static void show(Engine& e, const std::string& Name, const std::string& textchange);
    static void show(Engine& e, const std::string& Name, const std::string& textchange, const Vec3& pos);
    static void show(Engine& e, const std::string& Name, const std::string& textchange, const Vec3& pos,
                     const Color& color);

    // The manager that serves e's shows, or none.
    static MessageManager* getInstance(Engine& e);
    // Found on first use through the scene's Master: its game manager's level manager's pool manager.
    PoolManager* getPoolManager();
    // A pool per registered kind, each filled with poolAmount message objects.
    void setUpPools();

    void visitFields(FieldVisitor& v) override;
    // Message objects a kind's pool may make up front.
    static constexpr int maxPoolAmount = 1024;
    DataError authoredDataError() const override;

  private:
    enum class Overload { Text, Position, Colour };
    static void showWith(Engine& e, const std::string& Name, const std::string& textchange, Overload o,
                         const Vec3& pos, const Color& color);
    // The line a message shown over the camera takes: the lowest that no other message of its pool
    // showing now holds.
    static int freeLine(PoolManager& pm, const std::string& Name, const LiveMessage& lm);
    Ref<PoolManager> poolManager;
};

} // namespace booster
