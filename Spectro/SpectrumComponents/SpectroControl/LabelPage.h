// CLabelPage: the label page of an analysis control's marks: which parts a mark's label shows (a
// check list whose items stand for bits of a label-type property) and the mark symbol (a list whose
// row is a style property). It reaches the control through the two dispatch properties only. Each
// page names its ids, texts, parts and symbols.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"

#include <functional>
#include <vector>

class CCheckListBoxEx;
class QListWidget;

namespace SpectroControl {

class ORVEXA_EXPORT CLabelPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CCheckListBoxEx* partsList() const { return m_parts; }
    QListWidget* symbolList() const { return m_symbols; }
    LONG labelType() const { return m_labelType; }

protected:
    struct Part {
        UINT text;
        int bit;
    };
    struct Layout {
        int partsId, symbolsId;
        DISPID labelProperty, styleProperty;
        // The page's texts by string id, read when the page is built.
        std::function<QString(UINT)> text;
        UINT partsCaption, symbolsCaption;
        std::vector<Part> parts;
        UINT firstSymbol;
        int symbolCount;
        // A style outside the list: the nearest row (true) or none.
        bool clampStyle;
    };
    CLabelPage(UINT dialog, Layout layout);

    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;

private:
    void showLabelType();

    Layout m_layout;
    CCheckListBoxEx* m_parts = nullptr;
    QListWidget* m_symbols = nullptr;
    LONG m_labelType = 0;
    bool m_exchanging = false;
};

} // namespace SpectroControl
