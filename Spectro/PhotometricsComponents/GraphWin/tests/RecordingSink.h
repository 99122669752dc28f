// A drawing sink that records every call, for checking what painting would draw.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/PixelTransform.h"

#include <vector>

namespace GraphWinTest {

// Stores each drawing call in order instead of painting it, so a test can count the calls or
// rebuild the lines from them. The drawing methods return true every time.
struct RecordingSink : GraphWin::DrawSink {
    struct Call {
        enum Kind { Move, Line, Polyline } kind;
        std::vector<GraphWin::Point> points;
    };
    std::vector<Call> calls;

    void moveTo(GraphWin::Point p) override { calls.push_back({Call::Move, {p}}); }
    bool lineTo(GraphWin::Point p) override
    {
        calls.push_back({Call::Line, {p}});
        return true;
    }
    bool polylineTo(const GraphWin::Point* points, int count) override
    {
        // Copies the points, so the record stays valid after the caller's array is gone.
        calls.push_back({Call::Polyline, std::vector<GraphWin::Point>(points, points + count)});
        return true;
    }
    // Counts calls, not points: a polyline of five points adds one.
    int count(Call::Kind kind) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.kind == kind;
        return n;
    }
    // Line segments as (from, to) pairs, from moveTo/lineTo pairs.
    std::vector<std::pair<GraphWin::Point, GraphWin::Point>> segments() const
    {
        std::vector<std::pair<GraphWin::Point, GraphWin::Point>> out;
        GraphWin::Point at;
        for (const auto& c : calls) {
            if (c.kind == Call::Move)
                at = c.points[0];
            else
                for (const auto& p : c.points) {
                    // Each point becomes the start of the next segment, so a move to A followed by
                    // a polyline through B and C gives (A, B) and (B, C).
                    out.push_back({at, p});
                    at = p;
                }
        }
        return out;
    }
};

} // namespace GraphWinTest
