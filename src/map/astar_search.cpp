// The path search proper: the game's open-list rule ("smallest F, the first found on equal F") run over dense
// per-search arrays and an indexed heap, so that a search touches little memory and never scans the list.
#include <algorithm>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "map/astar.h"

namespace ZORV {

using engine::Vec3;

namespace {

// Search state of one node: bits 0-1 unassigned (0), open (1) or closed (2); bit 2 blocked. One byte per node
// keeps the states of a whole platform within a few cache lines.
constexpr uint8_t kOpen = 1, kClosed = 2, kStateBits = 3, kBlocked = 4;

struct Cold {
    float h = 0;
    int parent = -1;
    int slot = -1; // place in the open list while open
};

// The open list as the rule sees it: slots handed out lowest released first, else a new one at the end; the
// pick is the smallest F, on equal F the lowest slot (the first a scan from the front meets). A min-heap on
// the key (F, slot) gives that pick directly. F is never negative, and the bits of non-negative floats sort
// like the floats, so the key is one integer.
struct OpenList {
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    static constexpr int kWaiting = -1; // heapPos of the key kept beside the heap

    // 4-ary min-heap of keys. Every place from `count` on holds kEmpty, which no key reaches, so the
    // children of a place can be compared four at a time without testing where the heap ends.
    std::vector<uint64_t> heap;
    std::vector<int> heapPos;   // by slot: where its key sits in the heap
    std::vector<int> slotNode;  // by slot: the node holding it
    std::vector<uint64_t> free; // by slot: bit set when released
    int count = 0;              // keys in the heap
    int slots = 0;              // slots ever handed out this search
    int freeWord = 0;           // no released slot below this word
    int released = 0;           // slots released and not handed out again
    uint64_t waiting = kEmpty;  // the key kept beside the heap, if any

    void Reserve(size_t nodes) {
        if (heapPos.size() < nodes) {
            heap.resize(nodes + 4, kEmpty);
            heapPos.resize(nodes);
            slotNode.resize(nodes);
            free.resize((nodes + 63) / 64);
        }
    }
    void Clear() {
        std::fill(heap.begin(), heap.begin() + count, kEmpty);
        std::fill(free.begin(), free.begin() + (slots + 63) / 64, 0);
        count = slots = freeWord = released = 0;
        waiting = kEmpty;
    }

    static uint64_t Key(float f, int slot) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return (uint64_t(bits) << 32) | uint32_t(slot);
    }

    int TakeSlot() {
        if (released == 0) {
            return slots++;
        }
        --released;
        while (free[size_t(freeWord)] == 0) {
            ++freeWord;
        }
        uint64_t& w = free[size_t(freeWord)];
        const int slot = freeWord * 64 + __builtin_ctzll(w);
        w &= w - 1;
        return slot;
    }

    void Place(int i, uint64_t key) {
        heap[size_t(i)] = key;
        heapPos[size_t(uint32_t(key))] = i;
    }

    void SiftUp(int i, uint64_t key) {
        while (i > 0) {
            const int parent = (i - 1) >> 2;
            if (heap[size_t(parent)] <= key) {
                break;
            }
            Place(i, heap[size_t(parent)]);
            i = parent;
        }
        Place(i, key);
    }

    // Opens `node` with score f in the slot the rule gives it; answers the slot. The smallest key pushed
    // since the last pop waits beside the heap: along an open stretch it is the very next pick, and then it
    // never goes through the heap at all.
    int Push(int node, float f) {
        const int slot = TakeSlot();
        slotNode[size_t(slot)] = node;
        uint64_t key = Key(f, slot);
        if (key < waiting) {
            std::swap(key, waiting);
            heapPos[size_t(slot)] = kWaiting;
            if (key == kEmpty) {
                return slot;
            }
        }
        SiftUp(count++, key);
        return slot;
    }

    // A lower F for the open node in `slot`.
    void Lower(int slot, float f) {
        const uint64_t key = Key(f, slot);
        if (heapPos[size_t(slot)] == kWaiting) {
            waiting = key;
        } else {
            SiftUp(heapPos[size_t(slot)], key);
        }
    }

