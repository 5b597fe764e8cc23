#include "game/screens/SavingNotice.h"

#include "engine/core/KindDefine.h"
#include "game/core/SaveManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(SavingNotice)

void SavingNotice::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "reason", reason);
}

void SavingNotice::start() {
    const std::string why = SaveManager::notSavingReason();
    if (why.empty()) {
        gameObject().setActive(false);
        return;
    }
    // The log's one line, broken where its clauses meet so that it fits the banner.
    std::string shown = why;
    for (std::size_t at = shown.find("; "); at != std::string::npos; at = shown.find("; ", at))
        shown.replace(at, 2, "\n");
    Text* t = reason.get();
    if (!t)
        for (const auto& c : gameObject().children())
            if (c->name() == "Reason") t = c->getComponent<Text>();
    if (t) t->text = shown;
}

} // namespace booster
