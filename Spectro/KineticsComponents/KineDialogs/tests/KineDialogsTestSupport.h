// What the kinetics dialogs' tests share: callers that record every question the dialogs ask
// (and answer from their settings), a data-set enumerator over a list of names, the real data
// tree, history and method view controls, a fixed clock and a recording message service.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Report/DataNav/DataNavCtrl.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/KineticsComponents/KineDialogs/DialogClock.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"
#include "Spectro/ModuleFramework/EnumDatasets.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QDir>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace KuiTests {

// Enumerates canonical names; counts the live enumerators so a test sees that each was released.
class NameEnumerator : public Platform::Com::ComObject<Spectrum::ITevEnumDatasets> {
public:
    explicit NameEnumerator(QStringList names) : m_names(std::move(names)) { ++alive(); }
    ~NameEnumerator() override { --alive(); }
    static int& alive()
    {
        static int count = 0;
        return count;
    }
    HRESULT Next(ULONG count, Spectrum::DATASET_ENTRY* records, ULONG* fetched) override
    {
        ULONG n = 0;
        while (n < count && m_at < m_names.size()) {
            records[n].name = m_names[m_at++];
            records[n++].shown = TRUE;
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        m_at += count;
        return m_at <= m_names.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HRESULT Clone(Spectrum::ITevEnumDatasets** out) override
    {
        if (!out)
            return E_FAIL;
        auto* copy = new NameEnumerator(m_names);
        copy->m_at = m_at;
        copy->AddRef();
        *out = copy;
        return S_OK;
    }

private:
    QStringList m_names;
    qsizetype m_at = 0;
};

// The tree's part of every caller: the names it offers, the ones it excludes, and a log.
class RecordingTreeSource : public virtual CKuiCB {
public:
    HRESULT GetDatasetEnumerator(IUnknown** out) override
    {
        log.append(QStringLiteral("GetDatasetEnumerator"));
        ++enumeratorsMade;
        if (failEnumerator)
            return E_FAIL;
        auto* enumerator = new NameEnumerator(names);
        enumerator->AddRef(); // the caller's reference
        *out = static_cast<Spectrum::ITevEnumDatasets*>(enumerator);
        return S_OK;
    }
    bool IncludeDataset(const QString& name) override
    {
        log.append(QStringLiteral("IncludeDataset ") + name);
        return !excluded.contains(name);
    }
    bool UseShortFilenames() override
    {
        log.append(QStringLiteral("UseShortFilenames"));
        return shortNames;
    }
    // The log's entries that start with the call's name.
    int count(const QString& call) const
    {
        return int(
            std::count_if(log.begin(), log.end(), [&](const QString& e) { return e.startsWith(call); }));
    }

    QStringList names, excluded, log;
    bool shortNames = false;
    bool failEnumerator = false;
    int enumeratorsMade = 0;
};

struct FitAnswer {
    double km, vmax, r2;
};

class RecordingManager : public RecordingTreeSource, public CKuiNewDatasetCB {
public:
    bool GetKmVmax(const QString& dataset, int plot, double* km, double* vmax, double* r2) override
    {
        log.append(QStringLiteral("GetKmVmax %1 %2").arg(dataset).arg(plot));
        const auto found = fits.find({dataset, plot});
        if (found == fits.end())
            return false;
        *km = found->second.km;
        *vmax = found->second.vmax;
        *r2 = found->second.r2;
        return true;
    }
    bool GetLoggedOnAnalyst(QString* text) override
    {
        log.append(QStringLiteral("GetLoggedOnAnalyst"));
        *text = analyst;
        return analyst.isEmpty();
    }
    bool HasActiveFile() override
    {
        log.append(QStringLiteral("HasActiveFile"));
        return !activeFile.isEmpty();
    }
    bool GetActiveFile(QString* path) override
    {
        log.append(QStringLiteral("GetActiveFile"));
        *path = activeFile;
        return !activeFile.isEmpty();
    }
    bool HasFile(const QString& path) override
    {
        log.append(QStringLiteral("HasFile ") + path);
        return files.contains(path.toLower());
    }
    bool HasStorage(const QString& path, const QString& storage) override
    {
        log.append(QStringLiteral("HasStorage %1 %2").arg(path, storage));
        return storages.contains(QStringLiteral("%1?%2").arg(path, storage).toLower());
    }
    bool IsAnalystRequired() override
    {
        log.append(QStringLiteral("IsAnalystRequired"));
        return analystRequired;
    }

    std::map<std::pair<QString, int>, FitAnswer> fits;
    QString analyst, activeFile;
    QStringList files, storages; // lower case; storages as "file?storage"
    bool analystRequired = false;
};

// The real data tree, history and method view, the library started, a fixed clock
// (2025-01-02 10:30:00) and the messages recorded.
class KuiTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        DataNav::CDataNavCtrl::registerClass();
        History::CHistoryCtrl::registerClass();
        MethodView::CMethodViewCtrl::registerClass();
        InitKineDialogs();
        NameEnumerator::alive() = 0;
    }

    // A folder of the test's own (made).
    QString folder(const QString& name) const
    {
        const QString path = QDir(const_cast<KuiTest*>(this)->env().root()).filePath(name);
        QDir().mkpath(path);
        return path;
    }

    static QDateTime fixedTime() { return QDateTime(QDate(2025, 1, 2), QTime(10, 30, 0)); }

    TevUtil::ScopedRecordingMessages messages;
    KineDialogs::ScopedClock clock{&KuiTest::fixedTime};
};

// Makes the folder the current directory for its lifetime.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const QString& folder) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~ScopedCurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// A window's picture into $ORVEXA_SCREENSHOT_DIR, when it is set.
inline void saveShot(QWidget* window, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(QDir(dir).filePath(QStringLiteral("kinedialogs-%1.png").arg(name)));
}

} // namespace KuiTests
