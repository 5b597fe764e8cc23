#pragma once
// A window over a screen (the upgrade list, a prop chooser) that closes when the player taps
// outside it or presses Back. On the root of the window's canvas.
//
// A press outside closes it when what lies under the press is not the window's own, not a control
// that takes the press itself (another chooser's button replaces the window, the button that
// opened it closes it, START starts), and not on a canvas drawn above the window's (the settings
// panel opened over it). The press goes on to whatever is under it; over the scenery it does
// nothing else.
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

#include <vector>

namespace booster {

class PopupWindow : public Component {
    BOOSTER_KIND(PopupWindow, Component)

    PopupWindow() { m_hits.reserve(32); }
    void update() override;

    // Removes the window (at the end of the frame); the button that opened it finds it gone.
    void close();
    bool closing() const { return m_closing; }

    // e's open window drawn on top (the highest canvas sorting order, the latest opened among
    // equals), or none.
    static PopupWindow* topmost(Engine& e);

  private:
    bool outside(const RaycastResult* front) const;

    std::vector<RaycastResult> m_hits;
    bool m_closing = false;
};

} // namespace booster
