// The dialogs that give a new name to a file, a storage or a data set that the kinetics module
// holds in memory. They only collect and check the name (a refusal says why and puts the focus on
// the edit at fault); the caller renames the object in its file manager after OK.
#pragma once

#include "Spectro/ModuleFramework/RenameDlgFrame.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {
class CDateTimeToolBar;
}

namespace Kinetics {

class CTEVBrowseFileEdit;

using Spectrum::IsNameTaken;

class CRenameDlgBase : public Spectrum::CRenameDlgFrame {
    Q_OBJECT
public:
    enum : int { IDC_TOOLBAR_PLACE = 1009 };
    using CRenameDlgFrame::CRenameDlgFrame;

    // The names of the other objects at the same level.
    void SetExistingNames(const QStringList& names) { m_arrNames = names; }

    QString m_strOldName;

    // Null in the file dialog, which has none.
    Spectrum::CDateTimeToolBar* dateTimeBar() const { return m_dateTimeBar; }

protected:
    // The date and time bar over the frame; its commands go to the focused one of the targets.
    void createDateTimeBar(std::initializer_list<QWidget*> targets);
    // The frame (with the date and time bar's place when asked), OK and Cancel.
    void buildFrame(bool withBarPlace);

private:
    Spectrum::CDateTimeToolBar* m_dateTimeBar = nullptr;
    QList<QWidget*> m_targets;
};

// "Rename File": m_strNewName after OK is the full path to use, with the default extension.
class CRenameFileDlg : public CRenameDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 23207, IDC_FILE = 1030, IDC_FILE_LABEL = 1197 };
    explicit CRenameFileDlg(const QString& currentName, QWidget* parent = nullptr);

    // Without a dot.
    void SetDefaultExtension(const QString& extension) { m_strDefExt = extension; }
    // "!title!filter!extension" of the file dialog the browse button opens (0: none).
    void SetNameSpecId(UINT id) { m_nSpecId = id; }

    CTEVBrowseFileEdit* fileEdit() const { return m_edit; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    UINT m_nSpecId = 0;
    CTEVBrowseFileEdit* m_edit;
    QString m_strDefExt;
};

// "Rename Storage": the file shown, the storage's new name typed.
class CRenameStgDlg : public CRenameDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 23212, IDC_FILE = 1030, IDC_STORAGE = 1032 };
    CRenameStgDlg(const QString& file, const QString& storage, QWidget* parent = nullptr);

    QString m_strFile;

    QLineEdit* storageEdit() const { return m_storage; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    QLineEdit* m_file;
    QLineEdit* m_storage;
};

// "Rename Data Set": the new name and the comments; file, storage and analyst shown.
class CRenameDataSetDlg : public Spectrum::CRenameDataSetDlgBase<Kinetics::CRenameDlgBase> {
    Q_OBJECT
public:
    enum : int {
        IDD = 23213,
        IDC_ANALYST = 1006,
        IDC_COMMENTS = 1007,
        IDC_FILE = 1025,
        IDC_STORAGE = 1026,
        IDC_DATA_SET = 1027,
    };
    CRenameDataSetDlg(const QString& analyst, const QString& comments, const QString& file,
                      const QString& storage, const QString& dataSet, QWidget* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;
};

} // namespace Kinetics
