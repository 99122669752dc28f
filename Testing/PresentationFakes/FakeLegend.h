// A stand-in for the suite's legend control: it records every dispatch call with its arguments
// as text, keeps the items it was given (name, six numbers, checked state), answers GetItem from
// them, and fires ItemDblClick and ItemChecked when a test asks. FakeLegendRegistration makes it
// the class behind the legend's class id for its lifetime.
#pragma once

#include "Common/TevOcx/TevOleControl.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace Testing {

inline constexpr CLSID CLSID_FakeLegend = makeGuid("{F9473F36-0B74-11D2-860D-080009EC5D50}");

struct FakeLegendCall {
    DISPID id = 0;
    WORD flags = 0;
    QStringList args;
};

struct FakeLegendLog {
    std::vector<FakeLegendCall> calls;
    class FakeLegend* last = nullptr;
};

class FakeLegend final : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    explicit FakeLegend(std::shared_ptr<FakeLegendLog> log = {});
    ~FakeLegend() override;

    QMap<QString, std::array<LONG, 6>> items;
    short nameFormat = 0;
    bool contextMenuSource = false;

    void fireItemDblClick(const QString& name) { emit ItemDblClick(name); }
    void fireItemChecked(const QString& name, long state) { emit ItemChecked(name, state); }

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    CLSID GetControlClassID() const override { return CLSID_FakeLegend; }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Legend"); }

signals:
    void ItemDblClick(const QString& name);
    void ItemChecked(const QString& name, long state);

protected:
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;

private:
    std::shared_ptr<FakeLegendLog> m_log;
};

class FakeLegendRegistration {
public:
    FakeLegendRegistration();
    ~FakeLegendRegistration();
    FakeLegendRegistration(const FakeLegendRegistration&) = delete;
    FakeLegendRegistration& operator=(const FakeLegendRegistration&) = delete;

    std::shared_ptr<FakeLegendLog> log;

private:
    DWORD m_cookie = 0;
};

} // namespace Testing
