/*
 * Lets the user pick a data set of the file chosen in an open-file dialog and holds the choice as
 * one text. OnSelect joins the storage and data set names with a separator, and GetSelection takes
 * them apart with the same one, so both depend on the same constant.
 */
#include "Spectro/Spectrum/Files/LoadFromFileDlg.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Spectrum/Files/FileDataSetTreeDlg.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/ReportClientStrings.h"

namespace Spectrum {

namespace {

const QString kSeparator = QStringLiteral(" - ");

// Gathers the control ids and texts with which the base class sets up the data set row.
CLoadFromFileDlgBase::Row spectrumRow()
{
    CLoadFromFileDlgBase::Row row;
    row.templateId = CLoadFromFileDlg::IDD;
    row.labelId = CLoadFromFileDlg::IDC_DATASET_LABEL;
    row.editId = CLoadFromFileDlg::IDC_DATASET;
    row.selectId = CLoadFromFileDlg::IDC_SELECT;
    row.title = spectrumString(IDS_LOAD_FROM_FILE_CAPTION);
    row.label = spectrumString(IDS_LOAD_FROM_FILE_LABEL);
    row.select = spectrumString(IDS_LOAD_FROM_FILE_SELECT);
    row.questionId = IDS_LOAD_FROM_FILE_NO_DATASET;
    row.question = spectrumString(IDS_LOAD_FROM_FILE_NO_DATASET);
    return row;
}

} // namespace

CLoadFromFileDlg::CLoadFromFileDlg(const QString& defaultExtension, const QString& fileName,
                                   const QString& filter, QWidget* parent)
    : CLoadFromFileDlgBase(spectrumRow(), defaultExtension, fileName, filter, parent)
{
}

CLoadFromFileDlg::~CLoadFromFileDlg() = default;

BOOL CLoadFromFileDlg::GetSelection(QString& storage, QString& dataSet) const
{
    // The first separator decides: "A - B - C" gives storage "A" and data set "B - C".
    const qsizetype at = m_strDataSet.indexOf(kSeparator);
    if (at < 0)
        return FALSE;
    storage = m_strDataSet.left(at);
    dataSet = m_strDataSet.mid(at + kSeparator.size());
    return TRUE;
}

void CLoadFromFileDlg::OnSelect()
{
    CFileDataSetTreeDlg tree(this);
    tree.m_strPath = GetPathName();
    // A trial opening, so that an unreadable file brings a message instead of an empty tree. The
    // tree dialog opens the file again itself when it starts.
    if (FAILED(tree.OpenFile())) {
        TevUtil::Message m;
        m.text = spectrumString(IDS_LOAD_FROM_FILE_OLD_FILE);
        m.style = MB_OK | MB_ICONEXCLAMATION;
        m.id = IDS_LOAD_FROM_FILE_OLD_FILE;
        m.parent = this;
        TevUtil::messageService().show(m);
        return;
    }
    const int answer = m_treeRunner ? m_treeRunner(tree) : tree.DoModal();
    if (answer != IDOK)
        return;
    // Cancel has returned above and keeps the earlier choice, whereas OK on a file or storage item
    // clears it.
    if (!tree.m_strDataSet.isEmpty())
        m_strDataSet = tree.m_strStorage + kSeparator + tree.m_strDataSet;
    else
        m_strDataSet.clear();
    ShowChoice(m_strDataSet);
}

} // namespace Spectrum
