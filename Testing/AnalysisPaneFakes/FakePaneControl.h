// Windowed stand-ins for the controls that a spectrum document hosts in its processing panes (peak
// area, data list, peak finder, point finder, manipulation panel, splicer) and for other controls
// that a host calls only by dispatch id. Each is a control of the suite's control base, made by
// class id while a FakePaneRegistration lives. It
//   - records every dispatch call (id, flags, arguments as text) in the registration's log;
//   - keeps property puts and answers gets with them (0 before the first put);
//   - answers IOcxData by reference: it keeps the caller's x and y pointers, never a copy;
//   - answers IOcxRegistrySettings with the scripted result, recording the key's path;
//   - hands out one object per data set (IPersistStorage, with IsDirty from MarkDirty);
//   - fires the panes' events (DataSetSelected, CalculationPerformed, Normalize, HistoryChange)
//     when asked, with the signatures of the real controls.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Common/TevOcx/OcxRegistrySettings.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Testing/AnalysisPaneFakes/AnalysisPaneFakes.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

namespace Testing {

inline constexpr CLSID CLSID_DataListPane = makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_ManipulatorPane = makeGuid("{34976AC3-F524-11CF-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_SplicerPane = makeGuid("{85CC8503-37F6-11D0-954C-0800096B7523}");

struct FakeControlCall {
    CLSID clsid{};
    DISPID id = 0;
    WORD flags = 0;
    QStringList args; // strings as they are, numbers as text, by-reference values as "&"
};

class FakePaneControl;

// What every control made under one registration shares with the test.
struct FakeControlLog {
    std::vector<FakeControlCall> calls;
    std::vector<FakePaneControl*> live; // in the order they were made
    // "load <key path>" and "save <key path>" for each registry call, with the class's name.
    QStringList registry;
    // Each data-set object's Load: "<name>:<points the control holds for it>".
    QStringList loads;
    // Classes whose LoadFromRegistry answers E_FAIL (no settings read).
    std::vector<CLSID> failRegistryLoad;

    // The calls a class received, in order.
    std::vector<FakeControlCall> callsOf(REFCLSID clsid) const;
    // The newest live control of a class; null when there is none.
    FakePaneControl* find(REFCLSID clsid) const;
};

class FakePaneControl final : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        double* x = nullptr;
        double* y = nullptr;
        LONG count = 0;
        LONG mode = 0;
        bool dirty = false;
    };

    FakePaneControl(REFCLSID clsid, std::shared_ptr<FakeControlLog> log);
    ~FakePaneControl() override;

    static FakePaneControl* fromUnknown(IUnknown* object);

    CLSID clsid() const { return m_clsid; }
    FakeControlLog& log() const { return *m_log; }
    const std::vector<Entry>& entries() const { return m_entries; }
    const Entry* entry(const QString& name) const;
    QString selected() const { return m_selected; }
    SHORT nameFormat() const { return m_nameFormat; }
    // The value of a property put (VT_EMPTY before the first).
    const VARIANT& property(DISPID id) const;
    // Makes the data set's object report unsaved changes (FALSE when the name is not held).
    bool MarkDirty(const QString& name, bool dirty = true);

    void fireDataSetSelected(const QString& name) { emit DataSetSelected(name); }
    void fireCalculationPerformed(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                  LONG count, LONG mode, const QString& history)
    {
        emit CalculationPerformed(name, x, y, count, mode, history);
    }
    void fireNormalize(const QString& first, const QString& second) { emit Normalize(first, second); }
    void fireHistoryChange(const QString& name, const QString& text, LONG source)
    {
        emit HistoryChange(name, text, source);
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    CLSID GetControlClassID() const override { return m_clsid; }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Fake pane"); }

signals:
    void DataSetSelected(const QString& name);
    void CalculationPerformed(const QString& name, const QVector<double>& x, const QVector<double>& y,
                              LONG count, LONG mode, const QString& history);
    void Normalize(const QString& first, const QString& second);
    void HistoryChange(const QString& name, const QString& text, LONG source);

protected:
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;

private:
    struct XOcxData;
    struct XRegistrySettings;
    friend struct XOcxData;
    friend struct XRegistrySettings;
    Entry* findEntry(const QString& name);
    HRESULT dataSetObject(const QString& name, IUnknown** out);

    CLSID m_clsid;
    std::shared_ptr<FakeControlLog> m_log;
    std::vector<Entry> m_entries;
    QString m_selected;
    SHORT m_nameFormat = 0;
    std::map<DISPID, VARIANT> m_properties;
    std::unique_ptr<XOcxData> m_xOcxData;
    std::unique_ptr<XRegistrySettings> m_xRegistry;
};

// Makes the fakes the classes behind the given class ids for its lifetime. The classes in failing
// are registered too, but their creation fails (as a control that is installed and broken).
class FakePaneRegistration {
public:
    explicit FakePaneRegistration(std::vector<CLSID> classes, std::vector<CLSID> failing = {});
    ~FakePaneRegistration();
    FakePaneRegistration(const FakePaneRegistration&) = delete;
    FakePaneRegistration& operator=(const FakePaneRegistration&) = delete;

    std::shared_ptr<FakeControlLog> log;

private:
    std::vector<std::pair<CLSID, DWORD>> m_cookies;
};

// The six processing panes' classes, in the document's creation order.
ORVEXA_EXPORT std::vector<CLSID> processingPaneClasses();

} // namespace Testing
