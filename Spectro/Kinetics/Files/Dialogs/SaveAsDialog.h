// CSaveAsDialog: the kinetics document's Save As dialog. Seventeen file types (a whole kinetics or
// enzyme file, a table as text, an analysis template, the method) share one dialog; the row under
// the file-type row says which data the type saves (a file or one data set of the document's
// manager for that type) and picks them with "S&elect...". Confirming a name refuses another file
// held by the same manager, in GLP mode another kinetics or enzyme file on disk, and asks before
// overwriting any other file. The dialog saves nothing; the document reads the results.
#pragma once

#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/SaveAsDlgBase.h"

#include <functional>

class CKuiCB;

namespace Kinetics {

class CBaseFileManager;

class CSaveAsDialog : public Spectrum::CSaveAsDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 23229, IDC_TARGET_LABEL = 1240, IDC_TARGET_NAME = 1236, IDC_SELECT = 1128 };
    // What the file type saves.
    enum TargetKind : int { KindFile = 0, KindDataSet = 1, KindTable = 2, KindTemplate = 3, KindMethod = 4 };
    // The file types by their (1-based) filter index.
    enum FileType : int {
        TypeTimeCourseFile = 1,
        TypeMichaelisMentenFile = 2,
        TypeInhibitorFile = 3,
        TypeHillFile = 4,
        TypeMainTable = 5,
        TypeDataListTable = 6,
        TypePeakFinderTable = 7,
        TypePeakAreaTable = 8,
        TypePointFinderTable = 9,
        TypeActivityTable = 10,
        TypeEventTable = 11,
        TypeMichaelisMentenTable = 12,
        TypeInhibitorTable = 13,
        TypeHillTable = 14,
        TypePeakAreaTemplate = 15,
        TypePointFinderTemplate = 16,
        TypeMethod = 17,
        TypeCount = 17
    };
    enum : int { kManagers = 4 };
    // Picks in the data tree of a manager (mode 0 a file, 2 a data set) and gives the packed
    // name of the choice; false when the user cancelled. By default the data-set selection
    // dialog asks the user.
    using Chooser = std::function<bool(CKuiCB* source, int mode, QString& chosen)>;

    // managers: time course, Michaelis-Menten, inhibitor, Hill (null: none); glp: the document's
    // GLP mode; filter: the "description|pattern|...||" form.
    CSaveAsDialog(CBaseFileManager* const (&managers)[kManagers], BOOL glp, const QString& title,
                  const QString& defaultExtension, const QString& fileName, const QString& filter,
                  QWidget* parent);
    ~CSaveAsDialog() override;

    // The path completed with the selected type's extension when it has another one. Always TRUE.
    virtual BOOL ApplyFilterExtension(QString& path) const;
    // The file of the data to save; empty when nothing is selected.
    QString GetSelectedFileName() const { return m_selected.m_strFile; }
    // The data to save in packed form ("?|" when nothing is selected).
    QString GetSelectedDataSetName() const { return m_selected.GetPackedName(); }

    void SetChooser(Chooser chooser) { m_choose = std::move(chooser); }

    CBaseFileManager* m_pTarget = nullptr;
    Spectrum::CKineDataSetName m_selected;
    int m_nKind = KindFile;
    QString m_strName;

    // The type's manager and kind, OK, the row, the active data set and the name shown again.
    void OnTypeChange() override;
    void OnSelect() override;

protected:
    bool okAllowed() const override;
    // The checks of a confirmed name; see the class comment.
    bool acceptFileName(QString& path) override;

private:
    void UpdateTarget();
    void UpdateLabel();
    void TakeActiveDataSetName();
    void UpdateNameText();
    bool confirmOverwrite(const QString& path);

    CBaseFileManager* m_managers[kManagers];
    BOOL m_bGLP;
    Chooser m_choose;
};

} // namespace Kinetics
