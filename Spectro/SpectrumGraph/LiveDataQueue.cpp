/*
 * Worker threads append operations under a lock, and the graph's thread swaps the whole batch out
 * and replays it in arrival order onto the model's data sets. The lock covers the queue alone, so
 * a long merge does not hold up the producers.
 */
#include "Spectro/SpectrumGraph/LiveDataQueue.h"

#include <algorithm>

namespace SpectrumGraph {

namespace {

// A Begin that announces an absurd number of points reserves no more than this.
constexpr LONG kMaxReservedPoints = 1 << 24;

void begin(const LiveOp& op, DataSet& set)
{
    set.releaseRef();
    set.useOwn = true;
    set.ownX.clear();
    set.ownY.clear();
    const size_t reserve = size_t(std::clamp<LONG>(op.points, 0, kMaxReservedPoints));
    set.ownX.reserve(reserve);
    set.ownY.reserve(reserve);
    set.mode = op.mode;
    set.attr.kind = op.mode;
    set.attr.colour = op.colour;
    set.attr.style = op.style;
}

} // namespace

bool LiveDataQueue::push(LiveOp op)
{
    {
        std::lock_guard lock(m_lock);
        m_queue.push_back(std::move(op));
    }
    // exchange returns the flag's previous value: of three pushes before the merge runs, only the
    // first gets true.
    return !m_mergeScheduled.exchange(true);
}

std::vector<LiveOp> LiveDataQueue::take()
{
    std::vector<LiveOp> ops;
    std::lock_guard lock(m_lock);
    ops.swap(m_queue);
    return ops;
}

bool LiveDataQueue::Merge(const std::vector<LiveOp>& ops, GraphModel& model)
{
    for (const LiveOp& op : ops) {
        const QString name = QString::fromUtf8(op.name);
        DataSet* set = model.find(name);
        if (op.kind == LiveOp::Begin) {
            if (!set)
                set = &model.add(name);
            begin(op, *set);
        } else if (!set) {
            continue;
        } else if (op.kind == LiveOp::Point) {
            // A set that still draws from a caller's arrays must switch to its own vectors before
            // they can grow.
            set->takeCopy();
            set->ownX.push_back(op.x);
            set->ownY.push_back(op.y);
        }
        ++set->revision;
    }
    return !ops.empty();
}

} // namespace SpectrumGraph
