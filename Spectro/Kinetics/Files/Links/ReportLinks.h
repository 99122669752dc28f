// The link managers: the link texts that report objects, hosted controls and report text fields
// keep ("Active Time Course File", "Overlay Hill Files", "Link 3", "Most Recent Inhibitor File 2",
// ...), the descriptions users read beside them, and the resolution of a link into the packed
// names of the data sets it stands for at that moment: a data kind's active data set, the data
// sets its overlay graph shows (or that are flagged as shown), or an entry of its list of
// recently loaded data sets, newest first.
//
// Each manager keeps two pairs of lists, chosen by the list kind: 0 the single-set lists (objects
// that show one data set), 1 the multi-set lists (objects that show several; they add the overlay
// and stacked links). The lists are filled once when the manager is bound to its data managers.
// Link texts compare without regard to case. A failed resolution is FALSE with an empty output.
#pragma once

#include "Platform/Com/Automation.h"
#include "Spectro/Kinetics/Files/Data/GraphManager.h"

#include <QStringList>

#include <array>
#include <vector>

namespace Kinetics {

enum LinkListKind : int { SingleSetList = 0, MultiSetList = 1 };

// Data kinds of the report managers (the enzyme links count without the time course).
enum LinkDataType : int { LinkTimeCourse = 0, LinkMichaelisMenten = 1, LinkInhibitor = 2, LinkHill = 3 };

// The fixed texts of a data kind (0 time course, 1 Michaelis-Menten, 2 inhibitor, 3 Hill).
QString ActiveLinkText(int type);
QString OverlayLinkText(int type);
QString StackedLinkText(int type);
QString MostRecentLinkText(int type);
// The same texts from the string table (what users read; a language library may translate them).
QString ActiveLinkDescription(int type);
QString OverlayLinkDescription(int type);
QString StackedLinkDescription(int type);
QString MostRecentLinkDescription(int type);
// "Link n" and "<most recent text> n".
QString PlainLinkText(int number);
QString NumberedText(const QString& text, int number);

// Where the entries of consecutive data kinds lie in a list: each kind starts with `step` fixed
// entries (1 single-set, 3 multi-set), then its recent links. FALSE outside the list.
BOOL TypeOfPosition(const std::vector<int>& recentCounts, int step, int position, int& type);
// The recent slot (0 newest) of a position; FALSE on a fixed entry or outside the list.
BOOL SlotOfPosition(const std::vector<int>& recentCounts, int step, int position, int& slot);

class CReportMakerLinkList {
public:
    CReportMakerLinkList() = default;
    CReportMakerLinkList(const CReportMakerLinkList&) = delete;
    CReportMakerLinkList& operator=(const CReportMakerLinkList&) = delete;
    virtual ~CReportMakerLinkList();

    // The packed names the link stands for; the output is emptied first.
    virtual BOOL ResolveLink(int listKind, const QString& link, QStringList& names) const = 0;
    // Each link resolved as a multi-set link; names not held yet (without regard to case) are
    // appended. The output is not emptied; TRUE when it holds a name afterwards.
    virtual BOOL ResolveLinkList(const QStringList& links, QStringList& names) const;
    // One row per resolved name (the description on the first row of a link, a blank on the
    // others); a link that resolves to nothing gives its description and a name of one blank.
    virtual void GetSingleSetTable(QStringList& descriptions, QStringList& names) const;
    virtual void GetMultiSetTable(QStringList& descriptions, QStringList& names) const;

    // Fills the four lists (always TRUE).
    BOOL InitLists();
    // The first entry equal to link in the single-set list (kind 0) or the multi-set list.
    BOOL FindLink(int listKind, const QString& link, int& index) const;

    const QStringList& SingleSetLinks() const { return m_singleLinks; }
    const QStringList& SingleSetDescriptions() const { return m_singleDescriptions; }
    const QStringList& MultiSetLinks() const { return m_multiLinks; }
    const QStringList& MultiSetDescriptions() const { return m_multiDescriptions; }
    // The list as VT_ARRAY | VT_BSTR; VT_EMPTY for an empty list.
    Platform::Com::Variant GetSingleSetLinksVariant() const;
    Platform::Com::Variant GetSingleSetDescriptionsVariant() const;
    Platform::Com::Variant GetMultiSetLinksVariant() const;
    Platform::Com::Variant GetMultiSetDescriptionsVariant() const;

protected:
    virtual void FillSingleSetLinks() = 0;
    virtual void FillMultiSetLinks() = 0;
    virtual void FillSingleSetDescriptions() = 0;
    virtual void FillMultiSetDescriptions() = 0;

    // The active data set, or the recent entry at slot, of a manager appended to names.
    static BOOL AppendActive(const CMMMemManager* manager, QStringList& names);
    static BOOL AppendRecent(const CMMMemManager* manager, int slot, QStringList& names);
    // Every data set of the manager flagged as shown, in the manager's order.
    static BOOL AppendShown(const CMMMemManager* manager, QStringList& names);

