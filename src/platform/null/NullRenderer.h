#pragma once
#include "engine/render/RenderFrame.h"

namespace booster {

// Draws nothing; counts what each frame would draw and remembers which frame it was shown last.
// draws: the draw calls a GPU backend would make: one per mesh batch, particle batch, line,
// world text and UI element. instances: mesh instances over all batches.
class NullRenderer : public RenderBackend {
  public:
    struct Counts {
        long draws = 0;
        long instances = 0;
        long uiElements = 0;
        long particles = 0;
        long lines = 0;
        long worldTexts = 0;
    };

    void render(const RenderFrame& frame) override;

    const Counts& last() const { return m_last; }
    // The frame last handed to render(), read in place: it is the render system's own frame, which
    // stays as it was drawn until the system builds the next one. Copying it each frame cost more
    // than the rest of this backend; a test that wants to keep a frame copies it itself. An empty
    // frame before the first render().
    const RenderFrame& lastFrame() const { return m_shown ? *m_shown : m_empty; }
    long frames() const { return m_frames; }

  private:
    Counts m_last;
    const RenderFrame* m_shown = nullptr;
    RenderFrame m_empty;
    long m_frames = 0;
};

} // namespace booster
