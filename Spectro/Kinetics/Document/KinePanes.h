// CKinePanes: the kinetics document's hosted panes. The operation pane's eight controls (area
// meter, data list, peak finder, point finder, manipulator, splicer, main table, activity table)
// are made in that order, one of them on show at a time; the information pane's three (enzyme
// table, event table, method view) stay until that pane closes. Each control gets its settings
// from its section of the module's settings, the user's rights, its report kind and the
// document's events; a control that cannot be made is reported and left out. Closing writes the
// settings back.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"

#include <QPointer>
#include <QString>

#include <vector>

class QMetaObject;
class QWidget;

namespace Spectrum {
class CControlWrapper;
class CMethod;
} // namespace Spectrum

namespace Kinetics {

class CEnzymeFit;
class CEventOcx;
class CKineticsDoc;

// The frame's command that shows the information pane with the enzyme table on top.
inline constexpr UINT ID_ENZYME_TABLE_COMMAND = 23050;

class CKinePanes {
public:
    explicit CKinePanes(CKineticsDoc& document);
    ~CKinePanes();
    CKinePanes(const CKinePanes&) = delete;
    CKinePanes& operator=(const CKinePanes&) = delete;

    // --- The operation pane's controls ---
    // Makes the eight panes on parent (hidden); the first one made is the one on show. FALSE when
    // none could be made.
    BOOL CreateAnalysisControls(QWidget* parent);
    // The first pane of class cls (or derived) brought to the front (the one on show when no pane
    // is of that class), returned.
    QWidget* ShowControl(const QMetaObject& cls);
    // The first pane of class cls; null when there is none.
    QWidget* FindControl(const QMetaObject& cls) const;
    // The pane on show; null when there is none.
    QWidget* GetShownControl() const;
    const std::vector<QPointer<Spectrum::CControlWrapper>>& GetPanes() const { return m_panes; }
    const std::vector<ComPtr<IOcxData>>& GetPaneData() const { return m_paneData; }
    // Each pane's settings into its section, then the panes released and destroyed.
    void SaveAnalysisControlSettings();

    // --- The information pane's controls ---
    // The enzyme table, the event table and the method view on view (hidden).
    void CreateInfoControls(QWidget* view);
    // The tables' settings into their sections, then the three released and destroyed.
    void ReleaseInfoControls();
    CEnzymeFit* GetEnzymeTable() const { return m_pEnzymeTable.data(); }
    CEventOcx* GetEventTable() const { return m_pEventTable.data(); }
    Spectrum::CMethod* GetMethodView() const { return m_pMethodView.data(); }

    // An enzyme data set (type 0 Michaelis-Menten, 1 inhibitor, 2 Hill) made active and copied
    // into the enzyme table with its fits and activity rows; the table then comes to the front
    // (command 23050 to the frame). Nothing for a name the type's manager does not hold; a table
    // that refuses the data set gets no rows and is not brought forward. Always TRUE.
    BOOL SendDataSetToEnzymeTable(int type, const QString& name);

    // The control's ISecurity handed to the security store; TRUE only when it was handed over.
    BOOL ApplyRightsToControl(IUnknown* control);

private:
    struct PaneRow;
    Spectrum::CControlWrapper* createPane(const PaneRow& row, QWidget* parent);
    // The steps every hosted table takes after it was made.
    void setUpTable(Spectrum::CControlWrapper* wrapper, int section, UINT promptId, UINT menuId,
                    REFCLSID clsid, BOOL multiple, BOOL rights);
    void reportFailure(const char* text);
    void forgetPanes();

    CKineticsDoc& m_doc;
    std::vector<QPointer<Spectrum::CControlWrapper>> m_panes; // owned; null where a pane is missing
    std::vector<ComPtr<IOcxData>> m_paneData;
    int m_nShown = -1;
    QPointer<CEnzymeFit> m_pEnzymeTable;
    QPointer<CEventOcx> m_pEventTable;
    QPointer<Spectrum::CMethod> m_pMethodView;
};

} // namespace Kinetics