    // The node with the smallest key, which leaves the list and releases its slot; -1 when empty.
    int Pop() {
        int slot;
        if (waiting < heap[0]) {
            slot = int(uint32_t(waiting));
            waiting = kEmpty;
        } else if (count == 0) {
            return -1;
        } else {
            slot = PopHeap();
        }
        free[size_t(slot >> 6)] |= uint64_t(1) << (slot & 63);
        freeWord = std::min(freeWord, slot >> 6);
        ++released;
        return slotNode[size_t(slot)];
    }

    int PopHeap() {
        const int slot = int(uint32_t(heap[0]));
        const uint64_t last = heap[size_t(--count)];
        heap[size_t(count)] = kEmpty;
        if (count > 0) {
            int i = 0;
            while (true) {
                const int first = 4 * i + 1;
                if (first >= count) {
                    break;
                }
                const uint64_t* c = &heap[size_t(first)];
                const bool right01 = c[1] < c[0], right23 = c[3] < c[2];
                const uint64_t min01 = right01 ? c[1] : c[0], min23 = right23 ? c[3] : c[2];
                const bool upper = min23 < min01;
                const uint64_t least = upper ? min23 : min01;
                if (least >= last) {
                    break;
                }
                const int best = first + (upper ? 2 + int(right23) : int(right01));
                Place(i, least);
                i = best;
            }
            Place(i, last);
        }
        return slot;
    }
};

// IsBlocked as a state bit, without branches: not walkable, or a tower that is not a mine.
uint8_t BlockedFlag(const NodeTD& n) {
    return uint8_t(((n.walkable ^ 1) | (n.occupied & (n.occupiedByMine ^ 1))) << 2);
}

// Scratch of the one running search; the engine runs game code on one thread, so one copy serves every
// platform and keeps its capacity between searches.
struct SearchScratch {
    std::vector<uint8_t> state;
    std::vector<float> g;
    std::vector<Cold> cold;
    OpenList open;
    std::vector<int> chain;
    std::vector<Vec3> points;

    // Every node unassigned, blocked as its record says now. Reading each record's flags once in memory
    // order is cheaper than asking at every step whether a cell was met yet.
    void Begin(const std::vector<NodeTD>& graph) {
        const size_t n = graph.size();
        if (state.size() < n) {
            state.resize(n);
            g.resize(n);
            cold.resize(n);
        }
        // Through plain pointers: the byte stores could alias the vectors' own fields otherwise.
        uint8_t* const out = state.data();
        const NodeTD* const nodes = graph.data();
        size_t i = 0;
#if defined(__SSE2__)
        // Four records at a time: the flags share each record's first word with the neighbour count
        // (little-endian, as every machine with these instructions is).
        static_assert(offsetof(NodeTD, neighbourCount) == 0 && offsetof(NodeTD, walkable) == 1 &&
                      offsetof(NodeTD, occupied) == 2 && offsetof(NodeTD, occupiedByMine) == 3);
        const __m128i one = _mm_set1_epi32(1);
        for (; i + 4 <= n; i += 4) {
            int32_t w[4];
            for (int j = 0; j < 4; ++j) {
                std::memcpy(&w[j], static_cast<const void*>(&nodes[i + size_t(j)]), sizeof w[j]);
            }
            const __m128i v = _mm_set_epi32(w[3], w[2], w[1], w[0]);
            const __m128i walkable = _mm_srli_epi32(v, 8), occupied = _mm_srli_epi32(v, 16),
                          mine = _mm_srli_epi32(v, 24);
            __m128i b = _mm_or_si128(_mm_andnot_si128(walkable, one), _mm_andnot_si128(mine, occupied));
            b = _mm_slli_epi32(_mm_and_si128(b, one), 2);
            b = _mm_packus_epi16(_mm_packs_epi32(b, b), b);
            const int32_t four = _mm_cvtsi128_si32(b);
            std::memcpy(out + i, &four, sizeof four);
        }
#endif
        for (; i < n; ++i) {
            out[i] = BlockedFlag(nodes[i]);
        }
        open.Reserve(n);
        open.Clear();
    }
};

// The neighbours of a node sorted into bit sets by slot: blocked, unassigned and open (each not blocked).
struct NeighbourSets {
    unsigned blocked, unassigned, opened;
};

NeighbourSets Classify(const NodeTD& n, const uint8_t* state) {
    // The states of up to eight neighbours, one byte each in slot order.
    uint64_t packed = 0;
    const int* id = n.neighbourNode.data();
    switch (n.neighbourCount) {
    case 8:
        packed |= uint64_t(state[id[7]]) << 56;
        [[fallthrough]];
    case 7:
        packed |= uint64_t(state[id[6]]) << 48;
        [[fallthrough]];
    case 6:
        packed |= uint64_t(state[id[5]]) << 40;
        [[fallthrough]];
    case 5:
        packed |= uint64_t(state[id[4]]) << 32;
        [[fallthrough]];
    case 4:
        packed |= uint64_t(state[id[3]]) << 24;
        [[fallthrough]];
    case 3:
        packed |= uint64_t(state[id[2]]) << 16;
        [[fallthrough]];
    case 2:
        packed |= uint64_t(state[id[1]]) << 8;
        [[fallthrough]];
    case 1:
        packed |= uint64_t(state[id[0]]);
        break;
    default:
        break;
    }
    const unsigned valid = (1u << n.neighbourCount) - 1; // a count is 0 to 8
#if defined(__SSE2__)
    const __m128i v = _mm_cvtsi64_si128(int64_t(packed));
    const unsigned blocked = unsigned(_mm_movemask_epi8(_mm_slli_epi64(v, 5))) & valid; // bit 2 to bit 7
    const unsigned unassigned = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & valid;
    const unsigned opened = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(kOpen)))) & valid;
    return {blocked, unassigned, opened};
