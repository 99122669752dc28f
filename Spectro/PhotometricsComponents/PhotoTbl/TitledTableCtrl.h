// A table control with a caption strip above its grid: the caption, whether the table is the
// active one, the strip's layout and drawing, and activation by a press on the strip.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"

#include <memory>
#include <new>
#include <type_traits>

namespace PhotoTbl {

class CSampleIDColNode;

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
    // The about box: the caption over the table's type name and its version.
    void AboutBox();
    // The type name names the table to its host and in its property frame.
    QString GetControlName() override { return TypeName(); }
    QString GetPropertiesObjectName() override { return TypeName(); }

    // Automation members every titled table answers alike.
    // Whether a sample's repeats are shown: the sample-ID column's setting, which the table takes.
    BOOL GetShowRepeatsMember();
    void SetShowRepeatsMember(BOOL show);
    // While the host saves on its own, the table's save asks no question.
    LONG AutoSaving(BOOL on);
    BOOL IsAutoSaving() const { return m_bAutoSaving; }
    // The statistics row after each average: 0 none, 1 an SD row, 2 an SEM row.
    SHORT GetStandardDistribution();
    void SetStandardDistribution(SHORT value);

signals:
    void TableActive(bool active);

protected:
    CTitledTableCtrl(short tableKind, std::unique_ptr<CTitleStrip> strip, const QString& caption,
                     QWidget* parent);
    // The text after an active table's caption, in the table's language.
    virtual QString ActiveMark() const = 0;
    // The table's type name, in the table's language.
    virtual QString TypeName() const = 0;
    const CTitleStrip& Strip() const { return *m_title; }
    // What a failing member's report names before the member ("StdCtl: GetStepValue().").
    virtual QString FailureOwner() const = 0;
    // The bound property through which the table's settings page learns of a change.
    virtual DISPID SettingsPageProperty() const = 0;
    // Tells the settings page and marks the table modified.
    void SettingsPageChanged();

    CSampleIDColNode* sampleIdColumn() const;
    // A member's work on the sample-ID column. A missing column or a memory failure is reported
    // with the member's name, and the member answers the fallback.
    template <class Work, class R = std::invoke_result_t<Work&, CSampleIDColNode&>>
    R withSampleIds(const char* member, std::type_identity_t<R> fallback, Work work);
    template <class Work> void withSampleIds(const char* member, Work work);

    int GridTopOffset() const override { return m_title->Height(); }
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QString m_strCaption;
    BOOL m_bActive = FALSE;
    BOOL m_bAutoSaving = FALSE;

private:
    void layoutTitle();
    void reportMemberFailure(const char* member) const;

    std::unique_ptr<CTitleStrip> m_title;
};

template <class Work, class R>
R CTitledTableCtrl::withSampleIds(const char* member, std::type_identity_t<R> fallback, Work work)
{
    try {
        if (CSampleIDColNode* ids = sampleIdColumn())
            return work(*ids);
    } catch (const std::bad_alloc&) {
    }
    reportMemberFailure(member);
    return fallback;
}

template <class Work> void CTitledTableCtrl::withSampleIds(const char* member, Work work)
{
    try {
        if (CSampleIDColNode* ids = sampleIdColumn()) {
            work(*ids);
            return;
        }
    } catch (const std::bad_alloc&) {
    }
    reportMemberFailure(member);
}

} // namespace PhotoTbl
