// The enzyme data sets: activity records with, per linearising transform, the results of the
// weighted straight-line fit through them. CMMDataSet fits Michaelis-Menten constants; CHillDataSet
// and CInhiDataSet fit the Hill and the Dixon (inhibitor) plots on top of a Michaelis-Menten
// result of the same transform.
//
// Storage: Save writes the set as storage N of a parent (into a temporary storage renamed over N
// once complete, so an earlier N survives a failure); Load reads storage N, appends what it read
// to the set, refits the set's own results and clears the dirty flag. Both throw as
// CKineDataBase says. SaveFile and LoadFile keep a whole set in one stream and answer 0 on any
// failure.
#pragma once

#include "Spectro/KineticsComponents/EnzymeData/Activity.h"
#include "Spectro/KineticsComponents/EnzymeData/KineDataBase.h"
#include "Spectro/KineticsComponents/EnzymeData/Outputs.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace EnzymeData {
struct LineResult;
}

class ORVEXA_EXPORT CMMBaseDataSet : public CKineDataBase {
    DECLARE_DYNAMIC(CMMBaseDataSet)
public:
    ~CMMBaseDataSet() override;

    int GetNoofActivityData() const { return int(m_activities.size()); }
    // Takes ownership of the record; 0 for a null record.
    int AddActivityData(CMMActivity* record);
    // 0 when the weight is below 1.
    int AddActivityData(const QString& name, double s, double i, double v, int weight);
    // Borrowed; null for an index outside the records.
    CMMActivity* GetActivityData(int index) const;
    int GetActivityData(int index, QString& name, double* s, double* i, double* v, int* weight) const;
    int DeleteActivityData(int index);
    void DeleteAllActivityData();
    int ModifyActivityData(int index, const QString& name, double s, double i, double v, int weight);

    int GetOutputValues(int transform, double* vmax, double* km, double* intercept, double* slope,
                        double* r2) const;
    // Sets the Michaelis-Menten result of the transform from a line; the dirty flag is the caller's.
    int SetOutputValues(int transform, double intercept, double slope, double r2);
    // Sets it from typed-in constants (r2 1).
    int SetOutputValues(int transform, double vmax, double km);

    void SetCurveAttribute(const CGraphAttribute& a) { m_curveAttribute = a; }
    void GetCurveAttribute(CGraphAttribute& a) const { a = m_curveAttribute; }
    void SetNodAttribute(const CGraphAttribute& a) { m_nodeAttribute = a; }
    void GetNodAttribute(CGraphAttribute& a) const { a = m_nodeAttribute; }

    // The points of the untransformed plot (index only) and of a transform's plot.
    virtual int IsOutputValid(int transform) const = 0;
    // The untransformed plot: substrate (the inhibitor set: inhibitor) against velocity.
    virtual int GetXData(int index, double* x) const;
    virtual int GetXData(int transform, int index, double* x) const = 0;
    virtual int GetYData(int index, double* y) const;
    virtual int GetYData(int transform, int index, double* y) const = 0;
    // Ranges of those points: the x forms and the index-only y form fail at the first refused
    // point; the transform y form skips refused points.
    virtual int GetMinMaxXData(double* min, double* max) const;
    virtual int GetMinMaxXData(int transform, double* min, double* max) const;
    virtual int GetMinMaxYData(double* min, double* max) const;
    virtual int GetMinMaxYData(int transform, double* min, double* max) const;
    // Along the fitted line of a transform, and along the fitted curve of the untransformed plot.
    virtual int XtoY(int transform, double x, double* y) const = 0;
    virtual int YtoX(int transform, double y, double* x) const = 0;
    virtual int OrgXtoOrgY(int transform, double x, double* y) const = 0;
    virtual int OrgYtoOrgX(int transform, double y, double* x) const = 0;
    // Fits the set's own result of the transform; 1 and the dirty flag set on success.
    virtual int Update(int transform) = 0;
    // Empties the name and the records and clears the Michaelis-Menten results.
    virtual void DeleteContents();
    // The single-stream form.
    virtual int LoadFile(IStorage* storage, const QString& streamName);
    virtual int SaveFile(IStorage* storage, const QString& streamName);

    void SaveActivityDataArray(const QString& streamName, IStorage* storage);
    // Appends the stored records.
    void LoadActivityDataArray(const QString& streamName, IStorage* storage);
    void SaveMMOutputStream(const QString& streamName, IStorage* storage);
    void LoadMMOutputStream(const QString& streamName, IStorage* storage);
    void SerializeActivityData(CArchive& ar);
    void SerializeMMOutput(CArchive& ar);

    // Appends copies of the other set's records to those held.
    CMMBaseDataSet& operator=(const CMMBaseDataSet& other);

protected:
    CMMBaseDataSet();

    using Records = std::vector<std::unique_ptr<CMMActivity>>;
    using Results = std::array<CMOutput, 4>;
    // Reading kind-specific streams answers how to apply what was read.
    using ReadOwn = std::function<std::function<void()>(IStorage* set)>;
    using WriteOwn = std::function<void(IStorage* set)>;
    void SaveSet(const QString& setName, IStorage* parent, const WriteOwn& writeOwn);
    void LoadSet(const QString& setName, IStorage* parent, CKineVersionCB* version, const ReadOwn& readOwn);
    // The single-stream form: the shared part, then the kind's own part; reading applies
    // nothing until the whole form was read.
    void SerializeSingleStream(CArchive& ar, const std::function<std::function<void()>(CArchive&)>& readOwn,
                               const std::function<void(CArchive&)>& writeOwn);