#else
    NeighbourSets sets{0, 0, 0};
    for (int k = 0; k < NodeTD::kMaxNeighbours; ++k) {
        const unsigned st = unsigned(packed >> (8 * k)) & 0xffu;
        sets.blocked |= ((st >> 2) & 1u) << k;
        sets.unassigned |= unsigned(st == 0) << k;
        sets.opened |= unsigned(st == kOpen) << k;
    }
    return {sets.blocked & valid, sets.unassigned & valid, sets.opened & valid};
#endif
}

// The steps (bit k for neighbour k) that pass between cells of `blocked`; corner byte k names the cells
// the step to neighbour k passes between.
unsigned Squeezes(const std::array<uint8_t, NodeTD::kMaxNeighbours>& corners, unsigned blocked) {
    uint64_t bytes;
    std::memcpy(&bytes, corners.data(), sizeof bytes);
    const uint64_t hit = bytes & (uint64_t(blocked) * 0x0101010101010101ull);
#if defined(__SSE2__)
    const __m128i v = _mm_cvtsi64_si128(int64_t(hit));
    return ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xffu;
#else
    unsigned out = 0;
    for (int k = 0; k < NodeTD::kMaxNeighbours; ++k) {
        out |= unsigned(((hit >> (8 * k)) & 0xffu) != 0) << k;
    }
    return out;
#endif
}

SearchScratch& Scratch() {
    static SearchScratch s;
    return s;
}

bool InRange(int id, const std::vector<NodeTD>& g) {
    return id >= 0 && id < int(g.size());
}

} // namespace

std::array<uint8_t, NodeTD::kMaxNeighbours>
AStar::CornerMasks(const NodeTD& n, const std::vector<NodeTD>& graph, float gridSize) {
    std::array<uint8_t, NodeTD::kMaxNeighbours> masks{};
    const float limit = 1.1f * gridSize;
    for (int k = 0; k < n.neighbourCount; ++k) {
        const NodeTD& tgt = graph[size_t(n.neighbourNode[size_t(k)])];
        if (n.pos.x == tgt.pos.x || n.pos.z == tgt.pos.z) {
            continue;
        }
        for (int j = 0; j < n.neighbourCount; ++j) {
            const NodeTD& m = graph[size_t(n.neighbourNode[size_t(j)])];
            if (m.ID != tgt.ID && GetHorizontalDistance(m.pos, tgt.pos) < limit) {
                masks[size_t(k)] |= uint8_t(1u << j);
            }
        }
    }
    return masks;
}

std::vector<Vec3> AStar::Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph, NodeTD* blockN,
                                bool smoothing, float gridSize) {
    std::vector<Vec3> out;
    if (!startN || !endN) {
        return out;
    }
    Search(startN->ID, endN->ID, graph, blockN ? blockN->ID : -1, smoothing, gridSize, out);
    return out;
}

