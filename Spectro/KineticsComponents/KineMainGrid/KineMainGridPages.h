// The kinetics main table's property pages: Columns (order and visibility of the columns; the
// file column stays first and shown) and Time Unit (the unit times are shown in).
#pragma once

#include "Common/TevGrid/GridCol.h"
#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/ListCtrlEx.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"

#include <vector>

class QComboBox;
class QPushButton;

namespace KineMainGrid {

// The Columns page's list: a row dragged, or moved with Ctrl+Up/Down, goes to its new place and
// the page hears of it; Space or Enter toggles the row's display state as a double-click does.
class ORVEXA_EXPORT CColumnsList : public CListCtrlEx {
    Q_OBJECT
public:
    using CListCtrlEx::CListCtrlEx;

signals:
    void rowMoved(int from, int to);
    void toggleRequested(int row);

protected:
    void OnDropRow(int from, int to) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class ORVEXA_EXPORT CColumnsPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_COLUMNS = 201, IDC_RESET = 222 };
    static constexpr DWORD kHelpContext = 21900;

    CColumnsPpg();
    CLSID GetPageClassID() const override { return CLSID_ColumnsPpg; }

    CColumnsList* list() const { return m_list; }
    QPushButton* resetButton() const { return m_reset; }
    // The column spec the page would apply (the file column, then the list's order).
    QString PageColumnString() const;
    // Toggles the shown state of the list row.
    void ToggleRow(int row);
    // The columns back to the defaults, the list refilled.
    void Reset();

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void fillList();
    QList<CKineticsTable*> tables() const;

    CColumnsList* m_list = nullptr;
    QPushButton* m_reset = nullptr;
    std::vector<TevGrid::CGridCol> m_cols;
};

class ORVEXA_EXPORT CTimeUnitPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_TIMEUNIT = 202 };
    static constexpr DWORD kHelpContext = 21910;

    CTimeUnitPpg();
    CLSID GetPageClassID() const override { return CLSID_TimeUnitPpg; }
    QComboBox* combo() const { return m_combo; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QComboBox* m_combo = nullptr;
    bool m_exchanging = false;
};

} // namespace KineMainGrid
