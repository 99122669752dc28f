// The standards table's own property pages: the weight-factor page (the initial factor of new
// standards) and its columns and rows pages. Each loads its values again when the table reports
// its bound property changed.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ViewPages.h"

#include <QMetaObject>
#include <QPointer>

class QLineEdit;
class QCheckBox;

namespace StandardGrid {

class CStandardGridCtrl;

// The captions of the pages.
enum : UINT {
    IDS_STD_PAGE_GENERAL = 100,
    IDS_STD_PAGE_COLUMNS = 101,
    IDS_STD_PAGE_ROWS = 102,
    IDS_STD_PAGE_FACTOR = 103
};

QString stdPageString(Platform::Resources::ResourceHandle language, UINT id);

class ORVEXA_EXPORT CStdViewColsPropPage : public PhotoTbl::CViewColsPropPage {
    Q_OBJECT
public:
    CStdViewColsPropPage();
    CLSID GetPageClassID() const override;

protected:
    QString text(UINT id) const override;
};

class ORVEXA_EXPORT CStdViewRowsPropPage : public PhotoTbl::CViewRowsPropPage {
    Q_OBJECT
public:
    CStdViewRowsPropPage();
    CLSID GetPageClassID() const override;

protected:
    QString text(UINT id) const override;
};

class ORVEXA_EXPORT CFactorPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 112;
    static constexpr DWORD kHelpContext = 22303;
    enum ControlId : int { IDC_FACTOR_LABEL = 267, IDC_FACTOR = 268, IDC_UPDATE = 274 };
    // The help topics of the label and the edit.
    static constexpr DWORD kFactorLabelHelp = 0x8070010B;
    static constexpr DWORD kFactorHelp = 0x8070010C;

    CFactorPropPage();
    ~CFactorPropPage() override;
    CLSID GetPageClassID() const override;
    QWidget* Control(int id) const;

    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Help(const QString& helpDir) override;
    // The edit is closed while the table reads from the instrument.
    void UpdateControls();

protected:
    void OnSetPageSite() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    // F1 and right clicks on the label or the edit ask for their help topics.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();

    double m_dFactor = 0.0;
    int m_bUpdate = 0;
    bool m_bInExchange = false;
    QPointer<CStandardGridCtrl> m_table;
    QList<QMetaObject::Connection> m_connections;
    QLineEdit* m_factor = nullptr;
    QCheckBox* m_update = nullptr;
};

} // namespace StandardGrid
