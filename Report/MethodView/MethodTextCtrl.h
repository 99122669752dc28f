// CMethodTextCtrl: what the method text and the summary controls share. Pages of label and value
// lines shown as read-only text in a QTextEdit (rebuilt when the pages, the font or what shows
// change, never while painting), looked up and edited by label, kept one stream per page in the
// host's storage, copied, printed by the host, and drawn into any painter.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Report/MethodView/IMethodView.h"
#include "Report/MethodView/PPGObj.h"

#include <memory>
#include <vector>

class QTextDocument;
class QTextEdit;

namespace MethodView {

class ORVEXA_EXPORT CMethodTextCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CMethodTextCtrl();
    ~CMethodTextCtrl() override;

    // Automation members both controls answer.
    BOOL GetEnableMenu() { return m_enableMenu; }
    void SetEnableMenu(BOOL on);
    BOOL GetEnableSecurity() { return m_enableSecurity; }
    void SetEnableSecurity(BOOL on);
    BOOL GetBoundNotifyer() { return TRUE; }
    void SetBoundNotifyer(BOOL) { SetModifiedFlag(); }
    BOOL CopyToClipboard();
    void SelectAll();
    BOOL SaveAsASCII(const char* fileName);
    BOOL AddParagraph(const char* caption, const VARIANT& table);
    void ResetControl();
    BOOL RemoveItem(const char* label);
    BOOL SearchAndReplace(const char* label, const char* value);
    BOOL RemoveParagraph(const char* caption);
    QString GetCaption() { return m_caption; }
    void SetCaption(const char* caption) { m_caption = QString::fromUtf8(caption); }

    // The ids under which a control answers the members both controls share.
    struct SharedIds {
        DISPID addParagraph, resetControl, removeItem, searchAndReplace, removeParagraph;
    };

    // The pages in display order.
    const std::vector<std::unique_ptr<CPPGObj>>& pages() const { return m_pages; }
    // Replaces the display order (the page objects stay the same) or shows or hides one page.
    void reorderPages(const std::vector<CPPGObj*>& order);
    void setPageVisible(CPPGObj* page, bool visible);
    // What the text shows: the visible pages' texts, or the empty text.
    QString displayText() const;
    QTextEdit* textView() const { return m_view; }
    const QTextDocument* document() const;
    // The hanging indent in pixels: the widest label of all pages in the control font + 144 twips.
    double tabStop() const { return m_tabStop; }

    // The control's text of an id: its language library's, else the built-in one.
    QString text(UINT id) const;

    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT PreLoad(IStorage* storage) override;
    BOOL InitRights() override;

signals:
    void Print(IDispatch* control);
    void MouseUp(SHORT button, SHORT shift, LONG x, LONG y);

protected:
    // Dispatches the members both controls share: those under the same ids in both (enable flags,
    // clipboard, SaveAsASCII, Caption) and those under each control's own ids.
    HRESULT invokeShared(const SharedIds& ids, DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                         bool& handled);

    virtual QString emptyText() const = 0;
    virtual QString copyCommandName() const = 0;
    // Pages were cleared, added or removed.
    virtual void pagesReplaced() {}
    // After the streams were read, and before they are written.
    virtual void afterLoad() {}
    virtual void beforeSave() {}
    void appendPage(std::unique_ptr<CPPGObj> page);
    void clearPages();
    // Pages changed: the text is rebuilt, bound property 3 announced, the control modified.
    void pagesChanged();
    std::vector<std::unique_ptr<CPPGObj>>& mutablePages() { return m_pages; }

    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnFontChanged() override;
    // The text shown before the site came (the empty text) is in the built-in language.
    void OnSetClientSite(LCID ambientLocale) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL IsEnabled(TevOcx::OcxClipOp op) const override;
    BOOL DoSelectAll() override;
    UINT GetContextMenuID(const QPoint&) const override { return 201; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    bool FilterContextMenu(QMenu* menu) override;
    void OnMenuCommand(UINT id) override;
    virtual void OnProperties() = 0;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildText();

    std::vector<std::unique_ptr<CPPGObj>> m_pages;
    LONG m_storedCount = 0;
    QTextEdit* m_view = nullptr;
    double m_tabStop = 0;
    BOOL m_enableMenu = TRUE;
    BOOL m_enableSecurity = FALSE;
    QString m_caption;
};

// The text of an id from a language library, else from the built-in table.
QString MethodTextString(Platform::Resources::ResourceHandle language,
                         Platform::Resources::ResourceHandle builtIn, UINT id);

} // namespace MethodView
