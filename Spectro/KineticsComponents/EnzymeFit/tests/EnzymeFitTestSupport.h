// What the enzyme table tests share: an owner that implements the control's three callbacks and
// records what the tables tell it, the class registration of rows and data sets, and reference
// set A.
#pragma once

#include "Platform/Storage/StorageError.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmGrid.h"
#include "Spectro/KineticsComponents/EnzymeFit/SeededGds.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <map>
#include <vector>

namespace EnzymeFitTestSupport {

using namespace EnzymeFit;
using TevGrid::CGXRange;

class Owner : public CMmGridCallback, public TevGrid::ur_callback, public CDecimal_callback {
public:
    // What reached the owner.
    int cellEdits = 0;
    int loadRequests = 0;
    int deleteRequests = 0;
    int modified = 0;
    std::vector<DWORD> recordKinds;
    std::vector<std::pair<CTableWndBase*, QString>> selected;
    std::vector<int> transforms;
    struct Concentration {
        QString name;
        double before, after;
    };
    std::vector<Concentration> concentrations;
    // What the owner answers.
    std::map<UINT, BOOL> tokens; // missing: enabled
    BOOL canRecord = TRUE;
    short datasetFormat = 0;
    QString unit;
    short decimals = 4;
    // The grid DeleteSelectedRows runs the cut on (the control's cut).
    CMmGridBase* cutGrid = nullptr;

    void OnDragStart(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL) override {}
    void OnCellChanged(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL) override { ++cellEdits; }
    void OnModified(TevGrid::CTevGridWnd*) override { ++modified; }
    BOOL IsTokenEnabled(TevGrid::CTevGridWnd*, UINT token) override
    {
        const auto it = tokens.find(token);
        return it == tokens.end() ? TRUE : it->second;
    }
    bool GetFont(QFont&) override { return false; }
    void OnCurrentCellMoved(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL) override {}
    void RequestLoad(TevGrid::CTevGridWnd*) override { ++loadRequests; }
    void OnDatasetSelected(CTableWndBase* table, const QString& name) override
    {
        selected.emplace_back(table, name);
    }
    void OnHighlightChanged(const QString&, short, BOOL) override {}
    void OnCommonConcentrationChanged(CTableWndBase*, const QString& name, double before,
                                      double after) override
    {
        concentrations.push_back({name, before, after});
    }
    void OnTransformChanged(CTableWndBase*, int transform) override { transforms.push_back(transform); }
    void EraseBackground(QPainter* painter, const QRect& rect) override
    {
        painter->fillRect(rect, Qt::white);
    }
    BOOL DeleteSelectedRows() override
    {
        ++deleteRequests;
        return cutGrid ? cutGrid->DeleteSelectedDataRows() : FALSE;
    }
    short GetDatasetFormat() override { return datasetFormat; }
    QString GetConcentrationUnit() override { return unit; }

    BOOL DoRecord() override { return canRecord; }
    void Record(const TevGrid::ur_grid& record) override { recordKinds.push_back(record.Type()); }
    int recorded(DWORD kind) const { return int(std::count(recordKinds.begin(), recordKinds.end(), kind)); }

    short GetSubstrateDecimals() override { return decimals; }
    short GetInhibitorDecimals() override { return decimals; }
    short GetVelocityDecimals() override { return decimals; }
    short GetXDecimals() override { return decimals; }
    short GetYDecimals() override { return decimals; }
    short GetVmaxDecimals() override { return decimals; }
    short GetKmDecimals() override { return decimals; }
    short GetKIDecimals() override { return decimals; }
    short GetKDecimals() override { return decimals; }
    short GetSlopeDecimals() override { return decimals; }
    short GetR2Decimals() override { return decimals; }
};

// Rows and the three tables' data sets creatable by class id for the fixture's lifetime.
class ClassTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        ASSERT_EQ(TevGrid::RegisterGridClass<CMmData>(CLSID_MmData, &m_cookies[0]), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CMmGds>(CLSID_MmGds, &m_cookies[1]), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CHillGds>(CLSID_HillGds, &m_cookies[2]), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CInhGds>(CLSID_InhGds, &m_cookies[3]), S_OK);
    }
    void TearDown() override
    {
        for (DWORD cookie : m_cookies)
            CoRevokeClassObject(cookie);
        Testing::TempEnvTest::TearDown();
    }

private:
    DWORD m_cookies[4] = {};
};

// Reference set A: [S] and v of five rows, weights 1.
inline const double kSetAS[] = {0.5, 1, 2, 4, 8};
inline const double kSetAV[] = {2.1, 3.2, 5.1, 6.5, 8.1};

inline ActivityValues activity(const QString& name, double s, double v, LONG weight = 1, double i = 0)
{
    return ActivityValues{name, s, i, v, weight};
}

// Reference set A's four Michaelis-Menten results, as a Michaelis-Menten data set fits them.
inline MmResultArrays setAResults()
{
    auto* mm = new CMmGds;
    for (int i = 0; i < 5; ++i) {
        CMmData* row =
            CMmData::Create(ActivityValues{QStringLiteral("r%1").arg(i + 1), kSetAS[i], 0, kSetAV[i], 1});
        EXPECT_EQ(mm->AddData(row), TevGrid::CGridDataset::added);
    }
    mm->ComputeResults();
    MmResultArrays out;
    EXPECT_TRUE(mm->GetOutputs(0, out));
    mm->Release();
    return out;
}

// The four transforms' lines through given constants (each transform's own line, r2 1).
inline MmResultArrays linesThrough(double vmax, double km)
{
    MmResultArrays out;
    for (int t = 0; t < 4; ++t) {
        const EnzymeData::MichaelisMentenResult mm = EnzymeData::EnzymeMath::LineFromConstants(t, vmax, km);
        out.valid[size_t(t)] = mm.valid ? TRUE : FALSE;
        out.vmax[size_t(t)] = vmax;
        out.km[size_t(t)] = km;
        out.intercept[size_t(t)] = mm.line.intercept;
        out.slope[size_t(t)] = mm.line.slope;
        out.r2[size_t(t)] = 1.0;
    }
    return out;
}

// The rows of the Hill reference: set A's [S] with these velocities.
inline const double kHillV[] = {0.6, 2.1, 4.9, 8.1, 9.4};
// The rows of the inhibitor reference: [I] with v at a common [S] of 2.
inline const double kInhI[] = {0, 1, 2, 4};
inline const double kInhV[] = {5.0, 4.3, 3.7, 3.0};

// A row made through its class object, holding the caller's reference.
inline CMmData* newRow(const ActivityValues& values)
{
    CMmData* row = CMmData::Create(values);
    EXPECT_NE(row, nullptr);
    return row;
}

// The rows of set A (the first count of them) added to a data set directly.
inline void addSetA(TevGrid::CGridDataset& set, int count = 5)
{
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(set.AddData(newRow(activity(QStringLiteral("r%1").arg(i + 1), kSetAS[i], kSetAV[i]))),
                  TevGrid::CGridDataset::added);
}

} // namespace EnzymeFitTestSupport
