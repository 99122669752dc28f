// CLegend: the legend's list. Items sorted ignoring case, 20 pixels high, each a check box, the
// entry's sample and its name in the name format; a text-only item has no check box and is drawn
// without its first character over the check box column. Each item keeps a copy of its entry.
#pragma once

#include "Common/TevUI/CheckListBoxEx.h"
#include "Report/LegendCtl/LegendData.h"

namespace LegendCtl {

class ORVEXA_EXPORT CLegend : public CCheckListBoxEx {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 20;

    explicit CLegend(QWidget* parent = nullptr);

    // The first item whose text begins with name, ignoring case; -1 when none does.
    int findItem(const QString& name) const;
    // Adds an item with a copy of the entry; its index after sorting.
    int addEntry(const QString& name, const CLegendData& data);
    CLegendData entryOf(int index) const;
    void setEntry(int index, const CLegendData& data);
    void removeItem(int index);

    // The display format of names (CDatasetName's forms; -1 shows names as stored).
    SHORT nameFormat() const;
    void setNameFormat(SHORT format);
    // An item's text as drawn (formatted name, or a text-only item's text as stored).
    QString displayText(int index) const;
    QString displayText(const QString& name, const CLegendData& data) const;
};

} // namespace LegendCtl
