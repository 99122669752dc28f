// Live acquisition into a graph: points arrive from worker threads and wait in a queue until the
// graph's own thread merges them into its data sets.
//
// Thread contract: push() may be called from any thread; it only appends under a lock and tells
// the caller whether a merge has to be scheduled (once until the scheduled merge runs). take(),
// mergeRan() and Merge() belong to the graph's thread.
#pragma once

#include "Spectro/SpectrumGraph/GraphModel.h"

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <vector>

namespace SpectrumGraph {

struct LiveOp {
    enum Kind { Begin, Point, End } kind;
    QByteArray name;
    double x = 0, y = 0;
    LONG points = 0, mode = 0, colour = 0;
    SHORT style = 0;
};

class LiveDataQueue {
public:
    // True when no merge is scheduled yet: the caller schedules one.
    bool push(LiveOp op);
    // The operations queued so far, in their order; the queue is empty afterwards.
    std::vector<LiveOp> take();
    // The scheduled merge runs: the next push schedules another.
    void mergeRan() { m_mergeScheduled = false; }

    // Applies operations to the data sets; false when there were none. Begin starts (or empties)
    // a data set of the graph's own; points for a caller's data set go to a copy of its own;
    // operations on an unknown name are dropped.
    static bool Merge(const std::vector<LiveOp>& ops, GraphModel& model);

private:
    std::mutex m_lock;
    std::vector<LiveOp> m_queue;
    std::atomic<bool> m_mergeScheduled{false};
};

} // namespace SpectrumGraph
