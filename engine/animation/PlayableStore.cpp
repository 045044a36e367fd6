/*
 * Creates, looks up and destroys the records behind graph, node and output handles. The three
 * tables share the same slot helpers: a new record takes a freed slot or grows the table, and a
 * handle resolves only while its version matches a live slot. Destroying a node or output first
 * removes what refers to it, then releases the slot, because releasing clears the record those
 * steps read.
 */
#include "engine/animation/PlayableStore.h"

namespace engine {
namespace {

// Takes the most recently freed slot first. Growing a deque at its end leaves existing elements
// where they are, so record pointers held by callers survive an allocation.
template <class Record>
std::uint32_t Allocate(std::deque<Record>& slots, std::vector<std::uint32_t>& free) {
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        slots.emplace_back();
        index = static_cast<std::uint32_t>(slots.size() - 1);
    }
    slots[index].alive = true;
    return index;
}

// Empties a slot for reuse; the version step turns every handle to the old occupant invalid.
template <class Record>
void Release(std::deque<Record>& slots, std::vector<std::uint32_t>& free, std::uint32_t index) {
    // Read before the reset, which puts the version back to its initial 1. Version 0 marks a null
    // handle, so the count wraps from 4294967295 to 1. In the usual case a slot at version 1
    // becomes 2, and a handle still carrying 1 stops matching.
    const std::uint32_t next = slots[index].version + 1;
    slots[index] = Record{};
    slots[index].version = next == 0 ? 1 : next;
    free.push_back(index);
}

template <class Record, class Handle>
Record* FindIn(std::deque<Record>& slots, Handle h) {
    if (h.version() == 0 || h.index() >= slots.size()) return nullptr;
    Record& r = slots[h.index()];
    return r.alive && r.version == h.version() ? &r : nullptr;
}

}  // namespace

GraphRecord* PlayableStore::Find(PlayableGraph g) { return FindIn(graphs, g); }
Node* PlayableStore::Find(Playable p) { return FindIn(nodes, p); }
OutputRecord* PlayableStore::Find(PlayableOutput o) { return FindIn(outputs, o); }

PlayableGraph PlayableStore::NewGraph(std::string name) {
    const std::uint32_t i = Allocate(graphs, freeGraphs);
    graphs[i].name = std::move(name);
    return GraphHandle(i, graphs[i].version);
}

Playable PlayableStore::NewNode(PlayableGraph graph, NodeKind kind, int inputCount) {
    if (!Find(graph)) return {};
    const std::uint32_t i = Allocate(nodes, freeNodes);
    Node& n = nodes[i];
    n.graph = graph;
    n.kind = kind;
    // A negative input count is treated as zero.
    n.inputs.resize(static_cast<size_t>(inputCount > 0 ? inputCount : 0));
    n.outputs.resize(1);
    // Keeps one layer entry per input, so both are addressed by the same index.
    if (kind == NodeKind::LayerMixer) n.layers.resize(n.inputs.size());
    return HandleOf(i, n.version);
}

PlayableOutput PlayableStore::NewOutput(PlayableGraph graph, std::string name) {
    GraphRecord* g = Find(graph);
    if (!g) return {};
    const std::uint32_t i = Allocate(outputs, freeOutputs);
    outputs[i].graph = graph;
    outputs[i].name = std::move(name);
    g->outputs.push_back(i);
    return OutputHandle(i, outputs[i].version);
}

// Unlinks the node on both sides but leaves its neighbours alive. The ports stored in a link are
// used directly as indexes, so they must be in range for the node at the other end.
void PlayableStore::DestroyNode(Playable p) {
    Node* n = Find(p);
    if (!n) return;
    for (auto& in : n->inputs) {
        if (Node* src = Find(in.source)) {
            auto& port = src->outputs[static_cast<size_t>(in.sourcePort)];
            // Clears the far end only if it still points back here; a port since linked to another
            // node keeps its link.
            if (port.destination == p) port.destination = {};
        }
    }
    for (auto& out : n->outputs) {
        if (Node* dst = Find(out.destination)) {
            auto& port = dst->inputs[static_cast<size_t>(out.destinationPort)];
            if (port.source == p) port.source = {};
        }
    }
    if (GraphRecord* g = Find(n->graph)) {
        for (std::uint32_t o : g->outputs)
            if (outputs[o].source == p) outputs[o].source = {};
    }
    Release(nodes, freeNodes, p.index());
}

void PlayableStore::DestroyOutput(PlayableOutput o) {
    OutputRecord* r = Find(o);
    if (!r) return;
    if (GraphRecord* g = Find(r->graph)) std::erase(g->outputs, o.index());
    Release(outputs, freeOutputs, o.index());
}

void PlayableStore::DestroyGraph(PlayableGraph graph) {
    GraphRecord* g = Find(graph);
    if (!g) return;
    // Graph records hold no node list, so the whole table is scanned. Links are not cut one by
    // one, since handles to released nodes no longer resolve.
    for (std::uint32_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].alive && nodes[i].graph == graph) Release(nodes, freeNodes, i);
    // Releases the slots directly because DestroyOutput would erase from the list being walked.
    for (std::uint32_t o : g->outputs) Release(outputs, freeOutputs, o);
    Release(graphs, freeGraphs, graph.index());
}

}  // namespace engine
