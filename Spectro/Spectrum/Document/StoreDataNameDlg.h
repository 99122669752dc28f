// CStoreDataNameDlg "新数据集": the file, storage and data-set names of new data, the analyst and a
// comment. It refuses names that cannot be used (StoreNameRules) and, for a new file that exists
// on disk, asks before it is overwritten. The caller sets the texts, the document and the two
// modes before DoModal and reads the texts back after OK.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {

class CDateTimeToolBar;
class CSpectrumDoc;
class CTEVBrowseFileEdit;
struct StoreNameVerdict;

class ORVEXA_EXPORT CStoreDataNameDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 21466,
        IDC_TOOLBAR_PLACE = 1003,
        IDC_FILE_LABEL = 1062,
        IDC_STORAGE_LABEL = 1063,
        IDC_DATASET_LABEL = 1064,
        IDC_ANALYST_LABEL = 1065,
        IDC_COMMENT_LABEL = 1066,
    };

    // suggestStorage: the storage edit starts with a name made from the time.
    explicit CStoreDataNameDlg(BOOL suggestStorage = FALSE, QWidget* parent = nullptr);

    QString m_strDataSet;
    QString m_strStorage;
    QString m_strAnalyst;
    QString m_strComment;
    CSpectrumDoc* m_pDoc = nullptr;
    // The file may be an existing one (chosen with the browse button); a preset name is fixed.
    BOOL m_bExistingFile = FALSE;
    // The storage is named here and the data set is fixed.
    BOOL m_bStorageMode = FALSE;
    // In: shown in the file edit. Out: the full name with its extension.
    QString m_strFile;

    CTEVBrowseFileEdit* fileEdit() const { return m_fileEdit; }
    QLineEdit* storageEdit() const { return m_storage; }
    QLineEdit* dataSetEdit() const { return m_dataSet; }
    QLineEdit* analystEdit() const { return m_analyst; }
    QPlainTextEdit* commentEdit() const { return m_comment; }
    CDateTimeToolBar* dateTimeBar() const { return m_dateTimeBar; }
    // The edit that takes a date or time (0: none).
    int dateTimeTarget() const { return m_nDateTimeTarget; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The checks of OK, in order; false after a refusal.
    bool acceptFileName();
    bool confirmOverwrite(const QString& fullName);
    bool acceptStorageAndDataSet();
    // Shows the refusal and moves the focus as it says.
    void refuse(const StoreNameVerdict& verdict);
    void onDateTime(UINT command);

    BOOL m_bSuggestStorage;
    int m_nDateTimeTarget = 0;
    CTEVBrowseFileEdit* m_fileEdit;
    QLineEdit* m_storage;
    QLineEdit* m_dataSet;
    QLineEdit* m_analyst;
    QPlainTextEdit* m_comment;
    CDateTimeToolBar* m_dateTimeBar;
};

} // namespace Spectrum
