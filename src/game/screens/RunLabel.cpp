/*
 * Keeps a text in step with a variable through a dirty flag: a notification or the comparison in
 * lateUpdate sets it, and refresh clears it and writes the text. Several changes within a frame
 * thus cost one rewrite.
 */
#include "game/screens/RunLabel.h"

#include "engine/core/KindDefine.h"
#include "game/core/StaticUtils.h"

namespace booster {

BOOSTER_DEFINE_KIND(RunLabel)

void RunLabel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "variable", variable);
    field(v, "label", label);
    field(v, "prefix", prefix);
    field(v, "suffix", suffix);
    field(v, "multiplier", multiplier);
}

void RunLabel::onEnable() {
    if (auto* alarming = dynamic_cast<FloatAlarmingVariable*>(variable.get())) {
        alarming->subscribe(this, &RunLabel::onChange);
        // Remembered apart from variable, so onDisable unsubscribes from this same object even if
        // variable points elsewhere by then.
        m_subscribed = alarming;
    }
    // No notification arrives while the label is disabled, so the value has to be read again.
    m_dirty = true;
}

void RunLabel::onDisable() {
    if (m_subscribed) m_subscribed->unsubscribe(this, &RunLabel::onChange);
    m_subscribed = nullptr;
}

void RunLabel::start() {
    if (!label) label = getComponent<Text>();
    refresh();
}

void RunLabel::lateUpdate() {
    // A plain variable has no notification: compare with what is shown.
    if (!m_subscribed && variable && (!m_hasShown || variable->value() != m_shown)) m_dirty = true;
    if (m_dirty) refresh();
}

std::string RunLabel::format(float value) const {
    return prefix + StaticUtils::numberToShortSTR(value * multiplier) + suffix;
}

void RunLabel::refresh() {
    m_dirty = false;
    if (!label || !variable) return;
    const float v = variable->value();
    // m_hasShown lets the first value through even when it is 0, which equals the initial m_shown.
    if (m_hasShown && v == m_shown) return;
    m_shown = v;
    m_hasShown = true;
    label->text = format(v);
}

} // namespace booster
