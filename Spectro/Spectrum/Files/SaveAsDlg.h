// CSaveAsDlg: the save-as dialog of the spectrum document, a file dialog with a row below that
// says what is saved (a file of the memory, one data set, a template or the method) and lets the
// user choose it. The file type decides what is saved and the extension; the name is checked when
// the user confirms it: a file type that needs a source refuses without one, another file of the
// memory may not be overwritten, nor (GLP) another spectrum file on disk, and an existing file is
// only overwritten when the user agrees. The dialog itself deletes nothing: the save that follows
// writes beside the old file and replaces it once complete.
#pragma once

#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/SaveAsDlgBase.h"

#include <functional>

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CSaveAsDlg : public CSaveAsDlgBase {
    Q_OBJECT
public:
    enum : int { IDD = 21122, IDC_SOURCE = 1002, IDC_SOURCE_LABEL = 1068, IDC_SELECT = 1080 };
    // What is saved, by the file type.
    enum SaveType : int { SaveFile = 0, SaveDataSet = 1, SaveTemplate = 3, SaveMethod = 4 };
    // The file types of the filter, by their (1-based) index.
    enum FileType : int {
        TypeSpectrumFile = 1,
        TypeLumetaFile = 2,
        TypeDataListTable = 3,
        TypePeakFinderTable = 4,
        TypePeakAreaTable = 5,
        TypePointFinderTable = 6,
        TypePeakAreaTemplate = 7,
        TypePointFinderTemplate = 8,
        TypeMethodFile = 9,
    };
    // Chooses the source in the document's data tree (mode 0 a file, 2 a data set); false when
    // the user cancelled. By default the data tree dialog asks the user.
    using SourceChooser = std::function<bool(CSpectrumDoc* doc, int mode, CKineDataSetName& chosen)>;

    // filter: the "description|pattern|...||" form; flags: OFN_* (the dialog always confirms an
    // overwrite itself).
    CSaveAsDlg(const QString& defaultExtension, const QString& fileName, DWORD flags, const QString& filter,
               QWidget* parent, CSpectrumDoc* doc);

    QString GetSourceFile() const { return m_source.m_strFile; }
    QString GetSourceDataSet() const { return m_source.GetPackedName(); }

    void SetSourceChooser(SourceChooser chooser) { m_chooseSource = std::move(chooser); }

    int m_nSaveType = SaveFile;
    int m_nMethodOnly = 0;
    CKineDataSetName m_source;
    QString m_strSourceText;

    void OnTypeChange() override;
    void OnSelect() override;

protected:
    bool okAllowed() const override;
    bool acceptFileName(QString& path) override;

private:
    bool confirmOverwrite(const QString& path);
    void refuse(UINT messageId, const QString& argument = {});
    void updateSourceText();

    CSpectrumDoc* m_pDoc;
    SourceChooser m_chooseSource;
};

} // namespace Spectrum
