// CSampPrepPPG "样品准备": free notes on how the sample was prepared (weight, volume, dilution,
// optical path length, additional information). They travel with the method in
// "SamplePrepStream" and appear in the method text. The date and time buttons insert into the
// additional-information box while the focus is there.
#pragma once

#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {

class CDateTimeToolBar;

class CSampPrepPPG : public CModuleBasePropPage {
    Q_OBJECT
public:
    enum : int {
        IDC_TOOLBAR_PLACE = 1003,
        IDC_VOLUME = 1012,
        IDC_DILUTION = 1013,
        IDC_ADDITIONAL_INFO = 1017,
        IDC_PATH_LENGTH = 1019,
        IDC_WEIGHT = 1028,
    };
    CSampPrepPPG();
    ~CSampPrepPPG() override;

    QString m_strDilution;
    QString m_strAdditionalInfo;
    QString m_strPathLength;
    QString m_strVolume;
    QString m_strWeight;

    CDateTimeToolBar* dateTimeBar() const { return m_pDateTimeBar; }
    // A command of the date and time bar: inserts only while the focus is in the
    // additional-information box.
    void OnCommand(UINT id);

protected:
    void GetStreamName(QString& name) override;
    void GetTextTable(QStringList& labels, QStringList& values) override;
    UINT GetTitleId() override;
    HRESULT InitNewSettings() override;
    void SaveRestoreSettings(BOOL save) override;
    ULONG GetMaxStreamSize() override;
    void Serialize(CArchive& ar) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CDateTimeToolBar* m_pDateTimeBar = nullptr;
    QWidget* m_lastFocus = nullptr; // the control that had the focus before a bar button
    QString m_saved[5];
};

} // namespace Spectrum
