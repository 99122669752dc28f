/*
 * Turns link keys into data-set names and builds the key, text and name lists that report objects
 * and the view-links sheet use. Keys and display texts are parallel lists: each pair of getters
 * appends in the same order, and fillTable matches them by index, so a change to one must be made
 * in the other. ResolveLink draws on the active name, the newest-first recent list or the graph's
 * visible data sets. The graph is only pointed to and may be null.
 */
#include "Spectro/Spectrum/Document/ReportLinks.h"

#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"

namespace Spectrum {

using Platform::Com::Variant;

const QString CReportLinks::kActiveKey = QStringLiteral("Active Spectrum");
const QString CReportLinks::kOverlayKey = QStringLiteral("Overlay Spectrum");
const QString CReportLinks::kStackedKey = QStringLiteral("Stacked Spectrum");

namespace {

// A failed PutBstrVector also ends as VT_EMPTY, so callers cannot tell it from an empty list.
Variant vectorOf(const QStringList& texts)
{
    Variant v;
    if (!texts.isEmpty() && FAILED(PutBstrVector(&v, texts)))
        VariantClear(&v);
    return v;
}

} // namespace

CReportLinks::CReportLinks()
{
    for (int n = 1; n <= kNumberedLinks; ++n) {
        // The key is fixed text while the display text comes from the string table, so a stored
        // key does not depend on the language.
        m_arrLinkKeys << QStringLiteral("Link %1").arg(n);
        m_arrLinkTexts << QStringLiteral("%1 %2").arg(documentString(IDS_LINK_RECENT)).arg(n);
    }
    // The list has 28 entries at all times, blanks after the used ones; AddRecent and RemoveRecent
    // both keep that length.
    for (int i = 0; i < kRecentPlaces; ++i)
        m_arrRecent << QString();
}

void CReportLinks::GetSingleLinkKeys(QStringList& out) const
{
    out << kActiveKey << m_arrLinkKeys;
}

void CReportLinks::GetSingleLinkTexts(QStringList& out) const
{
    out << documentString(IDS_LINK_ACTIVE) << m_arrLinkTexts;
}

void CReportLinks::GetGraphLinkKeys(QStringList& out) const
{
    out << kActiveKey << kOverlayKey << kStackedKey << m_arrLinkKeys;
}

void CReportLinks::GetGraphLinkTexts(QStringList& out) const
{
    out << documentString(IDS_LINK_ACTIVE) << documentString(IDS_LINK_OVERLAY)
        << documentString(IDS_LINK_STACKED) << m_arrLinkTexts;
}

Variant CReportLinks::GetSingleLinkKeysVariant() const
{
    QStringList list;
    GetSingleLinkKeys(list);
    return vectorOf(list);
}

Variant CReportLinks::GetSingleLinkTextsVariant() const
{
    QStringList list;
    GetSingleLinkTexts(list);
    return vectorOf(list);
}

Variant CReportLinks::GetGraphLinkKeysVariant() const
{
    QStringList list;
    GetGraphLinkKeys(list);
    return vectorOf(list);
}

Variant CReportLinks::GetGraphLinkTextsVariant() const
{
    QStringList list;
    GetGraphLinkTexts(list);
    return vectorOf(list);
}

void CReportLinks::AddRecent(const QString& name)
{
    // RemoveRecent takes the first match, so if the last name also stands at index 3, index 3 is
    // freed and the last entry stays. Either way the count drops to 27 and the list ends in a
    // blank, which removeLast below discards after the insert. Names are not made unique: adding
    // one twice fills two places.
    if (m_nRecentCount >= kRecentPlaces)
        RemoveRecent(m_arrRecent[kRecentPlaces - 1]);
    m_arrRecent.insert(0, name);
    m_arrRecent.removeLast();
    m_nRecentCount = std::min(m_nRecentCount + 1, int(kRecentPlaces));
}

void CReportLinks::RemoveRecent(const QString& name)
{
    for (int i = 0; i < m_nRecentCount; ++i)
        if (m_arrRecent[i] == name) {
            // AddRecent passes a reference to an entry of this very list, so name must not be read
            // after this removal.
            m_arrRecent.removeAt(i);
            m_arrRecent << QString();
            --m_nRecentCount;
            return;
        }
}

int CReportLinks::GetLinkIndex(const QString& key) const
{
    // "Link 7" gives " 7", trimmed to "7", and so index 6; "Link 25" gives 24.
    const QString digits = key.right(2).trimmed();
    if (digits.isEmpty())
        return -1;
    TevUtil::CIntlNumber number;
    if (!number.Parse(digits))
        return -1;
    return int(number.GetNumber()) - 1;
}

BOOL CReportLinks::ResolveLink(const QString& key, QStringList& names, int* kind, BOOL byKey) const
{
    // Overlay is also the kind reported for numbered links, whether or not they resolve.
    int k = LinkKindOverlay;
    names.clear();
    BOOL resolved = FALSE;
    // A numbered link needs no such choice, because its key and its text both end in the number.
    const QString active = byKey ? kActiveKey : documentString(IDS_LINK_ACTIVE);
    if (key == active) {
        k = LinkKindActive;
        if (!m_strActiveDataSet.isEmpty()) {
            names << m_strActiveDataSet;
            resolved = TRUE;
        }
    } else if (key != kOverlayKey && key != kStackedKey) {
        const int index = GetLinkIndex(key);
        // With three names held, "Link 3" (index 2) resolves and "Link 4" does not, which keeps
        // the blank entries from being returned.
        if (index >= 0 && index < m_nRecentCount) {
            names << m_arrRecent[index];
            resolved = TRUE;
        }
    } else {
        // Overlay and stacked yield the same visible names and differ only in the kind. Without a
        // graph, or with everything hidden, the key stays unresolved.
        QStringList all;
        if (m_pGraph && m_pGraph->GetDataNames(&all))
            for (const QString& name : all)
                if (m_pGraph->IsDataVisible(name))
                    names << name;
        if (key == kStackedKey)
            k = LinkKindStacked;
        resolved = names.isEmpty() ? FALSE : TRUE;
    }
    if (kind)
        *kind = k;
    return resolved;
}

// Each row adds one entry to both lists, so they stay aligned. An overlay key with A and B visible
// gives its text beside A, then a blank beside B; an unresolved key still gets one row.
void CReportLinks::fillTable(const QStringList& keys, const QStringList& keyTexts, QStringList& texts,
                             QStringList& names, int nameFormat) const
{
    const QString blank = QStringLiteral(" ");
    for (int i = 0; i < keys.size(); ++i) {
        QStringList resolved;
        if (!ResolveLink(keys[i], resolved, nullptr, TRUE)) {
            texts << keyTexts.value(i);
            names << blank;
            continue;
        }
        for (int r = 0; r < resolved.size(); ++r) {
            texts << (r == 0 ? keyTexts.value(i) : blank);
            names << TevUtil::CDatasetName(resolved[r]).GetString(TevUtil::CDatasetName::Format(nameFormat));
        }
    }
}

void CReportLinks::FillSingleLinkTable(QStringList& texts, QStringList& names, int nameFormat) const
{
    QStringList keys, keyTexts;
    GetSingleLinkKeys(keys);
    GetSingleLinkTexts(keyTexts);
    fillTable(keys, keyTexts, texts, names, nameFormat);
}

void CReportLinks::FillGraphLinkTable(QStringList& texts, QStringList& names, int nameFormat) const
{
    QStringList keys, keyTexts;
    GetGraphLinkKeys(keys);
    GetGraphLinkTexts(keyTexts);
    fillTable(keys, keyTexts, texts, names, nameFormat);
}

} // namespace Spectrum
