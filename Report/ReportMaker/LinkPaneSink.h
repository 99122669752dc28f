// CLinkPaneSink: the layout view's ear on its link pane. The link pane's six events are Qt
// signals found by name, so that no link pane's header is needed; each becomes a call of the
// view's handler. The sink lives as long as the link pane's window.
#pragma once

#include "Platform/Com/Automation.h"

#include <QObject>
#include <QPointer>

namespace ReportMaker {

class CRGView;

class CLinkPaneSink : public QObject {
    Q_OBJECT
public:
    // Connects the link pane's events that it raises; the sink is a child of the pane.
    static CLinkPaneSink* Connect(CRGView* view, QObject* pane);
    int ConnectedCount() const { return m_connected; }

private slots:
    void onPrintEveryChanged(BOOL printEvery);
    void onSizeChanged(double top, double left, double height, double width);
    void onDataFileLink();
    void onFontChanged(IDispatch* font);
    void onResolveLinks();
    void onPrintLinkSelectedChanged(const VARIANT& data, const VARIANT& link);

private:
    CLinkPaneSink(CRGView* view, QObject* pane);

    QPointer<CRGView> m_view;
    int m_connected = 0;
};

} // namespace ReportMaker
