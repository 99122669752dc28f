// The dialogs that give a new name to a data set (with its comment), a storage or a file in
// memory. Each refuses names that cannot be used, says why and keeps the focus on the edit; the
// caller reads the new name after OK and hands it to the document.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/RenameDlgFrame.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {

class CDateTimeToolBar;
class CMemoryManager;
class CTEVBrowseFileEdit;

// Common to the three: shows a refusal (%s: argument) and puts the focus on the control; the
// data-set and storage dialogs put the date and time bar at the top right.
class ORVEXA_EXPORT CRenameDlgBase : public CRenameDlgFrame {
    Q_OBJECT
public:
    enum : int { IDC_TOOLBAR_PLACE = 1003 };
    using CRenameDlgFrame::CRenameDlgFrame;

    // When set, m_arrNames is filled from it.
    const CMemoryManager* m_pMemory = nullptr;

    // Null in the file dialog, which has no bar.
    CDateTimeToolBar* dateTimeBar() const { return m_dateTimeBar; }

protected:
    void refuse(UINT messageId, int focusId, const QString& argument = {});
    // Puts the bar over the placeholder. Its text goes to the focused target when it can be typed
    // in (nowhere when another control has the focus), or, when a bar button has the focus, to the
    // target focused last.
    void createDateTimeBar(std::initializer_list<QWidget*> targets);

private:
    CDateTimeToolBar* m_dateTimeBar = nullptr;
    QPointer<QWidget> m_lastTarget;
};

class ORVEXA_EXPORT CRenameDataSetDlg : public CRenameDataSetDlgBase<Spectrum::CRenameDlgBase> {
    Q_OBJECT
public:
    enum : int {
        IDD = 21468,
        IDC_ANALYST = 304,
        IDC_COMMENT = 306,
        IDC_FILE = 1024,
        IDC_STORAGE = 1025,
        IDC_NAME = 1026,
    };
    CRenameDataSetDlg(const QString& analyst, const QString& comment, const QString& file,
                      const QString& storage, const QString& name, QWidget* parent = nullptr);

    QString m_strOldName;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class ORVEXA_EXPORT CRenameStgDlg : public CRenameDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 21467, IDC_FILE = 1023, IDC_NAME = 1024 };
    // The caller puts the file's storage names into m_arrNames (or sets m_pMemory).
    CRenameStgDlg(const QString& file, const QString& storage, QWidget* parent = nullptr);

    QString m_strFile;
    QString m_strOldName;

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* fileEdit() const { return m_file; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* m_file;
    QLineEdit* m_name;
};

class ORVEXA_EXPORT CRenameFileDlg : public CRenameDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 21449, IDC_NAME = 1023 };
    // m_strNewName after OK: the new path, always with a spectrum file's extension. The edit has
    // a browse button and takes a bare name into the module's data folder.
    explicit CRenameFileDlg(const QString& path, QWidget* parent = nullptr);

    QString m_strExtension = QStringLiteral("SPC");
    QString m_strOldName;

    CTEVBrowseFileEdit* nameEdit() const { return m_name; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CTEVBrowseFileEdit* m_name;
};

} // namespace Spectrum
