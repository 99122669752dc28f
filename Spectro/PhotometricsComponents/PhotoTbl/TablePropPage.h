// The property pages a table control shows of its own (beside the columns and rows pages): what
// every one of them shares, and the general page of the tables that read samples from the
// instrument or from the user (standards and unknown samples), laid out by a table of the
// table's own control ids, properties and texts.
//
// A page is bound to the first of its objects when that is a table; it loads its values again when
// the table reports one of the page's properties changed, but not while its own exchange writes
// them. Only what the user does marks the page modified.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageUpdateFlag.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ViewPages.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTablePropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    ~CTablePropPage() override;

    QWidget* Control(int id) const;
    // The first bound object, when it is a table.
    CPhotoTblCtrl* Table() const { return m_objects.Table(); }

    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    // The frame's Help button: the page's topic.
    HRESULT Help(const QString& helpDir) override;
    // Which controls the table's state allows.
    virtual void UpdateControls() = 0;
    // Auto Fill clicked: clearing it stops the table's automatic IDs at once.
    void OnAutoFill();

protected:
    CTablePropPage(UINT templateId, UINT captionId, DWORD helpContext);

    BOOL OnInitDialog() override;
    // Whether the table's notice of a property change makes the page load its values again.
    virtual bool ReloadsOn(DISPID id) const = 0;
    // After Auto Fill was clicked and its edit rules applied.
    virtual void AfterAutoFill() {}

    // Marks the page's exchange for its length: what it writes neither marks the page modified
    // nor reloads it half-way.
    class Exchange {
    public:
        explicit Exchange(CTablePropPage& page) : m_flag(page.m_bInExchange) { m_flag = true; }
        ~Exchange() { m_flag = false; }
        Exchange(const Exchange&) = delete;
        Exchange& operator=(const Exchange&) = delete;

    private:
        bool& m_flag;
    };
    // Connected to what the user changes.
    void changed();

    // The sample-ID stem, Auto Fill and the step, when the page has them.
    // Saving: fails the exchange for a stem a row uses already or the table refuses and shows the
    // table's own again; emptyRefused: an empty text is no stem either, unless it is the table's.
    void checkSampleId(TevUtil::CDataExchange* pDX, const QString& text, bool emptyRefused = false);
    // The stem and the step are open only under Auto Fill and while the instrument reads nothing.
    void applyEditRules();

    QCheckBox* m_autoFill = nullptr;
    QLineEdit* m_step = nullptr;
    QLineEdit* m_sampleId = nullptr;

private:
    void reload();

    DWORD m_helpContext;
    CTablePageObjects m_objects;
    bool m_bInExchange = false;
};

// The general page of the standards and unknown-sample tables: how data are acquired, the
// sample-ID stem with Auto Fill and its step, the repetition count, whether repeats are shown and
// the statistics row.
class ORVEXA_EXPORT CAcquisitionPropPage : public CTablePropPage {
    Q_OBJECT
public:
    // What sets one table's page apart.
    struct Kind {
        const char* objectName;
        UINT templateId;
        UINT captionId;
        DWORD helpContext;
        // The page's caption in the language library's words, else the table's.
        QString (*caption)(Platform::Resources::ResourceHandle language, UINT id);
        struct {
            int dataAcquiredLabel, dataAcquired, sampleIdLabel, sampleId, autoFill, stepLabel, step,
                repeatLabel, repeatCount, showRepeats, statisticsLabel, statistics, update;
        } ids;
        struct {
            DISPID autoFill, step, sampleIdName, dataAcquired, showRepeats, repeatCount, statistics, update;
        } properties;
        // Beside the page's update property, the notice that reloads the page.
        DISPID alsoReloadsOn;
        const char* dataAcquiredLabel;
        const char* autoFillText;
        const char* showRepeatsText;
        // Saving also writes the page's update property (the table then tells its pages).
        bool savesUpdate;
        // Neither a right click nor F1 inside the page brings up help from the page.
        bool quietHelpKeys;
        // Whether the statistics row may still be chosen.
        bool (*statisticsOpen)(CPhotoTblCtrl& table);
    };
    static constexpr int kMaxStep = 100;

    ~CAcquisitionPropPage() override;
    void UpdateControls() override;

protected:
    explicit CAcquisitionPropPage(const Kind& kind);

    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool ReloadsOn(DISPID id) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyStatisticsRule();

    const Kind& m_kind;
    int m_bAutoFill = 0;
    int m_nStepValue = 1;
    QString m_strSampleIdName;
    int m_bShowRepeats = 0;
    int m_nStatistics = 0;
    CPageUpdateFlag m_updateFlag;
    QLabel* m_dataAcquired = nullptr;
    QLabel* m_repeatCount = nullptr;
    QCheckBox* m_showRepeats = nullptr;
    QLabel* m_statisticsLabel = nullptr;
    QComboBox* m_statistics = nullptr;
};

} // namespace PhotoTbl
