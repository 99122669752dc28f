// A paint device that records the texts drawn on it with their boxes, for checking labels.
#pragma once

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRect>
#include <QString>
#include <QTextItem>

#include <vector>

namespace GraphWinTest {

struct DrawnText {
    QString text;
    QPointF baseline;
    QRectF box; // in device coordinates (unrotated texts only)
    bool rotated = false;
};

// Paint engine that keeps the texts and drops pixmaps, lines and polygons. It claims all features,
// so QPainter passes on untransformed coordinates and the engine has to track the transform
// itself.
class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // The dirty flags tell which parts of the state have changed; the transform is kept from
        // one update to the next until its flag is set again.
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (state.state() & QPaintEngine::DirtyFont)
            m_font = state.font();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        DrawnText t;
        t.text = item.text();
        t.baseline = m_transform.map(p);
        t.rotated = !m_transform.isTranslating() && m_transform.type() > QTransform::TxTranslate;
        const QFontMetricsF fm(item.font(), paintDevice());
        // The text is positioned by its baseline, while a QRectF starts at its top, so the ascent
        // is subtracted: a baseline at 100 with an ascent of 12 puts the top at 88.
        t.box =
            QRectF(t.baseline.x(), t.baseline.y() - fm.ascent(), fm.horizontalAdvance(t.text), fm.height());
        texts.push_back(t);
    }
    void drawLines(const QLine*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;

private:
    QTransform m_transform;
    QFont m_font;
};

// Device to open a QPainter on; the texts drawn are then read from it. They add up over several
// painters, because begin() does not clear the list, so use a new device for a separate count.
class TextRecordingDevice : public QPaintDevice {
public:
    TextRecordingDevice(int width, int height) : m_width(width), m_height(height) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<DrawnText>& texts() const { return m_engine.texts; }
    bool drew(const QString& text) const
    {
        for (const auto& t : m_engine.texts)
            if (t.text == text)
                return true;
        return false;
    }
    int count(const QString& text) const
    {
        int n = 0;
        for (const auto& t : m_engine.texts)
            n += t.text == text;
        return n;
    }

protected:
    // Answers with a fixed 96 dpi, so font sizes in points do not depend on the screen of the
    // machine running the test.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            // The number of colors at 32 bits does not fit an int, so the largest int stands in
            // for it.
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmWidthMM:
            // 254 / 960 is 25.4 mm per inch over 96 dpi in whole numbers: 960 pixels give 254 mm,
            // and 400 give 105 after rounding down.
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        default:
            return 0;
        }
    }

private:
    int m_width, m_height;
    // Mutable because paintEngine() is const but must return a pointer through which the painter
    // can change the engine.
    mutable TextRecordingEngine m_engine;
};

} // namespace GraphWinTest
