// The small records of a photometric method: the sample preparation (kind 5, "Sample
// Preparations"), the summary (kind 6, "Summary") and the statistics column records that the
// statistical-analysis dialog builds.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Spectro/Photometric/Method/MethodParams.h"

namespace Photometric {

// The file format version of photometric files of the current format.
constexpr int kCurrentFileFormatVersion = 0x120;

class CSamplePrepData : public CMethodParams {
public:
    // Stream "Data": header; Text; the history, which loading reads and drops.
    void Serialize(CArchive& ar) override;
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    void SetText(const QString& text) { Text = text; }
    const QString& GetText() const { return Text; }

    QString Text;
    std::vector<CHistoryData> History; // nothing adds to it; written, not restored
};

class CSummaryData : public CMethodParams {
public:
    // Created now; analyst and company from the registered user, the analyst from the logged-in user
    // while the container's security option is on.
    CSummaryData();

    // Stream "Data": header; Note; Title; the creation time and date as texts (the user's locale);
    // Analyst; Company; Comments; Created (status, DATE). Files of another format than the current
    // one have no trailing Created: it is rebuilt from the two texts.
    void Serialize(CArchive& ar) override;
    // 0 on success, 1 on failure (LastProblem tells which).
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    void SetComments(const QString& text) { Comments = text; }
    const QString& GetComments() const { return Comments; }
    void SetTitle(const QString& text) { Title = text; }
    const QString& GetTitle() const { return Title; }
    void SetAnalyst(const QString& text) { Analyst = text; }
    const QString& GetAnalyst() const { return Analyst; }
    void SetCompany(const QString& text) { Company = text; }
    const QString& GetCompany() const { return Company; }
    // Created as time only and as date only in the user's locale.
    QString GetCreatedTime() const;
    QString GetCreatedDate() const;

    QString Comments;
    QString Note;
    QString Title;
    QString TimeText; // as last read
    QString DateText; // as last read
    QString Analyst;
    QString Company;
    TevUtil::CIntlDateTime Created;
    int FileFormatVersion = kCurrentFileFormatVersion; // of the file being read
};

class CStatisIndividualData : public CMethodParams {
public:
    void SetSamples(const QStringList& samples) { Samples = samples; }
    void GetSamples(QStringList& samples) const { samples = Samples; }

    QString Name;
    QString SourceColumn;
    QString SdRowName;      // empty: no standard-deviation row
    QString AverageRowName; // empty: no average row
    int Reserved1 = 0;
    int Reserved2 = 0;
    int SelectionMode = 0; // 0 to 3
    QStringList Samples;
};

using CStatisticalAnalysisData = CEntriesArray<CStatisIndividualData>;

} // namespace Photometric
