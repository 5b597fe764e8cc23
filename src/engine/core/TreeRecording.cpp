/*
 * Records the first clone's nodes, components and field values as flat lists that refer to each
 * other by index. Calls must follow the tree depth first: beginNode(), then a beginPart() and
 * endPart() pair for each of its components, before the next node begins. finish() then turns
 * pointers to the clone's objects into positions in its tree.
 */
#include "engine/core/TreeRecording.h"

#include "engine/core/GameObject.h"
#include "engine/core/TreeAccess.h"

#include <functional>

namespace booster {

void TreeRecording::apply(const Node& n, GameObject& g) {
    g.setName(n.name);
    g.transform().setLocalPosition(n.position);
    g.transform().setLocalRotation(n.rotation);
    g.transform().setLocalScale(n.scale);
    TreeAccess::setActiveRaw(g, n.active);
    g.setTag(n.tag);
    g.layer = n.layer;
}

std::size_t TreeRecording::beginNode(Node values) {
    // The node's parts start at the current end of m_parts: with two parts recorded so far, its
    // first is index 2.
    values.firstComponent = static_cast<std::uint32_t>(m_parts.size());
    m_nodes.push_back(std::move(values));
    return m_nodes.size() - 1;
}

void TreeRecording::beginPart(std::size_t node, const Kind& kind, const nlohmann::json& partData) {
    ++m_nodes[node].componentCount;
    Part p;
    p.kind = &kind;
    p.firstEntry = m_tape.entries.size();
    // Kept by address, as is the kind, so both must outlive the recording's use of them.
    p.data = &partData;
    m_parts.push_back(p);
}

void TreeRecording::endPart(int enabled) {
    Part& p = m_parts.back();
    p.enabled = enabled;
    // The entries taped since beginPart() belong to this part: from 5 to 9 makes 4.
    p.entryCount = m_tape.entries.size() - p.firstEntry;
}

void TreeRecording::resolved(std::size_t entry, Object* target) {
    m_resolved.emplace_back(entry, target);
}

void TreeRecording::finish(GameObject& clone) {
    // The clone's objects in the order they were recorded: depth first, a node before its
    // children, as buildTree makes them.
    std::vector<GameObject*> order;
    order.reserve(m_nodes.size());
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        order.push_back(&g);
        for (const auto& ch : g.children())
            walk(*ch);
    };
    walk(clone);
    for (const auto& [entry, target] : m_resolved) {
        FieldTape::Entry& e = m_tape.entries[entry];
        // Ends once e.a is filled in, which also covers the inner break that leaves just the
        // component loop. A target found nowhere in the clone stays kUnresolved.
        for (std::size_t n = 0; n < order.size() && e.a == FieldTape::kUnresolved; ++n) {
            if (target == order[n]) {
                e.a = static_cast<std::uint32_t>(n);
                e.b = FieldTape::kWhole;
                break;
            }
            const auto& comps = order[n]->components();
            for (std::size_t c = 0; c < comps.size(); ++c)
                if (comps[c].get() == target) {
                    e.a = static_cast<std::uint32_t>(n);
                    e.b = static_cast<std::uint32_t>(c);
                    break;
                }
        }
    }
    // These pointers lead into the first clone, so they are dropped once they have become indices.
    m_resolved.clear();
    m_resolved.shrink_to_fit();
}

} // namespace booster
