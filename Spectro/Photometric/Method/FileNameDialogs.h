// Naming a new data file: the rule that the method's calibration type sets (which kind of file,
// its extension and filter), the proposed name (data folder, prefix, local time, extension), and
// the two places that ask for the name with the file's title, analyst and comments:
// - CFileNameInputDlg "File Properties", when the document must be saved under a new name;
// - CWizFilePpg, the method wizard's data-file page.
// Both check the typed name the same way: a valid name, the rule's extension (else the name is
// corrected and the user asked again), and an existing file replaced only with the right and
// after the user agreed.
#pragma once

#include "Spectro/Photometric/Method/MethodPropPage.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {
class CTEVBrowseFileEdit;
}

namespace Photometric {

// The local time a proposed name carries (tests bring a fixed one).
using LocalClock = std::function<QDateTime()>;

struct DataFileRule {
    int kind;            // 0 photometric file, 2 sample file
    QString extension;   // without the point, lower case
    unsigned filter;     // the FileFilterBits of GetFileFilter
    UINT wrongExtension; // the warning for a name with another extension
};
// Calibration types 2 (K factor) and 3 (raw data) keep samples only: a sample file; the others a
// photometric file.
DataFileRule DataFileRuleOf(int calibrationType);
// The data folder, "File_" (or prefix and "_" when one is given), the time as "%y%m%d_%H%M%S",
// "." and the rule's extension.
QString ProposeDataFileName(int calibrationType, const QString& prefix, const QDateTime& now);

// The checks of a typed name, for both places. The edit holds the name; on success it holds the
// full path and kind is the rule's kind.
class CDataFileNameCheck {
public:
    CDataFileNameCheck(QWidget* owner, int calibrationType, bool mayOverwrite)
        : m_owner(owner), m_rule(DataFileRuleOf(calibrationType)), m_mayOverwrite(mayOverwrite)
    {
    }
    // False keeps the place open: a refused name, a corrected extension (kind becomes -1), an
    // existing file without the right or that the user keeps. confirmed: set when the user agreed
    // to replace an existing file.
    bool Check(QLineEdit* edit, int& kind, int& confirmed) const;

private:
    QWidget* m_owner;
    DataFileRule m_rule;
    bool m_mayOverwrite;
};

class CFileNameInputDlg : public CPhotoBaseDialog {
    Q_OBJECT
public:
    explicit CFileNameInputDlg(QWidget* parent = nullptr);
    ~CFileNameInputDlg() override;

    void SetClock(LocalClock clock) { m_clock = std::move(clock); }

    QString Comments;
    QString Analyst; // the logged-in user; when set, it cannot be changed
    QString Title;
    QString Explanation;
    QString FileName;
    int ResultKind = -1;
    int CalibrationType = 0;
    bool MayOverwrite = false;
    int OverwriteConfirmed = 0;
    QString NamePrefix; // the base name of the file the document came from; "File" when empty
    QString Folder;     // the proposed name's folder; the data folder when empty

    Spectrum::CTEVBrowseFileEdit* fileNameEdit() const { return m_fileName; }
    QLineEdit* titleEdit() const { return m_title; }
    QLineEdit* analystEdit() const { return m_analyst; }
    QPlainTextEdit* commentsEdit() const { return m_comments; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    LocalClock m_clock = [] { return QDateTime::currentDateTime(); };
    QLabel* m_explanation;
    Spectrum::CTEVBrowseFileEdit* m_fileName;
    QLineEdit* m_title;
    QLineEdit* m_analyst;
    QPlainTextEdit* m_comments;
};

class CWizFilePpg : public CMethodPropPage {
    Q_OBJECT
public:
    CWizFilePpg();
    ~CWizFilePpg() override;

    void SetClock(LocalClock clock) { m_clock = std::move(clock); }

    // What Finish took: the sheet hands it on.
    const QString& FileName() const { return m_strFileName; }
    const QString& FileTitle() const { return m_strFileTitle; }
    const QString& Analyst() const { return m_strAnalyst; }
    const QString& Comments() const { return m_strComments; }
    int OverwriteConfirmed() const { return m_nOverwriteConfirmed; }
    int FileKind() const { return m_nFileKind; }

    Spectrum::CTEVBrowseFileEdit* fileNameEdit() const { return m_fileName; }
    QLineEdit* titleEdit() const { return m_title; }
    QLineEdit* analystEdit() const { return m_analyst; }
    QPlainTextEdit* commentsEdit() const { return m_comments; }

    BOOL OnSetActive() override;
    int OnWizardBack() override;
    BOOL OnWizardFinish() override;

protected:
    BOOL OnInitDialog() override;
    // The page describes nothing of the method.
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;

private:
    LocalClock m_clock = [] { return QDateTime::currentDateTime(); };
    QString m_strFileName;
    QString m_strFileTitle;
    QString m_strAnalyst;
    QString m_strComments;
    int m_nFileKind = -1;
    int m_nOverwriteConfirmed = 0;
    Spectrum::CTEVBrowseFileEdit* m_fileName;
    QLineEdit* m_title;
    QLineEdit* m_analyst;
    QPlainTextEdit* m_comments;
};

} // namespace Photometric
