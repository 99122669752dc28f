// CDataCalcPropPage "Data Calculation": the third page of the data manipulation sheet. Its columns
// combine a wavelength column (source A) with a column copied from another photometric or sample
// file (source B) by one of the four operators. The copied values go to the sample table with the
// column; the page offers columns only once the sample table holds readings.
#pragma once

#include "Spectro/Photometric/Method/DataCalcData.h"
#include "Spectro/Photometric/Method/ManipColumnPage.h"

#include <QList>

class QPushButton;

namespace Photometric {

class CDataCalcPropPage : public CManipColumnPage {
    Q_OBJECT
public:
    CDataCalcPropPage();

    // The document's own file, which the file choice refuses.
    void SetDocumentPath(const QString& path) { m_strDocumentPath = path; }
    // "...": the file choice; a column chosen there becomes source B.
    void OnBrowse();
    // A column chosen from a file: its values, its name made unique in the sample table (name®n)
    // as source B, and the file's name.
    void TakeSourceB(const QString& column, const QList<double>& values, const QString& fileName);

    QLineEdit* sourceBEdit() const { return m_editSourceB; }
    QPushButton* browseButton() const { return m_btnBrowse; }
    const QString& sourceB() const { return m_strSourceB; }

protected:
    void FillOperatorList() override { FillFourOperators(); }
    QString BuildFormula() const override;
    // A reset empties source B; the values stay until the next choice.
    void ResetKindInputs() override { m_strSourceB.clear(); }
    void ExchangeKindInputs(TevUtil::CDataExchange* pDX) override;
    void LoadKindInputs(const CManipColumnEntry& entry) override;
    void StoreKindInputs(CManipColumnEntry& entry) const override;
    void SendParams(const CManipColumnEntry& entry) override;
    bool CanAdd() const override;
    bool TableChecksEquation() const override { return false; }
    bool HasColumnData() const override { return !m_values.isEmpty(); }
    void DeleteKindColumns(const CManipColumnEntry& entry) override;

private:
    QString m_strSourceB;
    QList<double> m_values;
    QString m_strFileName;
    QString m_strDocumentPath;
    QLineEdit* m_editSourceB;
    QPushButton* m_btnBrowse;
};

} // namespace Photometric
