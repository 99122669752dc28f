// CReportLinks: the keys by which report objects name spectrum data, and how the document resolves
// them. A report object holds a key ("Active Spectrum", "Overlay Spectrum", "Stacked Spectrum" or
// "Link 1".."Link 25") and the document turns it into data-set names whenever the report is built:
// the active data set, the data sets shown in the overlay graph, or the n-th most recently shown
// data set. The links are not saved with the document.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"

#include <QString>
#include <QStringList>

namespace Spectrum {

class CSpectrum;

enum LinkKind : int { LinkKindActive = 1, LinkKindOverlay = 2, LinkKindStacked = 3 };

class ORVEXA_EXPORT CReportLinks {
public:
    static constexpr int kRecentPlaces = 28;
    static constexpr int kNumberedLinks = 25;
    static const QString kActiveKey, kOverlayKey, kStackedKey;

    CReportLinks();

    // For objects that show one data set: "Active Spectrum" and the 25 numbered keys.
    void GetSingleLinkKeys(QStringList& out) const;
    void GetSingleLinkTexts(QStringList& out) const;
    // For graphs, data lists and legends: also "Overlay Spectrum" and "Stacked Spectrum".
    void GetGraphLinkKeys(QStringList& out) const;
    void GetGraphLinkTexts(QStringList& out) const;
    // The same lists as a vector of BSTR (VT_EMPTY for an empty list).
    Platform::Com::Variant GetSingleLinkKeysVariant() const;
    Platform::Com::Variant GetSingleLinkTextsVariant() const;
    Platform::Com::Variant GetGraphLinkKeysVariant() const;
    Platform::Com::Variant GetGraphLinkTextsVariant() const;

    // Puts a name first; with 28 held, the oldest name's newest place is taken out first.
    void AddRecent(const QString& name);
    // Takes out the newest place holding exactly name.
    void RemoveRecent(const QString& name);
    void SetActiveDataSet(const QString& name) { m_strActiveDataSet = name; }
    QString GetActiveDataSet() const { return m_strActiveDataSet; }
    void SetGraph(CSpectrum* graph) { m_pGraph = graph; }

    // The number in a key's or text's last two characters, less one; -1 when they are no number.
    int GetLinkIndex(const QString& key) const;
    // TRUE when the key (byKey) or display text resolved to at least one data set.
    BOOL ResolveLink(const QString& key, QStringList& names, int* kind, BOOL byKey) const;

    // The rows of the view-links sheet: per key its text and each resolved name shown in the
    // given format; " " stands for a missing name and for the text of further rows of a key.
    void FillSingleLinkTable(QStringList& texts, QStringList& names, int nameFormat) const;
    void FillGraphLinkTable(QStringList& texts, QStringList& names, int nameFormat) const;

    int GetRecentCount() const { return m_nRecentCount; }
    QStringList GetRecent() const { return m_arrRecent.mid(0, m_nRecentCount); }

private:
    void fillTable(const QStringList& keys, const QStringList& keyTexts, QStringList& texts,
                   QStringList& names, int nameFormat) const;

    QStringList m_arrRecent;
    int m_nRecentCount = 0;
    QStringList m_arrLinkKeys;
    QStringList m_arrLinkTexts;
    QString m_strActiveDataSet;
    CSpectrum* m_pGraph = nullptr;
};

} // namespace Spectrum
