/*
 * Fills the origin fields of a data set header and turns its mode and state numbers into display
 * text. Software converted from elsewhere, instrument files and old-format headers get fixed
 * texts, while current data take the software from the container and the attachments from the
 * instrument's item lists. The fillers work in place on a record the caller owns and write only
 * the fields their origin determines, so whatever else the header holds stays as it was.
 * Attachments are held twice, as a number and as an array.
 */
#include "Spectro/Spectrum/Files/DataSetInfo.h"

#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

namespace {

const QString kUV = QStringLiteral("UV");

void clearAttachments(CSpcDataSetInfo* info)
{
    info->m_arrAttachments.clear();
    info->m_nAttachmentCount = 0;
}

} // namespace

// A missing serial number is tested first so that the text does not end in empty brackets.
QString CAttachmentInfo::GetDisplayText() const
{
    if (m_strSerialNumber.isEmpty())
        return m_strModel;
    return QStringLiteral("%1 (%2)").arg(m_strModel, m_strSerialNumber);
}

QString CSpcDataSetInfo::GetModeText() const
{
    // Pairs that match no branch keep this value, such as GLP 1 with security 0, or a flag that is
    // neither 0 nor 1.
    UINT id = IDS_MODE_INVALID;
    if (m_bGLPMode == 1 && m_bSecurityMode == 1)
        id = IDS_MODE_GLP;
    else if (m_bGLPMode == 0 && m_bSecurityMode == 1)
        id = IDS_MODE_SECURITY;
    else if (m_bGLPMode == 0 && m_bSecurityMode == 0)
        id = IDS_MODE_REGULAR;
    return spectrumString(id);
}

QString CSpcDataSetInfo::GetDataStateText() const
{
    // The field's default of -1 therefore reads as raw data.
    return spectrumString(m_nDataState == DataModified ? IDS_DATA_MODIFIED : IDS_DATA_RAW);
}

BOOL SetLumetaInfo(CSpcDataSetInfo* info)
{
    info->m_strAnalyst.clear();
    info->m_strCompany.clear();
    info->m_bGLPMode = info->m_bSecurityMode = 0;
    info->m_strSoftwareName = QStringLiteral("Lumeta");
    info->m_strSoftwareVersion.clear();
    info->m_strInstrumentName = info->m_strInstrumentType = kUV;
    info->m_nAttachmentCount = 0;
    return TRUE;
}

BOOL SetInstrumentFileInfo(CSpcDataSetInfo* info)
{
    info->m_strAnalyst.clear();
    info->m_strCompany.clear();
    info->m_bGLPMode = info->m_bSecurityMode = 0;
    info->m_strSoftwareName = info->m_strInstrumentType = spectrumString(IDS_RX230_SERIES);
    info->m_strSoftwareVersion.clear();
    info->m_strInstrumentName = kUV;
    info->m_nAttachmentCount = 0;
    return TRUE;
}

BOOL SetOldVersionInfo(CSpcDataSetInfo* info)
{
    // Security is derived from the GLP flag, so that GLP 1 gives the pair 1/1 and GLP 0 the pair
    // 0/0, both of which GetModeText can name. Analyst and company stay as they were read.
    info->m_bSecurityMode = info->m_bGLPMode != 0 ? 1 : 0;
    info->m_strSoftwareName = QStringLiteral("Orvexa");
    info->m_strSoftwareVersion = spectrumString(IDS_VERSION_OLD);
    info->m_strInstrumentName = info->m_strInstrumentType = kUV;
    info->m_nAttachmentCount = 0;
    return TRUE;
}

BOOL SetSoftwareInfo(CSpcDataSetInfo* info)
{
    // Without a container both software fields keep their former values.
    ComPtr<ITEVContainer> container = Glue::container();
    if (!container)
        return FALSE;
    QString name, version;
    // Both questions are asked even if the first fails, so one known value is still stored; the
    // field of a failed one is emptied.
    const bool named = SUCCEEDED(container->GetSoftwareName(&name));
    const bool versioned = SUCCEEDED(container->GetSoftwareVersion(&version));
    info->m_strSoftwareName = named ? name : QString();
    info->m_strSoftwareVersion = versioned ? version : QString();
    return named && versioned;
}

BOOL SetAttachments(CSpcDataSetInfo* info, const CInstrumentUserInfo* instrument)
{
    // The check precedes the clearing, so a refused call leaves the old attachments in place.
    if (!info || !instrument || instrument->m_arrItemNames.size() != instrument->m_arrItemValues.size())
        return FALSE;
    clearAttachments(info);
    info->m_nAttachmentCount = qint32(instrument->m_arrItemNames.size());
    // Items are paired by index, the item name becoming the model and its value the serial number.
    for (qsizetype i = 0; i < instrument->m_arrItemNames.size(); ++i)
        info->m_arrAttachments.emplace_back(instrument->m_arrItemNames[i], instrument->m_arrItemValues[i]);
    return TRUE;
}

BOOL CopyInstrumentInfo(CSpcDataSetInfo* target, const CSpcDataSetInfo* source)
{
    if (target == source)
        return FALSE;
    target->m_strInstrumentName = source->m_strInstrumentName;
    target->m_strInstrumentType = source->m_strInstrumentType;
    // Number and array travel together, so the target has them in the same relation as the source.
    target->m_nAttachmentCount = source->m_nAttachmentCount;
    target->m_arrAttachments = source->m_arrAttachments;
    return TRUE;
}

BOOL ClearSourceInfo(CSpcDataSetInfo* info)
{
    info->m_strAnalyst.clear();
    info->m_strCompany.clear();
    info->m_strSoftwareName.clear();
    info->m_strSoftwareVersion.clear();
    info->m_bGLPMode = info->m_bSecurityMode = 0;
    // The instrument fields return to this default text, not to empty ones.
    info->m_strInstrumentName = info->m_strInstrumentType = kUV;
    info->m_nAttachmentCount = 0;
    return TRUE;
}

} // namespace Spectrum
