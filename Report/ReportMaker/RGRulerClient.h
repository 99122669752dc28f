// CRGRulerClient: the layout view's side of the rulers. A dragged marker shows as a dotted line
// across the page, drawn on a transparent widget over the view's drawing area; the released
// marker sets that margin of the report (not an undo step).
#pragma once

#include "Report/ReportMaker/RulerBar.h"

#include <QLine>
#include <QPointer>

namespace ReportMaker {

class CRGView;

class ORVEXA_EXPORT CRGRulerClient final : public CRulerClient {
public:
    explicit CRGRulerClient(CRGView* view);
    ~CRGRulerClient();

    void SetMargin(int side, int twips) override;
    void BeginTrack(BOOL vertical, int position) override;
    void EndTrack() override;
    void MoveTrack(int position, BOOL eraseOld) override;
    bool MayChangeMargins() override;

    bool isTracking() const { return m_tracking; }
    // The tracking line in the view's drawing area; null when none is shown.
    QLine TrackLine() const;

private:
    void showLine();

    CRGView* m_view;
    bool m_tracking = false;
    BOOL m_vertical = FALSE;
    int m_position = 0;
    QPointer<QWidget> m_overlay;
};

} // namespace ReportMaker
