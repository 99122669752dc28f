// CStyleBar: the report window's own tool bar: page and report commands as buttons, and two
// lists, the drawing detail of the objects and the zoom of the layout view. The zoom steps are a
// small table walked by Zoom In and Zoom Out; the lists follow the active view's document and zoom
// but never overwrite a list that has the focus.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QPointer>
#include <QToolBar>

class QComboBox;

namespace ReportMaker {

class CRGView;

enum : UINT {
    ID_STYLE_BAR = 30600,
    ID_DETAIL_LIST = 30747,
    ID_ZOOM_LIST = 30748,
};

// The zoom steps: 0 (whole page), 50, 75, 100, 150, 200; the index starts at 100.
struct ORVEXA_EXPORT CZoomSteps {
    static constexpr int kSteps[] = {0, 50, 75, 100, 150, 200};
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 5;
    int index = 3;

    bool CanZoomIn() const { return index < kHighest; }
    bool CanZoomOut() const { return index > kLowest; }
    int Current() const { return kSteps[index]; }
    // The index of the value when it is a step; unchanged otherwise.
    void Select(int percent);
};

class ORVEXA_EXPORT CStyleBar : public QToolBar {
    Q_OBJECT
public:
    explicit CStyleBar(QWidget* parent = nullptr);

    // The view that the bar serves (the active report window's).
    void SetView(CRGView* view) { m_view = view; }
    CRGView* view() const { return m_view; }

    // 0 is whole page.
    void SetZoom(int percent);
    void ZoomIn();
    void ZoomOut();
    void NormalSize();
    bool CanZoomIn() const { return m_steps.CanZoomIn(); }
    bool CanZoomOut() const { return m_steps.CanZoomOut(); }
    int stepIndex() const { return m_steps.index; }
    // The zoom list's entry chosen as the user does.
    void ChooseZoomEntry(int row);
    void ChooseDetail(int row);

    // The lists follow the view (not one that has the focus).
    void UpdateFromView();

    QComboBox* detailList() const { return m_detail; }
    QComboBox* zoomList() const { return m_zoom; }

signals:
    // A button's command.
    void command(UINT id);

private:
    QPointer<CRGView> m_view;
    CZoomSteps m_steps;
    QComboBox* m_detail = nullptr;
    QComboBox* m_zoom = nullptr;
};

} // namespace ReportMaker
