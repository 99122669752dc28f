// CKineDataBase: the root of the kinetics data sets (the enzyme data sets here and the kinetics
// module's time-course sets): name, user information, history and the header texts, with the
// header stream and the history sub-storage that every set stores.
//
// Storage operations throw CFileException (cause 1, OS error −1, naming the element) when an
// element cannot be created or opened or a stream that must be read is missing, and
// CArchiveException when a stream is short or damaged. A read applies nothing until the whole
// element was read. Other operations answer 1 for success and 0 for failure.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Archive/FileException.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"

#include <QList>
#include <QString>
#include <QStringList>

class CKineVersionCB;

namespace EnzymeData {
struct HeaderPart;
}

class ORVEXA_EXPORT CKineDataBase : public CObject {
    DECLARE_DYNAMIC(CKineDataBase)
public:
    ~CKineDataBase() override;

    QString GetDataSetName() const { return m_strDataSetName; }
    void SetDataSetName(const QString& name) { m_strDataSetName = name; }
    void SetUserInformation(TevUtil::CIntlDateTime time, const QString& text1, const QString& text2,
                            const QString& text3, int number);
    void GetUserInformation(TevUtil::CIntlDateTime& time, QString& text1, QString& text2, QString& text3,
                            int& number) const;

    void ResetHistoryArray() { m_history.clear(); }
    int AddHistoryEvent(const Spectrum::CHistoryEvent& event);
    int GetHistoryEvent(int index, Spectrum::CHistoryEvent* out) const;
    int GetHistoryCount() const { return int(m_history.size()); }
    // The identifier for the next event: the largest one held + 1, 0 for none.
    long GetNextHistoryID() const;

    void SetShowHideFlag(int flag) { m_nShow = flag; }
    int GetShowHideFlag() const { return m_nShow; }
    void SetDirtyFlag(int flag) { m_nDirty = flag; }
    virtual int GetDirtyFlag() const { return m_nDirty; }
    void SetDataState(int state) { m_nDataState = state; }
    int GetDataState() const { return m_nDataState; }

    // The header form: items 1 to 14 (reading follows the version source's format version).
    void Serialize(CArchive& ar) override;
    void SaveDataSetHdrInfo(const QString& streamName, IStorage* storage);
    // Needs a version source (SetVersionSource, or the one a data set's Load sets).
    void LoadDataSetHdrInfo(const QString& streamName, IStorage* storage);
    void SaveDataSetHistory(const QString& storageName, IStorage* storage);
    // Appends the stored events; a missing count or events stream gives none.
    void LoadDataSetHistory(const QString& storageName, IStorage* storage);

    virtual void Load(const QString& setName, IStorage* parent, CKineVersionCB* version) = 0;
    virtual void Save(const QString& setName, IStorage* parent) = 0;

    // Copies everything but the element names and the version source.
    CKineDataBase& operator=(const CKineDataBase& other);

    // The source of the format version for reading a header; not owned.
    void SetVersionSource(CKineVersionCB* version) { m_pVersion = version; }

    // Kept, copied and stored here; their meaning belongs to the modules that write them. For the
    // kinetics module: user text 1 the analyst, 2 the comments, 3 the registered user; the user
    // number the GLP flag; the owner flag the security flag; header texts A and B the instrument's
    // name and type; the pairs its accessory models and serial numbers.
    int m_nOwnerFlag = 0;
    QString m_strSoftwareName;
    QString m_strSoftwareVersion;
    QString m_strHeaderTextA;
    QString m_strHeaderTextB;
    QStringList m_pairKeys;
    QStringList m_pairValues;

protected:
    CKineDataBase();
    CKineDataBase(const CKineDataBase&) = delete;

    // Reading in two steps, so that a failed read changes nothing.
    EnzymeData::HeaderPart ReadHeader(CArchive& ar) const;
    void ApplyHeader(EnzymeData::HeaderPart&& part);
    QList<Spectrum::CHistoryEvent> ReadHistory(const QString& storageName, IStorage* storage) const;
    void AppendHistory(const QList<Spectrum::CHistoryEvent>& events) { m_history.append(events); }
    DWORD FileFormatVersion() const;

    QString m_strDataSetName;
    TevUtil::CIntlDateTime m_creationTime;
    QString m_strUserText1;
    QString m_strUserText2;
    QString m_strUserText3;
    int m_nUserNumber = 0;
    int m_nDataState = 0;
    QList<Spectrum::CHistoryEvent> m_history;
    int m_nShow = 1;
    int m_nDirty = 1;
    QString m_strHistoryStorage = QStringLiteral("HistoryStorage");
    QString m_strHistoryVersionStream = QStringLiteral("HistoryVersionStm");
    QString m_strHistoryHeaderStream = QStringLiteral("HistoryHdrStm");
    QString m_strHistoryStream = QStringLiteral("HistoryStm");
    float m_fHistoryVersion = 1.0f;
    CKineVersionCB* m_pVersion = nullptr;
};
