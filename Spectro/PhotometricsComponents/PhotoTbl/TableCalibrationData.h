// The calibration settings that the photometric method hands to the tables: copied, stored with
// the table, and compared item by item for the method history.
#pragma once

#include "Platform/Archive/Archive.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace PhotoTbl {

// History items keyed by item number. Consumers receive them bucket by bucket (item / 16, up),
// the most recently listed first inside a bucket: 15, 8, 3, 2, 0, then 31 ... 22, then 33, 32.
class ORVEXA_EXPORT CHistoryItemList {
public:
    void SetAt(WORD item, const QString& text);
    bool Lookup(WORD item, QString& text) const;
    bool Contains(WORD item) const;
    int GetCount() const { return int(m_items.size()); }
    // The items in the order consumers receive them.
    std::vector<std::pair<WORD, QString>> Items() const;

private:
    std::vector<std::pair<WORD, QString>> m_items; // in listing order
};

class ORVEXA_EXPORT CTableCalibrationData : public CObject {
    DECLARE_SERIAL(CTableCalibrationData)
public:
    CTableCalibrationData();
    CTableCalibrationData(const CTableCalibrationData& other);
    CTableCalibrationData& operator=(const CTableCalibrationData& other);

    // Every item of this record.
    void ListAll(CHistoryItemList& items) const;
    // The items in which this record differs from an earlier one, with this record's values.
    void ListChanges(const CTableCalibrationData& earlier, CHistoryItemList& items) const;
    // Name, previous name, units; type, evaluation; expression; the show flags, axis, intercept,
    // order; the six doubles; the standard names. The flag is not stored.
    void Serialize(CArchive& ar) override;
    void GetStandardNames(QStringList& names) const { names += m_standardNames; }

    // Calibration types with a history code of their own.
    static constexpr int kKFactorType = 2;
    static constexpr int kRawDataType = 3;

    QString m_strName;
    QString m_strPrevName;
    int m_nWavelengthEval = 0;
    QString m_strUnits;
    int m_nCalibrationType = -1;
    QString m_strExpression;
    int m_bShowChiSquared = 0;
    int m_bShowRSquared = 0;
    int m_bShowStdDev = 0;
    int m_nCurveAxis = -1;
    int m_bZeroIntercept = 0;
    int m_nCurveOrder = 0;
    double m_dKFactor0 = 0.0;
    double m_dKFactor1 = 1.0;
    double m_dKFactor2 = 0.0;
    double m_dKFactor3 = 0.0;
    double m_dEstimatedSolution = 1.0;
    double m_dSinglePointConc = 1.0;
    int m_nFlag = 0; // copied, never stored
    QStringList m_standardNames;
};

} // namespace PhotoTbl
