// Tab pages that keep one content per data set for the run of a dialog: the first time a data
// set is shown the dialog's fill makes the content and the page keeps a copy; later showings of
// the same name (compared byte for byte, so names differing in case are two entries) restore the
// copy without asking again. A fill that fails leaves the page empty and caches nothing.
//
// CRichTabPage keeps a text edit's content as the rich-text block of CRichStream (HTML here);
// COcxTabPage keeps a hosted control's persisted state in memory lock bytes.
#pragma once

#include "Common/TevUI/TabbedDlg.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Common/TevUtil/RichStream.h"
#include "Platform/Base/Export.h"

#include <QByteArray>
#include <QTextEdit>

#include <functional>
#include <map>
#include <type_traits>

namespace KineDialogs {

// Window: the page's widget class; Handle: what a cached content is (freed with the page).
template <class Window, class Handle> class CTabPageEx : public Window, public CTabPage {
public:
    using Fill = std::function<bool(const QString& name)>;

    explicit CTabPageEx(QWidget* parent = nullptr) : Window(parent) {}
    ~CTabPageEx() override = default;

    QWidget* GetPageWnd() override { return this; }
    const QWidget* GetPageWnd() const override { return this; }
    void SetPageSource(const char* source) override { ShowDataset(QString::fromUtf8(source)); }

    void ShowDataset(const QString& name)
    {
        ClearContent();
        const QByteArray key = name.toUtf8();
        if (const auto found = m_cache.find(key); found != m_cache.end()) {
            RestoreContent(found->second);
            return;
        }
        if (!FillContent(name))
            return;
        Handle handle{};
        if (!SaveContent(handle))
            return;
        m_cache.emplace(key, std::move(handle));
    }

    void SwapIn(CTabPage* previous, const QRect& rect) override
    {
        CTabPage::SwapIn(previous, rect);
        m_pageRect = rect;
    }

    // The dialog's fill of a data set's content.
    void SetFill(Fill fill) { m_fill = std::move(fill); }
    int cachedCount() const { return int(m_cache.size()); }

    virtual void ClearContent() = 0;
    virtual void RestoreContent(const Handle& handle) = 0;
    virtual bool FillContent(const QString& name) { return m_fill && m_fill(name); }
    virtual bool SaveContent(Handle& handle) = 0;

protected:
    QRect m_pageRect; // where the page was shown last
    Fill m_fill;

private:
    std::map<QByteArray, Handle> m_cache;
};

class ORVEXA_EXPORT CRichTabPage : public CTabPageEx<QTextEdit, QByteArray> {
public:
    explicit CRichTabPage(QWidget* parent = nullptr);
    void ClearContent() override;
    void RestoreContent(const QByteArray& block) override;
    bool SaveContent(QByteArray& block) override;

private:
    TevUtil::CRichStream m_stream;
};

// Wrapper: the hosted control's window (Spectrum::CHistory or Spectrum::CMethod).
template <class Wrapper> class COcxTabPage : public CTabPageEx<Wrapper, ComPtr<ILockBytes>> {
    using Base = CTabPageEx<Wrapper, ComPtr<ILockBytes>>;

public:
    using Base::Base;

    virtual bool FillControl(const QString& name) { return this->m_fill && this->m_fill(name); }
    // Empties the control: the history's Clear, the method view's ResetControl.
    virtual void ResetControl()
    {
        if constexpr (requires(Wrapper & w) { w.Clear(); })
            Wrapper::Clear();
        else
            Wrapper::ResetControl();
    }

    void ClearContent() override { ResetControl(); }
    bool FillContent(const QString& name) override { return FillControl(name); }
    void RestoreContent(const ComPtr<ILockBytes>& bytes) override
    {
        if (IUnknown* control = this->GetControlUnknown())
            TevUtil::LoadFromLockBytes(control, bytes.get());
        if (!this->m_pageRect.isNull()) {
            this->setGeometry(this->m_pageRect);
            this->update();
        }
    }
    bool SaveContent(ComPtr<ILockBytes>& bytes) override
    {
        IUnknown* control = this->GetControlUnknown();
        ILockBytes* saved = nullptr;
        if (!control || FAILED(TevUtil::SaveToLockBytes(control, saved, FALSE)) || !saved)
            return false;
        bytes = ComPtr<ILockBytes>::attach(saved);
        return true;
    }
};

} // namespace KineDialogs
