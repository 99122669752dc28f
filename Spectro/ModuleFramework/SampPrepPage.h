// CSampPrepPageBase: the modules' sample preparation page. Five free notes on how the sample was
// prepared (weight, volume, dilution, optical path length, additional information), kept exactly
// as typed in one stream of the method and shown in the method text. The date and time buttons
// insert into the additional-information box while the focus is there. What differs between the
// modules (template, control and help ids, texts, stream name, buttons) is the page's layout table.
#pragma once

#include "Spectro/ModuleFramework/DateTimeToolBar.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

#include <QList>

namespace Spectrum {

struct SampPrepLayout {
    enum Field { Weight, Volume, Dilution, PathLength, AdditionalInfo, FieldCount };
    struct Control {
        int control; // the edit
        int label;   // its label
        UINT labelText;
        UINT rowText; // the label of its method text row
        DWORD helpId;
    };
    UINT templateId;
    const char* streamName;
    UINT titleText; // the method text's title
    UINT captionText;
    UINT headingText;
    int toolbarPlace;
    Control controls[FieldCount]; // in the order of Field: the page's and the method text's order
    QString (*text)(UINT id);     // the module's strings
    QList<DateTimeButton> (*buttons)();
};

class ORVEXA_EXPORT CSampPrepPageBase : public CModuleBasePropPage {
    Q_OBJECT
public:
    explicit CSampPrepPageBase(const SampPrepLayout& layout);
    ~CSampPrepPageBase() override;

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
    void GetTextTable(QStringList& labels, QStringList& values) override;
    HRESULT InitNewSettings() override;
    void SaveRestoreSettings(BOOL save) override;
    void Serialize(CArchive& ar) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QString* field(int which);

    const SampPrepLayout& m_layout;
    CDateTimeToolBar* m_pDateTimeBar = nullptr;
    QString m_saved[SampPrepLayout::FieldCount];
};

} // namespace Spectrum