    QStringList m_singleLinks;
    QStringList m_singleDescriptions;
    QStringList m_multiLinks;
    QStringList m_multiDescriptions;

private:
    void GetTable(int listKind, QStringList& descriptions, QStringList& names) const;
};

// The links of the time-course side's controls (data list, analysis panes, tables, legend).
class CTmcLinksMgr : public CReportMakerLinkList {
public:
    static constexpr int kRecentLinks = 25;

    BOOL SetManager(CMMGraphManagerBase* manager);
    BOOL ResolveLink(int listKind, const QString& link, QStringList& names) const override;

protected:
    void FillSingleSetLinks() override;
    void FillMultiSetLinks() override;
    void FillSingleSetDescriptions() override;
    void FillMultiSetDescriptions() override;

private:
    CMMGraphManagerBase* m_pManager = nullptr;
};

// The links of the enzyme-fit table, over the Michaelis-Menten, inhibitor and Hill managers.
class CEnzLinksMgr : public CReportMakerLinkList {
public:
    CEnzLinksMgr();

    BOOL SetManagers(CMMMemManager* michaelisMenten, CMMMemManager* inhibitor, CMMMemManager* hill);
    BOOL ResolveLink(int listKind, const QString& link, QStringList& names) const override;
    // The enzyme type (0..2) of the link's position.
    BOOL GetLinkType(int listKind, const QString& link, int& type) const;
    // The sum over the types of their recent links plus 3.
    int GetMultiSetLinkCount() const;

protected:
    void FillSingleSetLinks() override;
    void FillMultiSetLinks() override;
    void FillSingleSetDescriptions() override;
    void FillMultiSetDescriptions() override;

private:
    std::vector<int> recentCounts() const { return {m_recent.begin(), m_recent.end()}; }

    std::array<CMMMemManager*, 3> m_managers{};
    std::array<int, 3> m_recent{10, 10, 10};
};

// The common part of the two report managers, over all four data managers.
class CTmcEnzComRepLinkMgr : public CReportMakerLinkList {
public:
    CTmcEnzComRepLinkMgr();

    BOOL SetManagers(CMMMemManager* timeCourse, CMMMemManager* michaelisMenten, CMMMemManager* inhibitor,
                     CMMMemManager* hill);

    virtual int GetLinkCount() const = 0;
    virtual BOOL GetTypeOfIndex(int listKind, int index, int& type) const;
    virtual BOOL GetSlotOfIndex(int listKind, int index, int& slot) const;
    virtual BOOL IsActiveLink(int listKind, const QString& link) const;
    virtual BOOL IsMostRecentLink(int listKind, const QString& link) const;

    // 1 active, 2 overlay, 3 stacked link of any data kind; 2 and FALSE for any other link.
    BOOL GetGraphKind(const QString& link, short& kind) const;
    BOOL GetLinkType(int listKind, const QString& link, int& type) const;

protected:
    CMMMemManager* Manager(int type) const
    {
        return type >= 0 && type < 4 ? m_managers[size_t(type)] : nullptr;
    }
    std::vector<int> recentCounts() const { return {m_recent.begin(), m_recent.end()}; }
    // The lists of the four kinds: the leading texts (active alone, or active, overlay and
    // stacked), then the numbered most-recent texts.
    QStringList MakeList(bool multiSet, bool described) const;

    std::array<CMMMemManager*, 4> m_managers{};
    std::array<int, 4> m_recent{25, 10, 10, 10};
};

// The links of graphs, history and summary objects.
class CGraphRepLinkMgr : public CTmcEnzComRepLinkMgr {
public:
    int GetLinkCount() const override { return 67; }
    BOOL ResolveLink(int listKind, const QString& link, QStringList& names) const override;

protected:
    void FillSingleSetLinks() override;
    void FillMultiSetLinks() override;
    void FillSingleSetDescriptions() override;
    void FillMultiSetDescriptions() override;
};

// The links of the report text fields of the group "Kinetics" and of the view-links sheet of
// history and summary objects: single-set only, in the string table's texts.
class CHistoryRepLinkMgr : public CTmcEnzComRepLinkMgr {
public:
    int GetLinkCount() const override { return 59; }
    BOOL GetTypeOfIndex(int listKind, int index, int& type) const override;
    BOOL GetSlotOfIndex(int listKind, int index, int& slot) const override;
    BOOL IsActiveLink(int listKind, const QString& link) const override;
    BOOL IsMostRecentLink(int listKind, const QString& link) const override;
    BOOL ResolveLink(int listKind, const QString& link, QStringList& names) const override;

protected:
    void FillSingleSetLinks() override;
    void FillMultiSetLinks() override {}
    void FillSingleSetDescriptions() override;
    void FillMultiSetDescriptions() override {}
};

} // namespace Kinetics
