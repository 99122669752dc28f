// CColProperties: one column's name, description and settings by its type (the sample ID's
// automatic numbering, a wavelength's evaluation and range, a factor's initial value, an
// equation's formula). No table command opens it; hosts may.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QPointer>
#include <QString>

namespace PhotoTbl {

class CColumnNode;
class CPhotoTblCtrl;

class ORVEXA_EXPORT CColProperties : public CCSHelpPPG {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 107;
    enum ControlId : int {
        idSettingsGroup = 226,
        idSettingsRule = 250,
        idKindLabel = 241,
        idKindEdit = 252,
        idStartLabel = 246,
        idStartEdit = 254,
        idEvaluationLabel = 248,
        idEvaluationEdit = 251,
        idEndLabel = 243,
        idEndEdit = 253,
        idDescription = 224,
        idAutoFill = 227,
        idStepValue = 229,
        idStepLabel = 230,
        idColumnName = 231,
        idFormula = 209,
        idFormulaLabel = 207,
    };

    CColProperties();

    void SetTable(CPhotoTblCtrl* table, short tablePos)
    {
        m_table = table;
        m_nTablePos = tablePos;
    }
    void UpdateControls(const CColumnNode& column);
    void OnAutoFill();
    void EnableStepValue();
    static DWORD HelpId(int controlId) { return 0x80000000u + kTemplate * 65536u + DWORD(controlId); }

    // The members, in the order of the data exchange.
    QString m_strDescription;
    BOOL m_bAutoFill = FALSE;
    int m_nStepValue = 0;
    QString m_strColumnName;
    QString m_strSettings[4];
    QString m_strFormula;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void show(std::initializer_list<int> ids, bool visible);

    QPointer<CPhotoTblCtrl> m_table;
    short m_nTablePos = 0;
};

} // namespace PhotoTbl
