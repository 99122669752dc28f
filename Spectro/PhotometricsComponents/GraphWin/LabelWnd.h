// A small window that shows one number in the graph's label font, as the crosshair shows its
// coordinates.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>
#include <QWidget>

class CGraphPrv;

class ORVEXA_EXPORT CLabelWnd : public QWidget {
public:
    // graph gives the font, the label colour and the number conversion; it is also the parent.
    explicit CLabelWnd(CGraphPrv* graph);

    void SetValue(double value);
    double GetValue() const { return m_value; }
    void SetNumberFormat(const QString& format);
    // -1 left, 0 centred, 1 right; values beyond are held to the nearest.
    void SetAlignment(int alignment);
    int GetAlignment() const { return m_alignment; }
    // The text last shown, with the user's decimal separator.
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FormattedValue() const;

    CGraphPrv* m_graph;
    double m_value = 0.0;
    QString m_text;
    QString m_format;
    int m_alignment = 0;
};