    const CMOutput* ValidMM(int transform) const;
    static bool ValidTransform(int transform) { return transform >= 0 && transform < 4; }
    // The weighted straight line through every record's point of a transform's plot; invalid when
    // a record is missing or its point refused.
    EnzymeData::LineResult FitTransform(int transform) const;
    static Records ReadRecords(CArchive& ar);
    static void WriteRecords(CArchive& ar, const Records& records);

    Records m_activities;
    Results m_mmOutputs;
    CGraphAttribute m_curveAttribute;
    CGraphAttribute m_nodeAttribute;
    QString m_strHeaderStream = QStringLiteral("DataSetHeaderStream");
    QString m_strActivityStream = QStringLiteral("ActivityDataStream");
    QString m_strMMOutputStream = QStringLiteral("MMOutputStream");
};

class ORVEXA_EXPORT CMMDataSet : public CMMBaseDataSet {
    DECLARE_SERIAL(CMMDataSet)
public:
    CMMDataSet() = default;
    CMMDataSet& operator=(const CMMDataSet& other);

    void SetVmaxAttribute(const CGraphAttribute& a) { m_vmaxAttribute = a; }
    void GetVmaxAttribute(CGraphAttribute& a) const { a = m_vmaxAttribute; }
    void SetKmAttribute(const CGraphAttribute& a) { m_kmAttribute = a; }
    void GetKmAttribute(CGraphAttribute& a) const { a = m_kmAttribute; }

    int IsOutputValid(int transform) const override;
    int GetXData(int transform, int index, double* x) const override;
    int GetYData(int transform, int index, double* y) const override;
    int XtoY(int transform, double x, double* y) const override;
    int YtoX(int transform, double y, double* x) const override;
    int OrgXtoOrgY(int transform, double x, double* y) const override;
    int OrgYtoOrgX(int transform, double y, double* x) const override;
    // The weighted line through the records' points of the transform; one refused point refuses all.
    int Update(int transform) override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;
    void Load(const QString& setName, IStorage* parent, CKineVersionCB* version) override;
    void Save(const QString& setName, IStorage* parent) override;

private:
    CGraphAttribute m_vmaxAttribute;
    CGraphAttribute m_kmAttribute;
};

class ORVEXA_EXPORT CHillDataSet : public CMMBaseDataSet {
    DECLARE_SERIAL(CHillDataSet)
public:
    CHillDataSet() = default;
    CHillDataSet& operator=(const CHillDataSet& other);

    int GetHillOutputValues(int transform, double* vmax, double* km, double* intercept, double* slope,
                            double* r2, double* n, double* k) const;

    int IsOutputValid(int transform) const override;
    int GetXData(int transform, int index, double* x) const override;
    int GetYData(int transform, int index, double* y) const override;
    int XtoY(int transform, double x, double* y) const override;
    int YtoX(int transform, double y, double* x) const override;
    int OrgXtoOrgY(int transform, double x, double* y) const override;
    int OrgYtoOrgX(int transform, double y, double* x) const override;
    // The Hill line through (ln S, ln(v / (Vmax − v))) with Vmax of the Michaelis-Menten result.
    int Update(int transform) override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;
    void Load(const QString& setName, IStorage* parent, CKineVersionCB* version) override;
    void Save(const QString& setName, IStorage* parent) override;

    void SaveHillOutputStream(const QString& streamName, IStorage* storage);
    void LoadHillOutputStream(const QString& streamName, IStorage* storage);
    void SerializeHillOutput(CArchive& ar);

private:
    std::array<CHillOutput, 4> m_hillOutputs;
    QString m_strHillOutputStream = QStringLiteral("HillOutputStream");
};

class ORVEXA_EXPORT CInhiDataSet : public CMMBaseDataSet {
    DECLARE_SERIAL(CInhiDataSet)
public:
    CInhiDataSet() = default;
    CInhiDataSet& operator=(const CInhiDataSet& other);

    void SetCommonSubstrate(double s);
    int GetCommonSubstrate(double* s) const;
    int IsCommonConcentationValid() const { return m_nCommonSubstrateSet; }
    void SetKIAttribute(const CGraphAttribute& a) { m_kiAttribute = a; }
    void GetKIAttribute(CGraphAttribute& a) const { a = m_kiAttribute; }
    int GetInhibitorOutputValues(int transform, double* vmax, double* km, double* intercept, double* slope,
                                 double* r2, double* s, double* ki) const;

    int IsOutputValid(int transform) const override;
    int GetXData(int index, double* x) const override;
    int GetXData(int transform, int index, double* x) const override;
    int GetYData(int transform, int index, double* y) const override;
    int XtoY(int transform, double x, double* y) const override;
    int YtoX(int transform, double y, double* x) const override;
    int OrgXtoOrgY(int transform, double x, double* y) const override;
    int OrgYtoOrgX(int transform, double y, double* x) const override;
    // The Dixon line through (I, 1/v) at the common substrate concentration.
    int Update(int transform) override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;
    void Load(const QString& setName, IStorage* parent, CKineVersionCB* version) override;
    void Save(const QString& setName, IStorage* parent) override;

    void SaveInhiOutputStream(const QString& streamName, IStorage* storage);
    void LoadInhiOutputStream(const QString& streamName, IStorage* storage);
    void SaveCommonSubstrate(const QString& streamName, IStorage* storage);
    void LoadCommonSubstrate(const QString& streamName, IStorage* storage);
    void SerializeInhiOutput(CArchive& ar);
    void SerializeCommonSubstrate(CArchive& ar);

private:
    double m_dCommonSubstrate = 0.0;
    int m_nCommonSubstrateSet = 0;
    std::array<CInhibitorOutput, 4> m_inhiOutputs;
    QString m_strInhiOutputStream = QStringLiteral("InhiOutputStream");
    QString m_strCommonSubstrateStream = QStringLiteral("CommonSubstrate");
    CGraphAttribute m_kiAttribute;
};
