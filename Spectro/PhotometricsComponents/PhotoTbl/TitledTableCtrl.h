// A table control with a caption strip above its grid: the caption, whether the table is the
// active one, the strip's layout and drawing, and activation by a press on the strip.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"

#include <memory>

namespace PhotoTbl {

class ORVEXA_EXPORT CTitledTableCtrl : public CPhotoTblCtrl {
    Q_OBJECT
public:
    ~CTitledTableCtrl() override;

    QString GetCaption() const { return m_strCaption; }
    void SetCaption(const QString& caption);
    // Changes the flag and the caption; fires nothing.
    LONG SetTableActive(BOOL active);
    BOOL GetTableActive() const { return m_bActive; }
    // The caption and, while the table is active, its active mark.
    QString TitleText() const;
    void SetTableActiveState(BOOL active) override;

signals:
    void TableActive(bool active);

protected:
    CTitledTableCtrl(short tableKind, std::unique_ptr<CTitleStrip> strip, const QString& caption,
                     QWidget* parent);
    // The text after an active table's caption, in the table's language.
    virtual QString ActiveMark() const = 0;
    const CTitleStrip& Strip() const { return *m_title; }

    int GridTopOffset() const override { return m_title->Height(); }
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QString m_strCaption;
    BOOL m_bActive = FALSE;

private:
    void layoutTitle();

    std::unique_ptr<CTitleStrip> m_title;
};

} // namespace PhotoTbl