// Inputs: start, end, an optional node to treat as blocked, the smoothing wish and the grid size.
// State: the search's own dense arrays, set up afresh by each search; the node records are only read, so
// the graph is unassigned before and after. Output: the route start first, or nothing.
bool AStar::Search(int startID, int endID, std::vector<NodeTD>& graph, int blockID, bool smoothing,
                   float gridSize, std::vector<Vec3>& out) {
    out.clear();
    if (!InRange(startID, graph) || !InRange(endID, graph) || graph[size_t(startID)].IsBlocked()) {
        return false;
    }
    const bool diagonal = EnableDiagonal();
    SearchScratch& s = Scratch();
    s.Begin(graph);
    uint8_t* const state = s.state.data();
    float* const gs = s.g.data();
    Cold* const cold = s.cold.data();
    const NodeTD* const nodes = graph.data();
    OpenList& open = s.open;

    // The blocked node counts as blocked for this search only; its record is left as it is. The start is
    // tested before that, so naming it as the blocked node still searches from it.
    if (InRange(blockID, graph)) {
        state[blockID] = kBlocked;
    }
    gs[startID] = 0;
    cold[startID].parent = -1;

    const float penalty = 2.0f * gridSize;
    const Vec3 endPos = nodes[endID].pos;
    bool found = false;
    int current = startID;
    while (true) {
        if (current == endID) {
            found = true;
            break;
        }
        const NodeTD& cur = nodes[current];
        state[current] = uint8_t((state[current] & ~kStateBits) | kClosed);
        const NeighbourSets sets = Classify(cur, state);
        unsigned squeezed = 0;
        if (diagonal && sets.blocked != 0) {
            squeezed =
                Squeezes(cur.cornerGrid == gridSize ? cur.cornerMask : CornerMasks(cur, graph, gridSize),
                         sets.blocked);
        }
        const float curG = gs[current];
        // A squeezed step scores an unassigned cell but leaves it unassigned; a later step meets it afresh,
        // so those scores are never read and are not kept. The openings keep neighbour order, which the
        // slots they take depend on.
        for (unsigned rest = sets.unassigned & ~squeezed; rest != 0; rest &= rest - 1) {
            const int k = __builtin_ctz(rest);
            const int nid = cur.neighbourNode[size_t(k)];
            const NodeTD& nb = nodes[nid];
            // Its neighbour arrays are read when it is expanded, usually soon.
            __builtin_prefetch(&nb.neighbourNode);
            const float g = curG + cur.neighbourCost[size_t(k)];
            const float h = engine::Distance(nb.pos, endPos);
            state[nid] = kOpen;
            gs[nid] = g;
            cold[nid].h = h;
            cold[nid].parent = current;
            cold[nid].slot = open.Push(nid, g + h);
        }
        // Rescoring the open ones after the openings gives the same as one pass in neighbour order: an
        // opening never touches an open cell, and each open cell is met once.
        for (unsigned rest = sets.opened; rest != 0; rest &= rest - 1) {
            const int k = __builtin_ctz(rest);
            const int nid = cur.neighbourNode[size_t(k)];
            const float g = curG + cur.neighbourCost[size_t(k)] + ((squeezed >> k) & 1u ? penalty : 0.0f);
            if (gs[nid] > g) {
                gs[nid] = g;
                cold[nid].parent = current;
                open.Lower(cold[nid].slot, g + cold[nid].h);
            }
        }
        current = open.Pop();
        if (current < 0) {
            break;
        }
    }

    if (!found) {
        return false;
    }
    s.chain.clear();
    for (int id = endID; id >= 0; id = cold[id].parent) {
        s.chain.push_back(id);
    }
    if (smoothing && EnableFreeSmoothing()) {
        s.points.clear();
        for (int id : s.chain) {
            s.points.push_back(nodes[id].pos);
        }
        out = PathSmoothingFree(s.points, false, gridSize);
    } else if (smoothing && EnableDiagonalSmoothing() && !diagonal) {
        out = PathSmoothing(s.chain, graph);
    } else {
        out.reserve(s.chain.size());
        for (int id : s.chain) {
            out.push_back(nodes[id].pos);
        }
    }
    std::reverse(out.begin(), out.end());
    return true;
}

} // namespace ZORV
